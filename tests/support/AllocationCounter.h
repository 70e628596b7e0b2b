#pragma once

#include <atomic>

namespace testing_support
{
/** Counts heap allocations made on the calling thread while a ScopedAllocationCounter lives.
    The global operator new that feeds it is defined once, in AllocationCounter.cpp. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    [[nodiscard]] long count() const noexcept;

private:
    long startCount;
};
} // namespace testing_support
