#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <thread>

#include "ENGINE/StateGate.h"
#include "ENGINE/UndoRing.h"

namespace
{
    // Drives the ring the way the engine's undo and redo do, with one float as "the state".
    struct Harness
    {
        UndoRing ring;
        float state = 0.0f;
        juce::StringArray messages;

        void push (const juce::String& label)
        {
            ring.working.kind = UndoSnapshot::masterKind;
            ring.working.label = label;
            ring.working.masterValues[0] = state;
            ring.working.hasMaster = true;
            ring.commit();
        }

        void recall()
        {
            state = ring.working.masterValues[0];
            messages.add ("recalled " + juce::String (ring.working.sequenceNumber - ring.latestSequence));
        }

        void undo()
        {
            if (! ring.canUndo()) { messages.add ("cannot undo"); return; }
            if (ring.mustSaveBeforeUndo())
            {
                push (ring.working.label + " -before undo-");
                ring.atTop = false;
            }
            if (ring.stepBack()) recall(); else messages.add ("no datas in prev slot");
        }

        void redo()
        {
            if (! ring.canRedo()) { messages.add ("cannot redo"); return; }
            if (ring.stepForward()) recall(); else messages.add ("no datas in next slot");
        }
    };
}

TEST (UndoRing, UndoRedoSequenceWithItsMessages)
{
    Harness h;
    h.undo();
    h.redo();

    h.state = 1; h.push ("A");
    h.state = 2; h.push ("B");
    h.state = 3;

    h.undo();                           // saves 3 as "B -before undo-", recalls B
    EXPECT_EQ (h.state, 2.0f);
    EXPECT_EQ (h.ring.slots[h.ring.top].label, "B -before undo-");
    h.undo();
    EXPECT_EQ (h.state, 1.0f);
    h.undo();                           // A is the oldest
    h.redo();
    EXPECT_EQ (h.state, 2.0f);
    h.redo();
    EXPECT_EQ (h.state, 3.0f);
    h.redo();

    EXPECT_EQ (h.messages.joinIntoString (","),
               "cannot undo,cannot redo,recalled -1,recalled -2,cannot undo,recalled -1,recalled 0,cannot redo");
}

TEST (UndoRing, NewPushDropsTheRedoBranchAndTheRingWraps)
{
    Harness h;
    h.state = 1; h.push ("A");
    h.state = 2; h.push ("B");
    h.undo();
    h.state = 5; h.push ("C");
    h.messages.clear();
    h.redo();
    EXPECT_EQ (h.messages[0], "cannot redo");

    // 31 pushes: the oldest is overwritten; undo walks back 29 steps and then stops.
    Harness w;
    for (int i = 0; i < 31; ++i) { w.state = (float) i; w.push ("p" + juce::String (i)); }
    int recalled = 0;
    for (int i = 0; i < 40; ++i)
    {
        w.undo();
        if (w.messages.strings.getLast().startsWith ("recalled")) ++recalled;
    }
    EXPECT_EQ (recalled, 29);
    EXPECT_EQ (w.messages.strings.getLast(), "cannot undo");

    w.ring.clear();
    EXPECT_EQ (w.ring.current, -1);
    EXPECT_FALSE (w.ring.canUndo());
    EXPECT_TRUE (w.ring.slots[3].empty);
}

// A writer replaces a whole "sound" over and over while an audio thread reads it block by
// block: every block that runs must see one consistent state.
TEST (StateGate, AudioThreadNeverSeesAHalfWrittenState)
{
    StateGate gate;
    std::vector<int> sound (100000, 0);
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 }, blocks { 0 };

    std::thread audio ([&]
    {
        while (! stop.load())
        {
            StateGate::BlockScope block (gate);
            if (! block.entered)
                continue;
            const int first = sound.front();
            for (int v : sound)
                if (v != first) { ++torn; break; }
            ++blocks;
        }
    });

    for (int round = 1; round <= 300; ++round)
    {
        StateGate::ReplaceScope replace (gate);
        for (auto& v : sound)
            v = round;
    }
    // The audio thread still runs blocks once the writer is done.
    const int before = blocks.load();
    while (blocks.load() < before + 10)
        std::this_thread::yield();
    stop = true;
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GT (blocks.load(), 0);

    // A replacement made from inside a block on the same thread does not wait for itself.
    StateGate::BlockScope block (gate);
    ASSERT_TRUE (block.entered);
    {
        StateGate::ReplaceScope replace (gate);
        EXPECT_TRUE (gate.isReplacing());
    }
    EXPECT_FALSE (gate.isReplacing());
}
