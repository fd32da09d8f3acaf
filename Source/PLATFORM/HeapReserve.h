#pragma once

#include <cstddef>

// Room on the process heap for a burst of small allocations that is about to follow: the
// records an instance's parameters get from the framework, on the plug-in's side and on the
// host's. Without it the heap grows a small page at a time and every page costs a fault, which
// on some virtual machines takes over 10 us; with it the room is a few large pages.
//
// The room is made by allocating pieces from the heap and freeing them again, behind one piece
// that is kept, so that the allocator neither gives the memory back nor hands the pieces'
// place to anything but later allocations. The large pages are asked for with a collapse that
// keeps what the memory holds, so nothing of the heap's own bookkeeping changes.
namespace HeapReserve
{
    // At most once per process (later calls return false at once). Does nothing unless the
    // pieces come out of the heap one after the other, as they do from the C library's
    // allocator on Linux. Off the audio thread. True when the room was made.
    bool makeOnce (size_t bytes) noexcept;
}
