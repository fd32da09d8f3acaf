#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <thread>

// Hand-over between the audio thread and a whole-state replacement (a program applied from
// the host's thread, a sound initialised from the editor). The writer closes the gate and
// waits for the block in flight to end; blocks that begin while it is closed are skipped
// (silence), so the audio thread never reads a half-written sound, never waits and never
// takes a lock.
//
// Both sides publish their flag before reading the other's (sequentially consistent), so
// either the audio thread sees the gate closed and stays out, or the writer sees the block
// running and waits for it.
class StateGate
{
public:
    // Audio thread, at the start of a block: true when the block may read the engine.
    // Every call that returned true must be paired with leaveBlock().
    bool enterBlock() noexcept
    {
        audioThread.store (juce::Thread::getCurrentThreadId());
        blocksEntered.fetch_add (1);
        inBlock.store (true);
        if (writers.load() == 0)
            return true;
        inBlock.store (false);
        skippedBlocks.fetch_add (1, std::memory_order_relaxed);
        return false;
    }

    void leaveBlock() noexcept { inBlock.store (false); }

    // Writer side, any thread. Re-entrant: a replacement made from inside a block on the
    // audio thread itself (a MIDI program change) does not wait for its own block.
    void beginReplace() noexcept
    {
        writers.fetch_add (1);
        if (audioThread.load() == juce::Thread::getCurrentThreadId())
            return;
        while (inBlock.load())
            std::this_thread::yield();
    }

    void endReplace() noexcept { writers.fetch_sub (1); }

    bool isReplacing() const noexcept { return writers.load() != 0; }

    // True on the audio thread inside a block (where no file may be read).
    bool isInBlockOnThisThread() const noexcept
    {
        return inBlock.load() && audioThread.load() == juce::Thread::getCurrentThreadId();
    }

    // Any thread but the audio thread: returns once no block that began before the call is
    // still running, so memory that block may have read can be reused. Blocks go on playing.
    void waitForRunningBlock() const noexcept
    {
        if (isInBlockOnThisThread())
            return;
        const auto seen = blocksEntered.load();
        while (inBlock.load() && blocksEntered.load() == seen)
            std::this_thread::yield();
    }

    // The block running now, if any, taken after something it may have read was unpublished
    // (sequentially consistent, so a block that begins later reads the new state).
    struct BlockMark
    {
        bool running = false;
        uint32_t entered = 0;
    };
    BlockMark markRunningBlock() const noexcept
    {
        const auto entered = blocksEntered.load();
        return { inBlock.load(), entered };
    }
    // True once the marked block has ended: what it may have read can be written again.
    bool hasEnded (const BlockMark& mark) const noexcept
    {
        return ! mark.running || ! inBlock.load() || blocksEntered.load() != mark.entered || isInBlockOnThisThread();
    }

    int getSkippedBlocks() const noexcept { return skippedBlocks.load (std::memory_order_relaxed); }

    // RAII forms of the two sides.
    struct BlockScope
    {
        explicit BlockScope (StateGate& g) noexcept : gate (g), entered (g.enterBlock()) {}
        ~BlockScope() { if (entered) gate.leaveBlock(); }
        StateGate& gate;
        const bool entered;
    };

    struct ReplaceScope
    {
        explicit ReplaceScope (StateGate& g) noexcept : gate (g) { gate.beginReplace(); }
        ~ReplaceScope() { gate.endReplace(); }
        StateGate& gate;
    };

private:
    std::atomic<int> writers { 0 };
    std::atomic<bool> inBlock { false };
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };
    std::atomic<int> skippedBlocks { 0 };
    std::atomic<uint32_t> blocksEntered { 0 };
};

// Between a program applied on the audio thread (a MIDI program change) and a whole program
// read on another thread (a host state request, a program stored or saved): either the reader
// waits for the apply in flight to end, or the audio thread, seeing a reader, puts its program
// change off to a later block. The audio thread never waits and the reader never reads a
// program half applied. Both sides publish their flag before reading the other's
// (sequentially consistent), as the gate above does.
class ProgramHandshake
{
public:
    // Audio thread: true when the program may be applied now; pair it with endApply().
    bool tryBeginApply() noexcept
    {
        applying.store (true);
        if (readers.load() == 0)
            return true;
        applying.store (false);
        return false;
    }
    void endApply() noexcept { applying.store (false); }

    // Any other thread, around a read of the whole program.
    struct ReadScope
    {
        explicit ReadScope (ProgramHandshake& h) noexcept : handshake (h)
        {
            handshake.readers.fetch_add (1);
            while (handshake.applying.load())
                std::this_thread::yield();
        }
        ~ReadScope() { handshake.readers.fetch_sub (1); }
        ProgramHandshake& handshake;
    };

private:
    std::atomic<int> readers { 0 };
    std::atomic<bool> applying { false };
};
