#pragma once

#include <cstddef>

// Zeroed memory straight from the system (pages not yet touched cost nothing), its release,
// and handing pages back so that they read as zero again.
namespace ZeroedPages
{
    void* allocate (size_t bytes) noexcept;
    void release (void* p, size_t bytes) noexcept;
    void zero (void* p, size_t bytes) noexcept;
}

// A float array on zeroed pages, for rings that only run while their module is on (delay
// lines, reverb lines): the pages never written cost nothing, and clearing a ring that has not
// been used since it was made or last cleared touches nothing.
//
// Threads: resize() maps memory, so it runs off the audio thread; clear() and the element
// access are safe on it (clear calls nothing).
class PagedFloats
{
public:
    PagedFloats() = default;
    ~PagedFloats();

    // n zeros: a ring of that size already is cleared, another one gets fresh pages (the old
    // ones go back to the system); throws std::bad_alloc when the system refuses. Allocates:
    // not from the audio callback.
    void resize (size_t n);
    void clear() noexcept;

    // Writable access marks the ring as used.
    float& operator[] (size_t i) noexcept               { used = true; return data[i]; }
    const float& operator[] (size_t i) const noexcept   { return data[i]; }
    float* get() const noexcept                         { return data; }
    size_t size() const noexcept                        { return count; }

    PagedFloats (const PagedFloats&) = delete;
    PagedFloats& operator= (const PagedFloats&) = delete;

private:
    float* data = nullptr;
    size_t count = 0;
    bool used = false;
};
