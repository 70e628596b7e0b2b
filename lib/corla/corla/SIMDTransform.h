/*
 * Converts blocks of curve inputs into table values through one of three interchangeable
 * strategies: none, nearest entry or linear interpolation. makeTransform picks the strategy, and
 * the caller then works through the SIMDTransform interface. The two reading strategies borrow a
 * Sampler and cut each request into passes no longer than their preallocated work arrays, so a
 * request may be longer than the buffer size. A pass clamps and scales its inputs to table
 * positions, reads the entries and then writes its results. The work arrays are scratch state
 * overwritten by each pass, so one object serves one process call at a time, and never during
 * setBufferSize.
 */
#pragma once

#include "Sampler.h"
#include "UnitClamp.h"

#include <vesk/FixedArray.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

namespace corla::detail
{

/** Batch table lookup: turns a buffer of x values in [0, 1] into table values. process is
    lock-free and allocation-free (audio thread); setBufferSize allocates (message thread). */
template <typename T>
class SIMDTransform
{
public:
    virtual ~SIMDTransform() = default;

    /** Writes count table values for count inputs; inputs are clamped to [0, 1], NaN read as 0. */
    virtual void process (const T* in, T* out, int count) noexcept = 0;

    /** Number of values handled per pass. */
    [[nodiscard]] virtual std::size_t getBufferSize() const noexcept = 0;

    /** Replaces the work arrays by zeroed arrays of n entries (at least 1). */
    virtual void setBufferSize (std::size_t n) = 0;

    /** 0 off, 1 nearest entry, 2 linear interpolation. */
    [[nodiscard]] virtual int transformType() const noexcept = 0;

protected:
    // Zero becomes 1 because process advances by this size and would never finish with a step of
    // 0; the upper limit keeps the value representable in the int loop counters.
    static int clampBufferSize (std::size_t n) noexcept
    {
        return static_cast<int> (std::clamp<std::size_t> (n, 1, INT_MAX));
    }

    template <typename U>
    static std::unique_ptr<vesk::container::fixed_array<U>> makeArray (int n)
    {
        return std::make_unique<vesk::container::fixed_array<U>> (static_cast<std::size_t> (n));
    }
};

/** Leaves the output untouched. */
template <typename T>
class SIMDTransformOff final : public SIMDTransform<T>
{
public:
    explicit SIMDTransformOff (std::size_t n) : bufferSize (SIMDTransform<T>::clampBufferSize (n)) {}

    // A caller that passes the same buffer as input and output gets its input back unchanged.
    void process (const T*, T*, int) noexcept override {}
    [[nodiscard]] std::size_t getBufferSize() const noexcept override { return static_cast<std::size_t> (bufferSize); }
    // There are no work arrays to resize, so getBufferSize keeps reporting the size given at
    // construction.
    void setBufferSize (std::size_t) override {}
    [[nodiscard]] int transformType() const noexcept override { return 0; }

private:
    int bufferSize;
};

/** Nearest table entry; halves go to the even entry. */
template <typename T>
class SIMDTransformRound final : public SIMDTransform<T>
{
public:
    SIMDTransformRound (Sampler<T>& s, std::size_t n) : sampler (&s) { setBufferSize (n); }

    void process (const T* in, T* out, int count) noexcept override
    {
        // Read afresh on each call, so a resized table is followed. The sampler holds at least two
        // entries, which keeps the scale at 1 or more.
        const T scale = static_cast<T> (sampler->getTableSize() - 1);

        for (int k = 0; k < count; k += bufferSize)
        {
            // The last pass may be short: 10 values with a buffer of 4 run as 4, 4 and 2.
            const int m = std::min (bufferSize, count - k);
            auto& s = *scaled;
            auto& idx = *index;

            for (int i = 0; i < m; ++i)
                s[(size_t)i] = clampToUnit (in[k + i]) * scale;

            // nearbyint follows the default rounding mode: to nearest, ties to even.
            for (int i = 0; i < m; ++i)
                idx[(size_t)i] = static_cast<std::int32_t> (std::nearbyint (s[(size_t)i]));

            // With 5 entries the scale is 4: x = 0.625 gives 2.5 and reads entry 2, while x =
            // 0.875 gives 3.5 and reads entry 4. Entries are read one by one, so a block processed
            // during a refill can mix old and new values.
            for (int i = 0; i < m; ++i)
                out[k + i] = sampler->getEntry (static_cast<std::size_t> (idx[(size_t)i]));
        }
    }

    [[nodiscard]] std::size_t getBufferSize() const noexcept override { return static_cast<std::size_t> (bufferSize); }

    void setBufferSize (std::size_t n) override
    {
        const int size = SIMDTransform<T>::clampBufferSize (n);
        scaled = SIMDTransform<T>::template makeArray<T> (size);
        index = SIMDTransform<T>::template makeArray<std::int32_t> (size);
        bufferSize = size;
    }

    [[nodiscard]] int transformType() const noexcept override { return 1; }

private:
    // Not owned; the sampler must outlive this transform.
    Sampler<T>* sampler;
    int bufferSize = 1;
    std::unique_ptr<vesk::container::fixed_array<T>> scaled;
    std::unique_ptr<vesk::container::fixed_array<std::int32_t>> index;
};

/** Linear interpolation between the two neighbouring entries; x = 1 reads the last entry alone. */
template <typename T>
class SIMDTransformLinear final : public SIMDTransform<T>
{
public:
    SIMDTransformLinear (Sampler<T>& s, std::size_t n) : sampler (&s) { setBufferSize (n); }

    void process (const T* in, T* out, int count) noexcept override
    {
        const auto lastEntry = static_cast<std::int32_t> (sampler->getTableSize() - 1);
        const T scale = static_cast<T> (lastEntry);

        for (int k = 0; k < count; k += bufferSize)
        {
            const int m = std::min (bufferSize, count - k);
            auto& s = *scaled;
            auto& lo = *lowerIndex;
            auto& hi = *upperIndex;
            auto& loValue = *lowerValue;
            auto& hiValue = *upperValue;

            for (int i = 0; i < m; ++i)
            {
                const auto u = (size_t)i;
                s[u] = clampToUnit (in[k + i]) * scale;
                // The scaled value is never negative, so truncation rounds down.
                lo[u] = static_cast<std::int32_t> (s[u]);
                // At x = 1 the lower index is already the last entry, so the upper one is held
                // there too.
                hi[u] = std::min (lo[u] + 1, lastEntry);
                // Leaves the fraction between the two entries, which is the weight of the upper
                // one.
                s[u] -= static_cast<T> (lo[u]);
                loValue[u] = sampler->getEntry ((size_t)lo[u]);
                hiValue[u] = sampler->getEntry ((size_t)hi[u]);
            }

            for (int i = 0; i < m; ++i)
            {
                const auto u = (size_t)i;
                // With 5 entries, x = 0.7 scales to 2.8, giving 0.8 of entry 3 plus 0.2 of entry
                // 2. The pass has read its inputs by now, so in and out may be the same buffer.
                out[k + i] = s[u] * hiValue[u] + (T (1) - s[u]) * loValue[u];
            }
        }
    }

    [[nodiscard]] std::size_t getBufferSize() const noexcept override { return static_cast<std::size_t> (bufferSize); }

    void setBufferSize (std::size_t n) override
    {
        const int size = SIMDTransform<T>::clampBufferSize (n);
        scaled = SIMDTransform<T>::template makeArray<T> (size);
        lowerIndex = SIMDTransform<T>::template makeArray<std::int32_t> (size);
        upperIndex = SIMDTransform<T>::template makeArray<std::int32_t> (size);
        lowerValue = SIMDTransform<T>::template makeArray<T> (size);
        upperValue = SIMDTransform<T>::template makeArray<T> (size);
        // Set together with the arrays, since process uses this value as the bound for indexing
        // all five.
        bufferSize = size;
    }

    [[nodiscard]] int transformType() const noexcept override { return 2; }

private:
    Sampler<T>* sampler;
    int bufferSize = 1;
    std::unique_ptr<vesk::container::fixed_array<T>> scaled;
    std::unique_ptr<vesk::container::fixed_array<std::int32_t>> lowerIndex, upperIndex;
    std::unique_ptr<vesk::container::fixed_array<T>> lowerValue, upperValue;
};

/** A transform of the given kind (0 off, 1 nearest, 2 linear; anything else nearest) bound to sampler. */
template <typename T>
std::unique_ptr<SIMDTransform<T>> makeTransform (int type, Sampler<T>& sampler, std::size_t bufferSize)
{
    switch (type)
    {
        case 0: return std::make_unique<SIMDTransformOff<T>> (bufferSize);
        case 2: return std::make_unique<SIMDTransformLinear<T>> (sampler, bufferSize);
        default: return std::make_unique<SIMDTransformRound<T>> (sampler, bufferSize);
    }
}

} // namespace corla::detail
