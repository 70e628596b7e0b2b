#pragma once

#include <cstddef>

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
    /** The largest single allocation seen, in bytes. */
    [[nodiscard]] std::size_t largest() const noexcept;

private:
    long startCount;
};
} // namespace testing_support
