#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <type_traits>

// Zeroed memory straight from the system (pages not yet touched cost nothing), its release,
// and handing pages back so that they read as zero again.
namespace ZeroedPages
{
    void* allocate (size_t bytes) noexcept;
    void release (void* p, size_t bytes) noexcept;
    void zero (void* p, size_t bytes) noexcept;
    // Brings every page of [p, p + bytes) into memory, keeping what it holds, so that a later
    // first write there takes no page from the system. Off the audio thread.
    void commit (void* p, size_t bytes) noexcept;
    // Memory about to be written whole, not yet touched: lets the system back it with large
    // pages, so that filling it takes a few page faults instead of one per small page.
    void preferLargePages (void* p, size_t bytes) noexcept;
    // Zeroed memory for a large object written whole when it is made: aligned so that the
    // system can back every whole 2 MB of it with one large page. Give it back with release().
    void* allocateLarge (size_t bytes) noexcept;
}

// A float array on zeroed pages, for rings that only run while their module is on (delay
// lines, reverb lines): the pages never written cost nothing, and clearing a ring that has not
// been used since it was made or last cleared touches nothing.
//
// Threads: resize() and makeResident() map memory, so they run off the audio thread; clear(),
// the element access, requestResident() and isResident() are safe on it (they call nothing).
// The audio thread uses a ring only once it is resident: a first write to a page not yet in
// memory would have the system find one for it in the middle of a block.
class PagedFloats
{
public:
    PagedFloats() = default;
    ~PagedFloats();

    // n zeros: a ring of that size already is cleared, another one gets fresh pages (the old
    // ones go back to the system, and a resident ring's new pages are made resident); throws
    // std::bad_alloc when the system refuses. Allocates: not from the audio callback.
    void resize (size_t n);
    void clear() noexcept;

    // Every page in memory (what the ring holds is kept); once done the ring stays resident
    // until it is destroyed.
    void makeResident() noexcept;
    bool isResident() const noexcept          { return resident.load (std::memory_order_acquire); }
    // Any thread: asks for makeResident from a thread that may run it (serviceRequest).
    void requestResident() noexcept           { if (! isResident()) wanted.store (true, std::memory_order_release); }
    // Runs a makeResident asked for; true when there was one.
    bool serviceRequest() noexcept;

    // Writable access marks the ring as used.
    float& operator[] (size_t i) noexcept               { used = true; return data[i]; }
    const float& operator[] (size_t i) const noexcept   { return data[i]; }
    float* get() const noexcept                         { return data; }
    size_t size() const noexcept                        { return count; }

    PagedFloats (const PagedFloats&) = delete;
    PagedFloats& operator= (const PagedFloats&) = delete;

private:
    void commitPages() noexcept;

    float* data = nullptr;
    size_t count = 0;
    bool used = false;
    std::atomic<bool> resident { false }, wanted { false };
    std::mutex sizeLock;         // resize against a worker's makeResident (never the audio thread)
};

// Room for one large object on zeroed pages, taken with its owner: none of it is in memory
// until the object is made there at its first use and written. Off the audio thread.
template <typename T>
class ZeroedRoom
{
    static_assert (std::is_trivially_destructible_v<T>, "the room never runs a destructor");

public:
    ZeroedRoom() : room (ZeroedPages::allocate (sizeof (T)))
    {
        if (room == nullptr)
            throw std::bad_alloc();
    }
    ~ZeroedRoom() { ZeroedPages::release (room, sizeof (T)); }

    // The object, made in the room on the first call.
    T& get()
    {
        if (object == nullptr)
            object = new (room) T();
        return *object;
    }
    bool isMade() const noexcept      { return object != nullptr; }
    const void* data() const noexcept { return room; }

    ZeroedRoom (const ZeroedRoom&) = delete;
    ZeroedRoom& operator= (const ZeroedRoom&) = delete;

private:
    void* room = nullptr;
    T* object = nullptr;
};
