/*
 * Checks the vesk::sig vector kernels against scalar references, against one another and at their
 * edges. A table of cases drives the first test: it pairs a kernel with a scalar lambda, and
 * expectClose compares the two either bit for bit or within a relative tolerance. The in-place
 * test needs no reference, since it runs two forms of a kernel on equal data and compares the
 * results. Guard values next to the written range show whether a kernel strays outside len.
 */
#include "VeskTestSupport.h"

#include <vesk/VectorOps.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vesk_test::kGuard;
using vesk_test::kLengths;

namespace
{
// Both inputs are passed whether or not the kernel needs them, so unary and binary kernels can
// share one loop; the unary lambdas ignore b.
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
    // The exact cases compute in float and widen to double, which loses nothing, so expectClose
    // gets the same value back when it narrows. log10 is computed in double, and its range starts
    // above 0 to keep the reference finite.
    static const std::vector<ElementCase> cases {
        { "add", [] (auto a, auto b, auto d, int n) { s::add (a, b, d, n); }, [] (float a, float b) { return a + b; }, 0, -100, 100 },
        { "sub", [] (auto a, auto b, auto d, int n) { s::sub (a, b, d, n); }, [] (float a, float b) { return a - b; }, 0, -100, 100 },
        { "mulC", [] (auto a, auto, auto d, int n) { s::mulC (a, kC, d, n); }, [] (float a, float) { return a * kC; }, 0, -100, 100 },
        { "log10", [] (auto a, auto, auto d, int n) { s::log10 (a, d, n); },
          [] (float a, float) { return std::log10 (double (a)); }, 3e-7, 0.001f, 1000 },
    };
    return cases;
}

// The 1e-30 keeps the allowed error above zero when expected is 0. For log10 of 1000 the reference
// is 3, so the result may be off by about 9e-7.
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
            // The seeds differ so that a and b differ; with equal inputs, swapped operands in sub
            // would go unnoticed.
            const auto a = vesk_test::randomVector (len, c.lo, c.hi, 1);
            const auto b = vesk_test::randomVector (len, c.lo, c.hi, 2);
            std::vector<float> dst (a.size() + 1, kGuard);

            // One element in, so vector loads and stores are unaligned.
            c.ours (a.data() + 1, b.data() + 1, dst.data() + 1, len);

            for (int i = 0; i < len; ++i)
                expectClose (c.reference (a[i + 1], b[i + 1]), dst[i + 1], c.relativeTolerance);
            // For len 7 the kernel may write dst[1] to dst[7] of 9 slots, which leaves dst[0] and
            // dst[8] as guards.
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
    // The out-of-place forms also write into d, their own first operand, so for sub both columns
    // compute d = d - a.
    const std::vector<InPlaceCase> cases {
        { "add", [] (auto a, auto d, int n) { s::add (d, a, d, n); }, [] (auto a, auto d, int n) { s::addInPlace (a, d, n); } },
        { "sub", [] (auto a, auto d, int n) { s::sub (d, a, d, n); }, [] (auto a, auto d, int n) { s::subInPlace (a, d, n); } },
        { "mulC", [] (auto, auto d, int n) { s::mulC (d, kC, d, n); }, [] (auto, auto d, int n) { s::mulCInPlace (kC, d, n); } },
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

TEST (VeskVectorOps, CopyAndZero)
{
    namespace s = vesk::sig;
    for (int len : kLengths)
    {
        SCOPED_TRACE (vesk_test::lengthName (len));
        const auto a = vesk_test::randomVector (len, -10, 10, 5);
        std::vector<float> dst (a.size(), kGuard);

        // a[len] lies between -10 and 10, so copying one element too many would visibly replace
        // the guard.
        s::copy (a.data(), dst.data(), len);
        EXPECT_TRUE (std::equal (a.begin(), a.begin() + len, dst.begin()));
        EXPECT_EQ (dst[len], kGuard);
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

    const std::vector<float> v { nan, -1.0f, 2.0f, 0.5f, 1e30f, -inf };
    std::vector<float> d (v.size());

    const float zeroAndNegative[] { 0.0f, -1.0f };
    s::log10 (zeroAndNegative, d.data(), 2);
    EXPECT_EQ (d[0], -inf);
    EXPECT_TRUE (std::isnan (d[1]));

    // Negative lengths behave as empty ranges.
    d.assign (6, kGuard);
    s::add (v.data(), v.data(), d.data(), -3);
    s::mulC (v.data(), 2.0f, d.data(), -5);
    // Doubling an element of v gives none equal to kGuard, so a write to any of the six slots
    // would show.
    EXPECT_EQ (d, std::vector<float> (6, kGuard));
}
