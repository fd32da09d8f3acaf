#include "PLATFORM/HeapReserve.h"

#include <cstdint>
#include <cstdlib>

#if defined (__linux__) && defined (__GLIBC__) && ! defined (__SANITIZE_ADDRESS__)
 #include <sys/mman.h>
 #include <unistd.h>
 #ifndef MADV_COLLAPSE
  #define MADV_COLLAPSE 25
 #endif
 #define QUORBEL_HEAP_RESERVE 1
#endif

namespace HeapReserve
{
    Room::Room (size_t bytes) noexcept
    {
#if QUORBEL_HEAP_RESERVE
        // Below the allocator's smallest threshold for mapping a request on its own.
        constexpr size_t pieceBytes = 96 * 1024;
        constexpr size_t maxPieces = 1024;
        constexpr uintptr_t large = (uintptr_t) 2 << 20;

        void* pieces[maxPieces];
        const size_t count = bytes / pieceBytes + 1;
        if (count < 2 || count > maxPieces)
            return;

        size_t taken = 0;
        for (; taken < count; ++taken)
            if ((pieces[taken] = std::malloc (pieceBytes)) == nullptr)
                break;

        if (taken < 2)
        {
            if (taken > 0)
                std::free (pieces[0]);
            return;
        }

        // The run of pieces at a fixed step just above their size that ends with the last one:
        // the heap grew for them (the first few may have come from free space elsewhere).
        const auto step = (uintptr_t) pieces[taken - 1] - (uintptr_t) pieces[taken - 2];
        size_t first = taken - 1;
        if (step >= pieceBytes && step <= pieceBytes + 64)
            while (first > 0 && (uintptr_t) pieces[first] - (uintptr_t) pieces[first - 1] == step)
                --first;

        for (size_t i = 0; i + 1 < taken; ++i)
            std::free (pieces[i]);
        fence = pieces[taken - 1];

        // Every whole 2 MB of the run that the system has not backed yet (the pieces' own
        // headers aside) becomes one large page; memory the heap had already is left alone.
        const auto start = ((uintptr_t) pieces[first] + large - 1) & ~(large - 1);
        const auto end = (uintptr_t) pieces[taken - 1] & ~(large - 1);
        const size_t smallPages = large / (size_t) sysconf (_SC_PAGESIZE);   // 512 at most
        unsigned char resident[large / 4096];
        for (auto block = start; block < end; block += large)
        {
            if (mincore ((void*) block, large, resident) != 0)
                continue;
            size_t residentPages = 0;
            for (size_t i = 0; i < smallPages; ++i)
                residentPages += resident[i] & 1u;
            if (residentPages < smallPages / 4 && madvise ((void*) block, large, MADV_COLLAPSE) == 0)
                made = true;
        }
#else
        (void) bytes;
#endif
    }

    Room::~Room()
    {
        std::free (fence);
    }
}
