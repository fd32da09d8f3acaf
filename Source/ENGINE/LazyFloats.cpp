#include "ENGINE/LazyFloats.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
            static const size_t size = (size_t) sysconf (_SC_PAGESIZE);
            return size;
        }
    }

    void* allocate (size_t bytes) noexcept
    {
        if (bytes == 0)
            return nullptr;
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
        const auto firstPage = (start + pageSize() - 1) & ~(uintptr_t) (pageSize() - 1);
        const auto lastPage = end & ~(uintptr_t) (pageSize() - 1);
       #if defined (__linux__)   // elsewhere the pages a madvise drops need not read as zero
        if (firstPage < lastPage && madvise ((void*) firstPage, lastPage - firstPage, MADV_DONTNEED) == 0)
        {
            std::memset (p, 0, firstPage - start);
            std::memset ((void*) lastPage, 0, end - lastPage);
            return;
        }
       #endif
        std::memset (p, 0, bytes);
    }
#else
    void* allocate (size_t bytes) noexcept        { return bytes == 0 ? nullptr : std::calloc (bytes, 1); }
    void release (void* p, size_t) noexcept       { std::free (p); }
    void zero (void* p, size_t bytes) noexcept    { if (p != nullptr) std::memset (p, 0, bytes); }
#endif
}

LazyFloats::~LazyFloats()
{
    ZeroedPages::release (data.load(), bytes());
}

float* LazyFloats::ensure() noexcept
{
    if (auto* made = get())
        return made;

    auto* fresh = static_cast<float*> (ZeroedPages::allocate (bytes()));
    if (fresh == nullptr)
        return nullptr;

    float* expected = nullptr;
    if (data.compare_exchange_strong (expected, fresh, std::memory_order_acq_rel))
        return fresh;

    // Another thread made it first.
    ZeroedPages::release (fresh, bytes());
    return expected;
}

void LazyFloats::clear() noexcept
{
    ZeroedPages::zero (get(), bytes());
}
