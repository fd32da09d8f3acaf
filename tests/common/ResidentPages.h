#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// How many pages of [p, p + bytes) the process holds in memory (written at least once).
inline int residentPages (const void* p, size_t bytes)
{
    if (p == nullptr || bytes == 0)
        return 0;
    const auto page = (uintptr_t) sysconf (_SC_PAGESIZE);
    const auto start = (uintptr_t) p & ~(page - 1);
    const size_t length = (uintptr_t) p + bytes - start;
    std::vector<unsigned char> flags ((length + page - 1) / page);
    if (mincore ((void*) start, length, flags.data()) != 0)
        return -1;
    int n = 0;
    for (auto f : flags)
        n += (f & 1);
    return n;
}
