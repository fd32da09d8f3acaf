#pragma once

#include <JuceHeader.h>
#include <array>
#include <cstdint>

// Note messages the interface plays (the play-note square, the on-screen keyboard), handed to
// the audio thread without a lock: the message thread pushes, the next block takes them into
// the sound's player, note-ons at its first sample and note-offs at its second. Fixed capacity; a full queue drops the message
// (a held note's note-off is never dropped while there is room for it, so keep pushes paired).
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
    juce::AbstractFifo fifo { capacity };
    std::array<Note, capacity> notes {};
};
