#pragma once

#include <cstddef>

// Room on the process heap for a burst of small allocations that is about to follow: the
// records an instance's parameters get from the framework, on the plug-in's side and on the
// host's. Without it the heap grows a small page at a time and every page costs a fault, which
// on some virtual machines takes over 10 us; with it the room is a few large pages.
//
// The room is made by allocating pieces from the heap and freeing them again, behind one piece
// that is kept (the fence), so that the allocator neither gives the memory back to the system
// nor hands the pieces' place to anything but later allocations. The large pages are asked for
// with a collapse that keeps what the memory holds, so nothing of the heap's own bookkeeping
// changes. When the heap already has free memory for the pieces, that memory is in memory
// already and is left as it is.
namespace HeapReserve
{
    class Room
    {
    public:
        // Off the audio thread, on the thread that makes the allocations to come.
        explicit Room (size_t bytes) noexcept;
        // Frees the fence: from then on the allocator may give the room back.
        ~Room();

        // True when the heap grew for the room and the system backs it with large pages.
        bool isMade() const noexcept    { return made; }

        Room (const Room&) = delete;
        Room& operator= (const Room&) = delete;

    private:
        void* fence = nullptr;
        bool made = false;
    };
}
