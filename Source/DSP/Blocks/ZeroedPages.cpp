/*
 * Hands out zero-filled float storage whose pages can be given back, committed and reset cheaply.
 * On Unix-like systems memory comes from anonymous mmap. There, zero drops whole pages with
 * madvise on Linux and writes only the partial ends, commit makes the pages present ahead of use,
 * and allocateLarge aligns big blocks to 2 MiB for huge pages. Elsewhere calloc, free and memset
 * stand in. PagedFloats keeps one block under sizeLock: resize swaps in a fresh block, and the
 * wanted and resident flags let serviceRequest turn a pending request into a commit.
 */
#include "DSP/Blocks/ZeroedPages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined (__unix__) || defined (__APPLE__)
 #include <sys/mman.h>
 #include <unistd.h>
 #define QUORBEL_MMAP_PAGES 1
#endif

namespace ZeroedPages
{
#if QUORBEL_MMAP_PAGES
    namespace
    {
        size_t pageSize() noexcept
        {
            // Read once; the function-local static is set on the first call.
            static const size_t size = (size_t) sysconf (_SC_PAGESIZE);
            return size;
        }

        // A partial page that already reads as zero is left unwritten, so a page never
        // written stays out of memory.
        void zeroIfWritten (void* p, size_t bytes) noexcept
        {
            const auto* b = static_cast<const unsigned char*> (p);
            if (std::any_of (b, b + bytes, [] (unsigned char c) { return c != 0; }))
                std::memset (p, 0, bytes);
        }
    }

    void* allocate (size_t bytes) noexcept
    {
        if (bytes == 0)
            return nullptr;
        // Anonymous mappings read as zero, so no memset is needed; a failed mapping returns null.
        void* p = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }

    void release (void* p, size_t bytes) noexcept
    {
        if (p != nullptr)
            munmap (p, bytes);
    }

    void zero (void* p, size_t bytes) noexcept
    {
        if (p == nullptr || bytes == 0)
            return;
        // Whole pages go back to the system and read as zero from then on; the partial
        // pages at either end are written.
        const auto start = (uintptr_t) p, end = start + bytes;
        // Start rounds up and end rounds down to page bounds. With 4,096-byte pages, start 0x1010
        // and 0x3000 bytes drop the page at 0x2000..0x4000 and write 0xFF0 bytes before it and
        // 0x10 after. A range inside one page, or a failed madvise, falls back to memset.
        const auto firstPage = (start + pageSize() - 1) & ~(uintptr_t) (pageSize() - 1);
        const auto lastPage = end & ~(uintptr_t) (pageSize() - 1);
       #if defined (__linux__)   // elsewhere the pages a madvise drops need not read as zero
        if (firstPage < lastPage && madvise ((void*) firstPage, lastPage - firstPage, MADV_DONTNEED) == 0)
        {
            zeroIfWritten (p, firstPage - start);
            zeroIfWritten ((void*) lastPage, end - lastPage);
            return;
        }
       #endif
        std::memset (p, 0, bytes);
    }

    void commit (void* p, size_t bytes) noexcept
    {
        if (p == nullptr || bytes == 0)
            return;
       #if defined (__linux__) && defined (MADV_POPULATE_WRITE)
        // The range starts at the page holding p, so the first partial page is populated too; a
        // failed madvise falls through to touching each page.
        const auto start = (uintptr_t) p & ~(uintptr_t) (pageSize() - 1);
        if (madvise ((void*) start, (uintptr_t) p + bytes - start, MADV_POPULATE_WRITE) == 0)
            return;
       #endif
        // One write per page of what it already holds (older systems).
        auto* b = static_cast<volatile unsigned char*> (p);
        // volatile keeps each self-assignment, so every page spanned is written; the last byte
        // covers the final page when the stride steps past it.
        for (size_t i = 0; i < bytes; i += pageSize())
            b[i] = b[i];
        b[bytes - 1] = b[bytes - 1];
    }

    void preferLargePages (void* p, size_t bytes) noexcept
    {
       #if defined (__linux__) && defined (MADV_HUGEPAGE)
        // Only whole pages inside the block are advised.
        const auto start = ((uintptr_t) p + pageSize() - 1) & ~(uintptr_t) (pageSize() - 1);
        const auto end = ((uintptr_t) p + bytes) & ~(uintptr_t) (pageSize() - 1);
        if (start < end)
            madvise ((void*) start, end - start, MADV_HUGEPAGE);
       #else
        (void) p; (void) bytes;
       #endif
    }

    void* allocateLarge (size_t bytes) noexcept
    {
        constexpr size_t large = (size_t) 2 << 20;
        if (bytes < large)
            return allocate (bytes);
        // Map one large page more than asked, keep the aligned part, give back the rest.
        const size_t length = (bytes + pageSize() - 1) & ~(pageSize() - 1);
        auto* raw = static_cast<char*> (allocate (length + large));
        if (raw == nullptr)
            return nullptr;
        auto* aligned = reinterpret_cast<char*> (((uintptr_t) raw + large - 1) & ~(uintptr_t) (large - 1));
        if (aligned > raw)
            munmap (raw, (size_t) (aligned - raw));
        if (const size_t tail = (size_t) (raw + length + large - (aligned + length)); tail > 0)
            munmap (aligned + length, tail);
        // Only the whole-2 MiB part of the request is marked for huge pages.
        preferLargePages (aligned, bytes & ~(large - 1));
        return aligned;
    }
#else
    // calloc zero-fills, matching the mmap path.
    void* allocate (size_t bytes) noexcept        { return bytes == 0 ? nullptr : std::calloc (bytes, 1); }
    void release (void* p, size_t) noexcept       { std::free (p); }
    void zero (void* p, size_t bytes) noexcept    { if (p != nullptr) std::memset (p, 0, bytes); }
    void commit (void*, size_t) noexcept          {}
    void preferLargePages (void*, size_t) noexcept {}
    void* allocateLarge (size_t bytes) noexcept   { return allocate (bytes); }
#endif
}

PagedFloats::~PagedFloats()
{
    ZeroedPages::release (data, count * sizeof (float));
}

void PagedFloats::resize (size_t n)
{
    const std::lock_guard<std::mutex> hold (sizeLock);
    // At the same size the block is only cleared, not replaced.
    if (n == count)
    {
        clear();
        return;
    }
    // The new block is mapped before the old one is released, so a failed allocation throws with
    // the old block and count left intact; n = 0 gives a null block without throwing.
    auto* fresh = static_cast<float*> (ZeroedPages::allocate (n * sizeof (float)));
    if (fresh == nullptr && n > 0)
        throw std::bad_alloc();
    ZeroedPages::release (data, count * sizeof (float));
    data = fresh;
    count = n;
    used = false;

    // A ring in use stays ready for the audio thread at its new size.
    if (resident.exchange (false, std::memory_order_acq_rel))
        commitPages();
}

void PagedFloats::makeResident() noexcept
{
    const std::lock_guard<std::mutex> hold (sizeLock);
    if (! isResident())
        commitPages();
}

void PagedFloats::commitPages() noexcept
{
    ZeroedPages::commit (data, count * sizeof (float));
    // The release store publishes resident only after the commit has finished.
    wanted.store (false, std::memory_order_relaxed);
    resident.store (true, std::memory_order_release);
}

bool PagedFloats::serviceRequest() noexcept
{
    // exchange clears the request as it reads it, so each request is serviced once.
    if (! wanted.exchange (false, std::memory_order_acq_rel))
        return false;
    makeResident();
    return true;
}

void PagedFloats::clear() noexcept
{
    // A block not marked used is skipped, since a fresh block from resize already reads as zero.
    if (used && data != nullptr)
        std::memset (data, 0, count * sizeof (float));
    used = false;
}
