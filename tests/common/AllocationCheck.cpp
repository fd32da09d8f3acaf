/*
 * Replaces the test program's global operator new and delete with malloc and free, counting each
 * allocation while a check is armed. A check arms either every thread, through an atomic flag, or
 * only the thread that built it, through a thread_local flag. Building a check zeroes the shared
 * count, and destroying it clears both flags.
 */
#include "AllocationCheck.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> armed { false };
thread_local bool armedHere = false;
std::atomic<int> allocations { 0 };

void* countedAllocation (std::size_t size)
{
    if (armed || armedHere)
        ++allocations;
    // A zero-byte request is raised to one byte, so operator new still gets a usable pointer
    // rather than a possible null from malloc.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

AllocationCheck::AllocationCheck()  { allocations = 0; armed = true; }
AllocationCheck::AllocationCheck (bool thisThreadOnly)
{
    allocations = 0;
    if (thisThreadOnly)
        armedHere = true;
    else
        armed = true;
}
AllocationCheck::~AllocationCheck() { armed = false; armedHere = false; }
int AllocationCheck::count() const  { return allocations.load(); }

void* operator new (std::size_t size)   { return countedAllocation (size); }
void* operator new[] (std::size_t size) { return countedAllocation (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
