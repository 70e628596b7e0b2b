#include "VeskTestSupport.h"

#include <vesk/VectorMath.h>
#include <vesk/VectorOps.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vesk_test::kGuard;
using vesk_test::kLengths;

namespace
{
struct ElementCase
{
    const char* name;
    std::function<void (const float* a, const float* b, float* dst, int len)> ours;
    std::function<double (float a, float b)> reference;
    double relativeTolerance; // 0: bit-exact with the single-precision scalar result
    float lo, hi;             // input range
};

const float kC = 1.75f;

const std::vector<ElementCase>& elementCases()
{
    namespace s = vesk::sig;
    static const std::vector<ElementCase> cases {
        { "add", [] (auto a, auto b, auto d, int n) { s::add (a, b, d, n); }, [] (float a, float b) { return a + b; }, 0, -100, 100 },
        { "sub", [] (auto a, auto b, auto d, int n) { s::sub (a, b, d, n); }, [] (float a, float b) { return a - b; }, 0, -100, 100 },
        { "mul", [] (auto a, auto b, auto d, int n) { s::mul (a, b, d, n); }, [] (float a, float b) { return a * b; }, 0, -100, 100 },
        { "mulC", [] (auto a, auto, auto d, int n) { s::mulC (a, kC, d, n); }, [] (float a, float) { return a * kC; }, 0, -100, 100 },
        { "subCRev", [] (auto a, auto, auto d, int n) { s::subCRev (a, kC, d, n); }, [] (float a, float) { return kC - a; }, 0, -100, 100 },
        { "hypot", [] (auto a, auto b, auto d, int n) { s::hypot (a, b, d, n); },
          [] (float a, float b) { return std::hypot (double (a), double (b)); }, 3e-7, -100, 100 },
        { "log10", [] (auto a, auto, auto d, int n) { s::log10 (a, d, n); },
          [] (float a, float) { return std::log10 (double (a)); }, 3e-7, 0.001f, 1000 },
        { "ceil", [] (auto a, auto, auto d, int n) { s::ceil (a, d, n); }, [] (float a, float) { return std::ceil (a); }, 0, -100, 100 },
        { "frac", [] (auto a, auto, auto d, int n) { s::frac (a, d, n); }, [] (float a, float) { return a - std::trunc (a); }, 0, -100, 100 },
        { "normalize", [] (auto a, auto, auto d, int n) { s::normalize (a, d, n, 0.5f, kC); },
          [] (float a, float) { return (a - 0.5f) / kC; }, 0, -100, 100 },
        { "thresholdLT", [] (auto a, auto, auto d, int n) { s::thresholdLT (a, d, n, 0.25f); },
          [] (float a, float) { return a < 0.25f ? 0.25f : a; }, 0, -1, 1 },
        { "thresholdGT", [] (auto a, auto, auto d, int n) { s::thresholdGT (a, d, n, 0.25f); },
          [] (float a, float) { return a > 0.25f ? 0.25f : a; }, 0, -1, 1 },
    };
    return cases;
}

void expectClose (double expected, float actual, double relativeTolerance)
{
    if (relativeTolerance == 0)
        EXPECT_EQ (static_cast<float> (expected), actual);
    else
        EXPECT_NEAR (expected, actual, relativeTolerance * std::abs (expected) + 1e-30);
}
} // namespace

TEST (VeskVectorOps, ElementWiseKernelsMatchScalarReference)
{
    for (const auto& c : elementCases())
    {
        for (int len : kLengths)
        {
            SCOPED_TRACE (std::string (c.name) + ", " + vesk_test::lengthName (len));
            const auto a = vesk_test::randomVector (len, c.lo, c.hi, 1);
            const auto b = vesk_test::randomVector (len, c.lo, c.hi, 2);
            std::vector<float> dst (a.size() + 1, kGuard);

            // One element in, so vector loads and stores are unaligned.
            c.ours (a.data() + 1, b.data() + 1, dst.data() + 1, len);

            for (int i = 0; i < len; ++i)
                expectClose (c.reference (a[i + 1], b[i + 1]), dst[i + 1], c.relativeTolerance);
            EXPECT_EQ (dst[0], kGuard);
            EXPECT_EQ (dst[static_cast<std::size_t> (len) + 1], kGuard);
        }
    }
}

TEST (VeskVectorOps, InPlaceFormsEqualOutOfPlaceForms)
{
    namespace s = vesk::sig;
    struct InPlaceCase
    {
        const char* name;
        std::function<void (const float* src, float* dst, int len)> outOfPlace;
        std::function<void (const float* src, float* srcDst, int len)> inPlace;
    };
    const std::vector<InPlaceCase> cases {
        { "add", [] (auto a, auto d, int n) { s::add (d, a, d, n); }, [] (auto a, auto d, int n) { s::addInPlace (a, d, n); } },
        { "sub", [] (auto a, auto d, int n) { s::sub (d, a, d, n); }, [] (auto a, auto d, int n) { s::subInPlace (a, d, n); } },
        { "mul", [] (auto a, auto d, int n) { s::mul (d, a, d, n); }, [] (auto a, auto d, int n) { s::mulInPlace (a, d, n); } },
        { "mulC", [] (auto, auto d, int n) { s::mulC (d, kC, d, n); }, [] (auto, auto d, int n) { s::mulCInPlace (kC, d, n); } },
        { "subCRev", [] (auto, auto d, int n) { s::subCRev (d, kC, d, n); }, [] (auto, auto d, int n) { s::subCRevInPlace (kC, d, n); } },
        { "normalize", [] (auto, auto d, int n) { s::normalize (d, d, n, 1.0f, 3.0f); }, [] (auto, auto d, int n) { s::normalizeInPlace (d, n, 1.0f, 3.0f); } },
        { "thresholdLT", [] (auto, auto d, int n) { s::thresholdLT (d, d, n, 0.0f); }, [] (auto, auto d, int n) { s::thresholdLTInPlace (d, n, 0.0f); } },
        { "thresholdGT", [] (auto, auto d, int n) { s::thresholdGT (d, d, n, 0.0f); }, [] (auto, auto d, int n) { s::thresholdGTInPlace (d, n, 0.0f); } },
        { "flip", [] (auto, auto d, int n) { std::vector<float> t (d, d + n); s::flip (t.data(), d, n); }, [] (auto, auto d, int n) { s::flipInPlace (d, n); } },
    };

    for (const auto& c : cases)
    {
        for (int len : kLengths)
        {
            SCOPED_TRACE (std::string (c.name) + ", " + vesk_test::lengthName (len));
            const auto src = vesk_test::randomVector (len, -10, 10, 3);
            auto expected = vesk_test::randomVector (len, -10, 10, 4);
            auto actual = expected;
            c.outOfPlace (src.data(), expected.data(), len);
            c.inPlace (src.data(), actual.data(), len);
            EXPECT_EQ (expected, actual);
        }
    }
}

TEST (VeskVectorOps, AddProductFlipSlopeCopyZeroSet)
{
    namespace s = vesk::sig;
    for (int len : kLengths)
    {
        SCOPED_TRACE (vesk_test::lengthName (len));
        const auto a = vesk_test::randomVector (len, -10, 10, 5);
        const auto b = vesk_test::randomVector (len, -10, 10, 6);
        auto acc = vesk_test::randomVector (len, -10, 10, 7);
        const auto acc0 = acc;
        s::addProduct (a.data(), b.data(), acc.data(), len);
        for (int i = 0; i < len; ++i)
            EXPECT_EQ (acc[i], acc0[i] + a[i] * b[i]);

        std::vector<float> dst (a.size(), kGuard);
        s::flip (a.data(), dst.data(), len);
        for (int i = 0; i < len; ++i)
            EXPECT_EQ (dst[i], a[len - 1 - i]);
        EXPECT_EQ (dst[len], kGuard);

        s::vectorSlope (dst.data(), len, 0.0, 4096.0 / 1000.0);
        for (int i = 0; i < len; ++i)
            EXPECT_EQ (dst[i], static_cast<float> (i * (4096.0 / 1000.0)));

        s::copy (a.data(), dst.data(), len);
        EXPECT_TRUE (std::equal (a.begin(), a.begin() + len, dst.begin()));
        s::set (-2.5f, dst.data(), len);
        EXPECT_EQ (std::count (dst.begin(), dst.begin() + len, -2.5f), len);
        s::zero (dst.data(), len);
        EXPECT_EQ (std::count (dst.begin(), dst.begin() + len, 0.0f), len);
        EXPECT_EQ (dst[len], kGuard);
    }
}

TEST (VeskVectorOps, DegenerateInputs)
{
    namespace s = vesk::sig;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Division by a zero (or subnormal, or NaN) range writes zeros instead of NaN and infinities.
    for (float divisor : { 0.0f, 1e-40f, nan })
    {
        std::vector<float> v { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f };
        s::normalizeInPlace (v.data(), 5, 1.0f, divisor);
        EXPECT_EQ (v, std::vector<float> (5, 0.0f)) << divisor;
    }

    // Thresholds leave NaN alone; ceil and frac pass big values, infinities and NaN through sensibly.
    std::vector<float> v { nan, -1.0f, 2.0f, 0.5f, 1e30f, -inf };
    std::vector<float> d (v.size());
    s::thresholdLT (v.data(), d.data(), 6, 0.0f);
    EXPECT_TRUE (std::isnan (d[0]));
    EXPECT_EQ (d[1], 0.0f);
    s::ceil (v.data(), d.data(), 6);
    EXPECT_TRUE (std::isnan (d[0]));
    EXPECT_EQ (d[1], -1.0f);
    EXPECT_EQ (d[3], 1.0f);
    EXPECT_EQ (d[4], 1e30f);
    EXPECT_EQ (d[5], -inf);
    s::frac (v.data(), d.data(), 6);
    EXPECT_EQ (d[3], 0.5f);
    EXPECT_EQ (d[4], 0.0f);
    EXPECT_TRUE (std::isnan (d[5]));

    const float zeroAndNegative[] { 0.0f, -1.0f };
    s::log10 (zeroAndNegative, d.data(), 2);
    EXPECT_EQ (d[0], -inf);
    EXPECT_TRUE (std::isnan (d[1]));

    // Negative lengths behave as empty ranges.
    d.assign (6, kGuard);
    s::add (v.data(), v.data(), d.data(), -3);
    s::mulC (v.data(), 2.0f, d.data(), -5);
    s::flip (v.data(), d.data(), -1);
    EXPECT_EQ (d, std::vector<float> (6, kGuard));
}

TEST (VeskVectorOps, AddCOnInt32ScalesRoundsAndSaturates)
{
    struct Case
    {
        std::int32_t in, c;
        int scaleFactor;
        std::int32_t expected;
    };
    const Case cases[] {
        { 5, 1, 0, 6 },
        { INT32_MAX, 1, 0, INT32_MAX },
        { INT32_MIN, -1, 0, INT32_MIN },
        { 5, 0, 1, 2 },   // 2.5 -> 2 (halves to even)
        { 7, 0, 1, 4 },   // 3.5 -> 4
        { -5, 0, 1, -2 }, // -2.5 -> -2
        { 3, 0, -2, 12 },
        { 1 << 30, 0, -4, INT32_MAX },
    };
    for (const auto& c : cases)
    {
        std::int32_t out = 0;
        vesk::sig::addC (&c.in, c.c, &out, 1, c.scaleFactor);
        EXPECT_EQ (out, c.expected) << c.in << " + " << c.c << " scale " << c.scaleFactor;
    }

    // The whole table path: upper indices clipped by the threshold afterwards.
    std::vector<std::int32_t> idx (1000), upper (1000);
    for (int i = 0; i < 1000; ++i)
        idx[static_cast<std::size_t> (i)] = i;
    vesk::sig::addC (idx.data(), 1, upper.data(), 1000, 0);
    vesk::sig::thresholdGTInPlace (upper.data(), 1000, 999);
    EXPECT_EQ (upper[0], 1);
    EXPECT_EQ (upper[998], 999);
    EXPECT_EQ (upper[999], 999);
}
