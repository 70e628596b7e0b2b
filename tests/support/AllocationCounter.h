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

/** Makes every allocation of at least `bytes` on the calling thread throw std::bad_alloc while it lives. */
class ScopedAllocationFailure
{
public:
    explicit ScopedAllocationFailure (std::size_t bytes);
    ~ScopedAllocationFailure();
};
} // namespace testing_support
