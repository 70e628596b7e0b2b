#include "VeskTestSupport.h"

#include "support/AllocationCounter.h"

#include <vesk/Biquad.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The oversampler's first stage: low-pass at a quarter of the filtering rate, taps left undivided by a0.
vesk::sig::BiquadTaps lowPassTaps (float omega)
{
    const float sinW = std::sin (omega), cosW = std::cos (omega);
    const float alpha = sinW / 1.4142135f;
    return { (1 - cosW) * 0.5f, 1 - cosW, (1 - cosW) * 0.5f, 1 + alpha, -2 * cosW, 1 - alpha };
}

// a0 y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2], in double.
std::vector<double> directForm (const vesk::sig::BiquadTaps& t, const std::vector<float>& x)
{
    std::vector<double> y (x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        y[n] = (double (t.b0) * x[n] + double (t.b1) * x1 + double (t.b2) * x2 - double (t.a1) * y1 - double (t.a2) * y2) / t.a0;
        x2 = x1;
        x1 = x[n];
        y2 = y1;
        y1 = y[n];
    }
    return y;
}
} // namespace

TEST (VeskBiquad, MatchesDifferenceEquationWithStateCarriedAcrossCalls)
{
    const vesk::sig::BiquadTaps tapSets[] {
        lowPassTaps (3.1415927f / 2),
        lowPassTaps (3.1415927f / 16),
        { 0.5f, -0.25f, 0.125f, 2.5f, -0.5f, 0.3f },
    };

    for (const auto& taps : tapSets)
    {
        ASSERT_NE (taps.a0, 1.0f);
        const auto x = vesk_test::randomVector (5120, -1, 1, 41);
        const auto expected = directForm (taps, x);

        // Blocks of every length in the table, one after another, through one state.
        vesk::sig::Biquad filter (taps);
        std::vector<float> y (x.size(), vesk_test::kGuard);
        std::size_t offset = 0;
        for (int len : vesk_test::kLengths)
        {
            testing_support::ScopedAllocationCounter allocations;
            filter.process (x.data() + offset, y.data() + offset, len);
            EXPECT_EQ (allocations.count(), 0);
            offset += static_cast<std::size_t> (len);
        }
        ASSERT_EQ (offset, x.size() - 1);

        for (std::size_t n = 0; n < offset; ++n)
            ASSERT_NEAR (y[n], expected[n], 1e-6) << "sample " << n << " a0 " << taps.a0;
        EXPECT_EQ (y[offset], vesk_test::kGuard);
    }
}

TEST (VeskBiquad, InPlaceResetAndBadTaps)
{
    const auto taps = lowPassTaps (0.7f);
    auto x = vesk_test::randomVector (100, -1, 1, 42);
    x.pop_back();

    vesk::sig::Biquad a (taps), b (taps);
    std::vector<float> outOfPlace (x.size()), inPlace = x;
    a.process (x.data(), outOfPlace.data(), 100);
    b.processInPlace (inPlace.data(), 100);
    EXPECT_EQ (outOfPlace, inPlace);

    // After reset the filter starts from silence again.
    a.reset();
    std::vector<float> again (x.size());
    a.process (x.data(), again.data(), 100);
    EXPECT_EQ (again, outOfPlace);

    // a0 = 0 or a NaN tap give a pass-through section, not NaN output.
    for (auto bad : { vesk::sig::BiquadTaps { 1, 1, 1, 0, 1, 1 },
                      vesk::sig::BiquadTaps { 1, std::numeric_limits<float>::quiet_NaN(), 0, 1, 0, 0 } })
    {
        vesk::sig::Biquad f (bad);
        std::vector<float> y (x.size());
        f.process (x.data(), y.data(), 100);
        EXPECT_EQ (y, x);
    }
}

TEST (VeskBiquad, RecoversAfterNaNInput)
{
    vesk::sig::Biquad filter (lowPassTaps (0.5f));
    float block[4] { 1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f };
    filter.processInPlace (block, 4);

    // The poisoned state is dropped at the end of the call: the next block is finite.
    std::vector<float> next (64, 0.5f);
    filter.processInPlace (next.data(), 64);
    for (float v : next)
        EXPECT_TRUE (std::isfinite (v));
    EXPECT_NEAR (next.back(), 0.5f, 1e-3f);
}
