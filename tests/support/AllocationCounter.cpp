/*
 * Replaces the global operator new and delete so that tests can count a thread's heap allocations
 * or make large ones fail. Both forms of new go through allocate, which obeys thread-local state
 * that the scoped classes set on construction and clear on destruction.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local std::size_t largestAllocation = 0;
thread_local std::size_t failingSize = 0; // 0: nothing fails

void* allocate (std::size_t size)
{
    // Tested before counting, so a refused request is not counted. With failingSize 1000, 999
    // bytes pass and 1000 throw.
    if (failingSize != 0 && size >= failingSize)
        throw std::bad_alloc();
    if (counting)
    {
        ++allocations;
        largestAllocation = size > largestAllocation ? size : largestAllocation;
    }
    // malloc (0) may return null, which would pass for exhausted memory, so one byte is asked for.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace testing_support
{
ScopedAllocationCounter::ScopedAllocationCounter() : startCount (allocations)
{
    largestAllocation = 0;
    counting = true;
}
ScopedAllocationCounter::~ScopedAllocationCounter() { counting = false; }
long ScopedAllocationCounter::count() const noexcept { return allocations - startCount; }
std::size_t ScopedAllocationCounter::largest() const noexcept { return largestAllocation; }

ScopedAllocationFailure::ScopedAllocationFailure (std::size_t bytes) { failingSize = bytes; }
ScopedAllocationFailure::~ScopedAllocationFailure() { failingSize = 0; }
} // namespace testing_support
