#pragma once

#include <atomic>
#include <cstddef>

#include "DSP/Blocks/ZeroedPages.h"

// A float buffer that takes memory only when something first asks for it. Its pages come
// from the system already zeroed, so the parts never written cost nothing either.
//
// Threads: ensure() and clear() may allocate or call the system, so they run off the audio
// thread (the message thread, a loader, an offline renderer). get() is safe everywhere, the
// audio thread included, and gives nullptr until the buffer is made: audio code skips a
// buffer that is not there yet. Once made, a buffer stays where it is until its owner is
// destroyed; it is never moved or freed under a reader.
class LazyFloats
{
public:
    explicit LazyFloats (size_t count) noexcept : numFloats (count) {}
    ~LazyFloats();

    // The buffer, or nullptr while it has not been made.
    float* get() const noexcept { return data.load (std::memory_order_acquire); }

    // Makes the buffer (all zeros) if it is not there yet and returns it; nullptr only when
    // the system refuses the memory. Safe to call from two non-audio threads at once.
    float* ensure() noexcept;

    bool isMade() const noexcept { return get() != nullptr; }
    size_t size() const noexcept { return numFloats; }
    size_t bytes() const noexcept { return numFloats * sizeof (float); }

    // Back to all zeros without writing them: the pages return to the system and read as
    // zero again. Does nothing while the buffer is not made.
    void clear() noexcept;

    LazyFloats (const LazyFloats&) = delete;
    LazyFloats& operator= (const LazyFloats&) = delete;

private:
    std::atomic<float*> data { nullptr };
    const size_t numFloats;
};
