#pragma once

#include <JuceHeader.h>
#include "ENGINE/Records.h"
#include "ENGINE/InstanceLock.h"
#include <atomic>
#include <cstdint>
#include <limits>

class Envelope;

// One sound's note player: turns a block's note events into per-sample lanes
// (trigger, release, gate, velocity, note with portamento, per-note random values).
// Audio thread only; every list has a fixed capacity, nothing allocates after construction.
class MidiPlayer
{
public:
    static constexpr int maxBlock = 2048;
    static constexpr int maxEvents = 512;     // note-ons (and note-offs) kept per block
    static constexpr int maxHeldNotes = 128;

    struct NoteEvent { int32_t position, note, velocity; };

    enum PortamentoMode { portamentoOff = 0, portamentoOn = 1, portamentoGlide = 2 };

    MidiPlayer();

    // Channel 1..16 from the "Midi channel" choice: 0 ("dft") gives soundIndex + 1.
    void setChannelChoice (int choice);
    void setPortamentoMode (int mode);
    void setGlideTime (float ms, double sampleRate);

    // Keeps this player's note events of a buffer (events of its own channel).
    void collectNotes (const juce::MidiBuffer& buffer);
    // One event; the channel is taken from the status byte. Returns true if kept.
    bool collectEvent (int position, uint8_t status, uint8_t data1, uint8_t data2);

    void step();
    void stop();
    // Zeroes every per-sample lane.
    void clearLanes() noexcept;

    int getBlockSize() const noexcept;
    bool isSoundOn() const noexcept { return soundOn == nullptr || *soundOn; }
    int heldNoteCount() const noexcept { return numHeld; }
    int heldNote (int i) const noexcept { return heldNotes[i]; }
    int noteOnCount() const noexcept { return numNoteOns; }
    int noteOffCount() const noexcept { return numNoteOffs; }
    const NoteEvent& noteOnAt (int i) const noexcept { return noteOns[i]; }

    Envelope* envelope = nullptr;
    bool playing = true;
    bool stopped = false;
    bool noteActive = false;
    const int* blockSize = nullptr;
    int soundIndex = 0;
    int channel = 1;

    int currentNote = 0;
    int velocity = 0;
    float noteNorm = 0.0f;
    float velocityNorm = 0.0f;
    float gate = 0.0f;
    // Samples since the note start. It stops at the largest int (about 12 hours at 48 kHz)
    // rather than wrapping to a negative position.
    int count = 0;
    static int nextCount (int c) noexcept { return c < std::numeric_limits<int>::max() ? c + 1 : c; }
    float random1 = 0.0f, random2 = 0.0f;
    float alternate = 0.0f;
    float aftertouch = 0.0f;
    float modWheel = 0.0f;
    float seqCv = 0.0f;
    bool noteChanged = false;

    int countLane[maxBlock] {};
    uint8_t triggerLane[maxBlock] {};
    uint8_t releaseLane[maxBlock] {};
    float gateLane[maxBlock] {};
    int velocityLane[maxBlock] {};
    float velocityNormLane[maxBlock] {};
    float noteLane[maxBlock] {};
    float noteNormLane[maxBlock] {};
    float random1Lane[maxBlock] {};
    float random2Lane[maxBlock] {};
    float alternateLane[maxBlock] {};
    float seqValueLane[maxBlock] {};   // written by the sequencer at its note positions
    float seqCvLane[maxBlock] {};

    bool legato = false;
    bool gliding = false;
    bool glideStepped = false;
    float glideMs = 10.0f;
    int glideSamples = 441;
    int glideCounter = 0;
    float glideStart = 0.0f, glideTarget = 0.0f;
    float glideProgress = 0.0f;

    const bool* soundOn = nullptr;

private:
    void fillSteadyLanes (int n) noexcept;
    void removeHeld (int note);
    void appendHeld (int note);
    void releaseAt (int i);
    void startGlide (int target);

    NoteEvent noteOns[maxEvents] {};
    NoteEvent noteOffs[maxEvents] {};
    int numNoteOns = 0, numNoteOffs = 0;
    int heldNotes[maxHeldNotes] {};
    int numHeld = 0;
    float lastNoteValue = 0.0f;   // the note value written at the previous sample (glides start here)
    juce::Random random;
};

//==============================================================================
// Sharing a block's notes out among the four players.

// Held notes per sound for the "oldest" dispatch. Fixed lists of 128 (every MIDI note) that
// forget the oldest entry when full, in place of growable ones: the audio thread edits them
// and must never allocate.
struct OldestNoteLists
{
    static constexpr int capacity = 128;
    int notes[4][capacity] {};
    int count[4] {};

    int find (int sound, int note) const noexcept;
    void remove (int sound, int index) noexcept;
    void append (int sound, int note) noexcept;
    void clear() noexcept { for (auto& c : count) c = 0; }
};

namespace MidiDispatch
{
    enum Code { perMidiChannel = 0, perNoteNumber = 1, oldest = 2 };

    inline bool isNoteEvent (uint8_t status) noexcept { return status >= 0x80 && status <= 0x9f; }
    inline bool isNoteOff (uint8_t status, uint8_t vel) noexcept
    {
        return (status & 0xf0) == 0x80 || ((status & 0xf0) == 0x90 && vel == 0);
    }

    // Note n goes to sound n mod 4, re-channelled to that sound's default channel.
    void byNote (MidiPlayer* const players[4], int position, uint8_t status, uint8_t d1, uint8_t d2);
    void byNote (MidiPlayer* const players[4], const juce::MidiBuffer& buffer);

    // A new note goes to a silent sound or else to the one triggered longest ago; its
    // note-off follows it.
    void oldestNote (MidiPlayer* const players[4], OldestNoteLists& lists, int position, uint8_t status, uint8_t d1, uint8_t d2);
    void oldestNote (MidiPlayer* const players[4], OldestNoteLists& lists, const juce::MidiBuffer& buffer);

    // Notes of channel c (1..4) go to player c - 1; channels 5..16 have no player and are dropped.
    void byChannel (MidiPlayer* const players[4], int position, uint8_t status, uint8_t d1, uint8_t d2);
    void byChannel (MidiPlayer* const players[4], const juce::MidiBuffer& buffer);
}

//==============================================================================
// MIDI learn: a controller (channel, number) bound to a host parameter.

using MidiLearnEntry = quorbel::records::MidiLearnEntry;

struct MidiLearnAssignment
{
    int32_t sound = 0;          // 0..3, or -1 for a master parameter
    int32_t id = 0;
    MidiLearnEntry entry {};
    uint8_t padding[3] {};
};
static_assert (sizeof (MidiLearnAssignment) == 16, "assignment record is 16 bytes");

// The assignments rebuilt from one table of entries; fixed capacity, so rebuilding on
// the audio thread never allocates. Two lists: a rebuild fills the one the audio thread is
// not reading and then publishes it, so a reader never sees a half-built list. A writer on
// another thread must let the block in flight end (StateGate::waitForRunningBlock) before
// its next rebuild, which reuses the list it replaced (DataManager::rebuild...MidiMap do).
template <int Capacity>
struct MidiLearnList
{
    struct Half
    {
        MidiLearnAssignment items[(size_t) Capacity];
        int count = 0;
    };
    Half halves[2];
    std::atomic<int> published { 0 };

    const Half& current() const noexcept { return halves[published.load (std::memory_order_acquire)]; }
    int size() const noexcept { return current().count; }
    const MidiLearnAssignment& at (int i) const noexcept { return current().items[i]; }

    void rebuild (int sound, const MidiLearnEntry* entries) noexcept
    {
        const int spare = 1 - published.load (std::memory_order_relaxed);
        auto& half = halves[spare];
        int n = 0;
        for (int id = 0; id < Capacity; ++id)
            if (entries[id].enabled != 0)
            {
                auto& a = half.items[n++];
                a.sound = sound;
                a.id = id;
                a.entry = entries[id];
            }
        half.count = n;
        published.store (spare, std::memory_order_release);
    }

    template <typename Fn>
    void forEachMatch (int channel, int controller, Fn&& fn) const
    {
        const auto& half = current();
        for (int i = 0; i < half.count; ++i)
            if (half.items[i].entry.channel == channel && half.items[i].entry.controller == controller)
                fn (half.items[i]);
    }
};

using SoundMidiLearnList = MidiLearnList<1024>;
using MasterMidiLearnList = MidiLearnList<256>;

// Lets the audio thread ask for an editor notification: it only sets a flag, and a timer
// on the message thread runs the action. No lock or message post on the audio thread. The
// timer's tick runs under the instance's lock and skips its turn while a host call holds it:
// the notice stays pending for the next tick.
class MessageThreadNotice : private juce::Timer
{
public:
    explicit MessageThreadNotice (InstanceLock& lock, int intervalMs = 30) : instanceLock (lock) { startTimer (intervalMs); }
    ~MessageThreadNotice() override { stopTimer(); }

    void post() noexcept { pending.store (true, std::memory_order_release); }
    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }
    // Runs the action now if a notice is pending (the timer calls this too).
    void deliver();
    // From now on only deliver() runs the action; the message thread's timer no longer does.
    void stopTimerDelivery() { stopTimer(); }

    std::function<void()> action;

private:
    void timerCallback() override
    {
        if (const InstanceLock::TryScope own (instanceLock); own)
            deliver();
    }
    InstanceLock& instanceLock;
    std::atomic<bool> pending { false };
};
