/*
 * Checks vesk's sum, dot product, minimum, maximum and index of the minimum against plain scalar
 * loops over each length in kLengths. Separate tests cover precision, the position of the extreme,
 * and empty, NaN and infinite input.
 */
#include "VeskTestSupport.h"

#include <vesk/Statistics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vesk_test::kLengths;

TEST (VeskStatistics, SumsAndDotProductMatchDoubleReference)
{
    for (int len : kLengths)
    {
        SCOPED_TRACE (vesk_test::lengthName (len));
        const auto a = vesk_test::randomVector (len, -1, 1, 11);
        const auto b = vesk_test::randomVector (len, -1, 1, 12);
        double sum = 0, dot = 0;
        for (int i = 0; i < len; ++i)
        {
            sum += a[i];
            // The product of two floats fits exactly in a double, so only the additions can round.
            dot += double (a[i]) * b[i];
        }

        // Both accumulate in double and round once at the end.
        EXPECT_EQ (vesk::sig::sum (a.data(), len), static_cast<float> (sum));
        EXPECT_EQ (vesk::sig::dotProd (a.data(), b.data(), len), static_cast<float> (dot));
    }
}

TEST (VeskStatistics, AccurateSumKeepsSmallTermsThatFloatLoses)
{
    // 1 followed by many tiny terms: a float accumulator drops each of them.
    std::vector<float> v (4097, 1e-8f);
    // Near 1.0 a float needs an increment of about 6e-8 to change, so adding 1e-8 has no effect.
    // Together the 4096 small terms are worth about 4.1e-5, which the result must show.
    v[0] = 1.0f;
    EXPECT_FLOAT_EQ (vesk::sig::sum (v.data(), 4097), 1.0f + 4096e-8f);
}

TEST (VeskStatistics, ExtremesAndFirstIndexMatchScalarScan)
{
    for (int len : kLengths)
    {
        // The reference scan starts from element 0 and needs at least one; empty input has its own
        // test below.
        if (len == 0)
            continue;

        SCOPED_TRACE (vesk_test::lengthName (len));
        // Few distinct values so ties are everywhere and "first index" matters.
        auto v = vesk_test::randomVector (len, 0, 5, 13);
        for (auto& x : v)
            x = std::floor (x);

        int refMin = 0, refMax = 0;
        // Strict comparisons keep the earliest of equal values: for 4, 2, 2 refMin stays at 1.
        for (int i = 1; i < len; ++i)
        {
            if (v[i] < v[refMin])
                refMin = i;
            if (v[i] > v[refMax])
                refMax = i;
        }

        int iMin = -1;
        EXPECT_EQ (vesk::sig::minIndex (v.data(), len, iMin), v[refMin]);
        EXPECT_EQ (iMin, refMin);

        float lo = 0, hi = 0;
        vesk::sig::minMax (v.data(), len, lo, hi);
        EXPECT_EQ (lo, v[refMin]);
        EXPECT_EQ (hi, v[refMax]);
        EXPECT_EQ (vesk::sig::min (v.data(), len), lo);
    }
}

TEST (VeskStatistics, ExtremeAtEveryPositionOfAVector)
{
    // The single extreme placed at each position of the SIMD body and the scalar tail.
    for (int pos = 0; pos < 11; ++pos)
    {
        // Eleven elements leave three over after groups of four or eight, so pos visits both the
        // grouped part and the remainder.
        std::vector<float> v (11, 1.0f);
        v[static_cast<std::size_t> (pos)] = -3.0f;
        int index = -1;
        EXPECT_EQ (vesk::sig::minIndex (v.data(), 11, index), -3.0f);
        EXPECT_EQ (index, pos);
        // This replaces the -3 in the same slot, so the minimum is now the surrounding 1.
        v[static_cast<std::size_t> (pos)] = 7.0f;
        float lo = 0, hi = 0;
        vesk::sig::minMax (v.data(), 11, lo, hi);
        EXPECT_EQ (lo, 1.0f);
        EXPECT_EQ (hi, 7.0f);
    }
}

TEST (VeskStatistics, EmptyAndNaNRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> allNaN (9, nan);
    // The leading NaN matters: a scan that took element 0 as its first candidate would keep it,
    // since comparisons with NaN are false. The minimum is at index 3 and the maximum in the last
    // slot.
    const std::vector<float> someNaN { nan, 3.0f, nan, -2.0f, nan, nan, nan, nan, 8.0f };
    const std::vector<float> infinities { inf, -inf, 1.0f };

    struct Case
    {
        const char* name;
        const float* data;
        int len;
        float lo, hi;
        int loIndex;
    };
    // With no usable element, both extremes and the index are reported as 0. Infinities are
    // ordinary candidates, so -inf at index 1 is the minimum.
    const Case cases[] {
        { "empty", someNaN.data(), 0, 0, 0, 0 },
        { "negative length", someNaN.data(), -4, 0, 0, 0 },
        { "all NaN", allNaN.data(), 9, 0, 0, 0 },
        { "NaN skipped", someNaN.data(), 9, -2, 8, 3 },
        { "infinities count", infinities.data(), 3, -inf, inf, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starting from 99 shows that the zeros expected for empty input are really written.
        float lo = 99, hi = 99;
        vesk::sig::minMax (c.data, c.len, lo, hi);
        EXPECT_EQ (lo, c.lo);
        EXPECT_EQ (hi, c.hi);
        int loIndex = 99;
        EXPECT_EQ (vesk::sig::minIndex (c.data, c.len, loIndex), c.lo);
        EXPECT_EQ (loIndex, c.loIndex);
    }

    // The data begins with NaN, so adding even one element would spoil the expected 0.
    EXPECT_EQ (vesk::sig::sum (someNaN.data(), 0), 0.0f);
    EXPECT_EQ (vesk::sig::dotProd (someNaN.data(), someNaN.data(), 0), 0.0f);
}
