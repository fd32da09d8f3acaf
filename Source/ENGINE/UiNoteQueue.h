#pragma once

#include <JuceHeader.h>
#include "ENGINE/MidiPlayer.h"
#include <array>
#include <cstdint>

// Note messages the interface plays (the play-note square, the on-screen keyboard), handed to
// the audio thread without a lock: the message thread pushes, the next block takes them into
// the sound's player in the order they were queued (see drainTimed). Fixed capacity; a full
// queue drops the message (a held note's note-off is never dropped while there is room for it,
// so keep pushes paired).
class UiNoteQueue
{
public:
    struct Note
    {
        int sound = 0;
        uint8_t status = 0, data1 = 0, data2 = 0;
    };

    // Message thread. False when the queue is full.
    bool push (int sound, uint8_t status, uint8_t data1, uint8_t data2) noexcept
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 < 1)
            return false;
        notes[(size_t) (size1 > 0 ? start1 : start2)] = { sound, status, data1, data2 };
        fifo.finishedWrite (1);
        return true;
    }

    // Audio thread: hands every queued note to fn (sound, status, data1, data2).
    template <typename Fn>
    void drain (Fn&& fn) noexcept
    {
        const int ready = fifo.getNumReady();
        if (ready <= 0)
            return;
        int start1, size1, start2, size2;
        fifo.prepareToRead (ready, start1, size1, start2, size2);
        for (int i = 0; i < size1; ++i)
            call (fn, notes[(size_t) (start1 + i)]);
        for (int i = 0; i < size2; ++i)
            call (fn, notes[(size_t) (start2 + i)]);
        fifo.finishedRead (size1 + size2);
    }

    // Audio thread: hands every queued note to fn (sound, position, status, data1, data2) with its
    // sample in a block whose last sample is lastSample, keeping each sound's queue order: a
    // first note-on goes at sample 0, a first note-off at sample 1, and each change between
    // note-on and note-off moves one sample on. A press and its release in one block still end
    // the note, and a note-off queued before a note-on (a locked key pressed again, a drag back
    // onto the key just left) releases the old note before the new one starts, not on its start.
    template <typename Fn>
    void drainTimed (int lastSample, Fn&& fn) noexcept
    {
        struct Cursor { int at = 0; int lastKind = 0; };     // kind: 0 none yet, 1 note-on, 2 note-off
        Cursor cursors[maxSounds] {};
        const int last = juce::jmax (0, lastSample);
        drain ([&cursors, last, &fn] (int sound, uint8_t status, uint8_t d1, uint8_t d2)
        {
            auto& c = cursors[juce::jlimit (0, maxSounds - 1, sound)];
            const int kind = MidiDispatch::isNoteOff (status, d2) ? 2 : 1;
            if (c.lastKind == 0)
                c.at = kind == 1 ? 0 : 1;
            else if (kind != c.lastKind)
                ++c.at;
            c.at = juce::jmin (c.at, last);
            c.lastKind = kind;
            fn (sound, c.at, status, d1, d2);
        });
    }

    int pending() const noexcept { return fifo.getNumReady(); }

    // The note-on (0x90) or note-off (0x80) status for a player channel 1..16 (out of range clamps).
    static uint8_t noteStatus (bool noteOn, int playerChannel) noexcept
    {
        return (uint8_t) ((noteOn ? 0x90 : 0x80) | juce::jlimit (0, 15, playerChannel - 1));
    }

private:
    template <typename Fn>
    static void call (Fn& fn, const Note& n) { fn (n.sound, n.status, n.data1, n.data2); }

    static constexpr int capacity = 256;
    static constexpr int maxSounds = 4;
    juce::AbstractFifo fifo { capacity };
    std::array<Note, capacity> notes {};
};
