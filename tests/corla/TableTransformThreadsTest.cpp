/*
 * Checks the batch lookups that map a buffer of x values through a sampler's table, by nearest
 * entry (type 1), by interpolation (type 2) or not at all (type 0). indexTable fills the table so
 * that entry j holds j, which makes an output equal to the table position it was read from. run
 * hands a whole buffer to process and returns the output for comparison.
 */
#include "CurveTestSupport.h"

#include <corla/SIMDTransform.h>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using corla_test::waitUntil;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** A sampler of n entries holding entry j = j (so values name their index). */
std::unique_ptr<corla::Sampler<float>> indexTable (size_t n)
{
    auto s = std::make_unique<corla::Sampler<float>> (n);
    const float last = (float)(n - 1);
    // The sampler stores 1 minus the function, so the function is itself 1 - x * last: with n = 5,
    // entry 3 samples x = 0.75, gets -2 and stores 3.
    s->asyncSampling ([last] (float x) { return 1.0f - x * last; }, 0, n - 1);
    EXPECT_TRUE (waitUntil ([&] { return s->isIdle(); }));
    return s;
}

struct TransformCase
{
    float in;
    float expected;
};

std::vector<float> run (corla::detail::SIMDTransform<float>& t, const std::vector<float>& in)
{
    // Prefilled with -1, which no index table holds, so a sample that process leaves alone can be
    // told apart.
    std::vector<float> out (in.size(), -1.0f);
    t.process (in.data(), out.data(), (int)in.size());
    return out;
}

/** Runs every case's input through the transform in one buffer and checks each output. */
void expectTransforms (corla::detail::SIMDTransform<float>& t, const std::vector<TransformCase>& cases)
{
    std::vector<float> in;
    for (const auto& c : cases)
        in.push_back (c.in);

    const auto out = run (t, in);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR (out[i], cases[i].expected, 1.0e-4f) << "x = " << cases[i].in;
}
} // namespace

TEST (TableTransformThreads, RoundPicksTheNearestEntryWithHalvesToEven)
{
    auto s = indexTable (5); // scale 4: x = k / 8 lands on halves
    corla::detail::SIMDTransformRound<float> t (*s, 1024);
    EXPECT_EQ (t.transformType(), 1);

    // With scale 4, 0.375 lands on 1.5 and goes to 2, 0.625 lands on 2.5 and also goes to 2, while
    // 0.126 lands on 0.504 and goes to 1. NaN reads entry 0.
    const std::vector<TransformCase> cases {
        { 0.0f, 0.0f },
        { 1.0f, 4.0f },
        { 0.5f, 2.0f },
        { 0.125f, 0.0f },
        { 0.375f, 2.0f },
        { 0.625f, 2.0f },
        { 0.875f, 4.0f }, // halves go to even
        { 0.126f, 1.0f },
        { 0.374f, 1.0f },
        { 0.99f, 4.0f },
        { -0.5f, 0.0f },
        { 2.0f, 4.0f },
        { kNaN, 0.0f },
        { kInf, 4.0f },
        { -kInf, 0.0f },
    };
    expectTransforms (t, cases);
}

TEST (TableTransformThreads, LinearInterpolatesAndUsesTheLastEntryAlone)
{
    auto s = indexTable (5);
    corla::detail::SIMDTransformLinear<float> t (*s, 1024);
    EXPECT_EQ (t.transformType(), 2);

    // 1.0 lands exactly on entry 4, which has no right neighbour to blend with; 0.2499999 sits
    // just below entry 1.
    const std::vector<TransformCase> cases {
        { 0.0f, 0.0f },
        { 0.5f, 2.0f },
        { 1.0f, 4.0f },
        { 0.3f, 1.2f },
        { 0.99f, 3.96f },
        { 0.2499999f, 0.9999996f },
        { -1.0f, 0.0f },
        { 3.0f, 4.0f },
        { kNaN, 0.0f },
        { kInf, 4.0f },
    };
    expectTransforms (t, cases);
}

TEST (TableTransformThreads, LongBuffersAreProcessedInChunks)
{
    constexpr size_t kSize = 1000;
    auto s = indexTable (kSize);

    for (int type : { 1, 2 })
    {
        auto t = corla::detail::makeTransform (type, *s, 7); // a chunk size that divides nothing here
        ASSERT_EQ (t->getBufferSize(), 7u);

        std::vector<float> in (1001);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = (float)i / (float)(in.size() - 1);

        const auto out = run (*t, in);
        for (size_t i = 0; i < in.size(); ++i)
        {
            // Because entry j holds j, the scaled position is itself the interpolated result. At i
            // = 500 it is 499.5, which nearbyint takes to the even 500 in the default rounding
            // mode, as the nearest-entry transform does.
            const float scaled = in[i] * (float)(kSize - 1);
            const float expected = type == 1 ? std::nearbyint (scaled) : scaled;
            EXPECT_NEAR (out[i], expected, 2.0e-3f) << "type " << type << ", i = " << i;
        }
    }
}

TEST (TableTransformThreads, OffWritesNothingAndBufferSizes)
{
    auto s = indexTable (5);

    auto off = corla::detail::makeTransform (0, *s, 64);
    EXPECT_EQ (off->transformType(), 0);
    EXPECT_EQ (off->getBufferSize(), 64u);
    // A type 0 transform ignores the new size, and its process leaves the output as it was.
    off->setBufferSize (8);
    EXPECT_EQ (off->getBufferSize(), 64u);
    EXPECT_EQ (run (*off, { 0.5f, 1.0f }), (std::vector<float> { -1.0f, -1.0f }));

    auto round = corla::detail::makeTransform (1, *s, 64);
    round->setBufferSize (0);
    EXPECT_EQ (round->getBufferSize(), 1u) << "an empty buffer would never advance";
    EXPECT_EQ (run (*round, { 0.0f, 0.5f, 1.0f }), (std::vector<float> { 0.0f, 2.0f, 4.0f }));

    EXPECT_EQ (corla::detail::makeTransform (9, *s, 16)->transformType(), 1) << "unknown kinds are nearest-entry";
    // data() of an empty vector may be null, so a count of 0 must not touch the pointers.
    EXPECT_EQ (run (*round, {}), std::vector<float> {});
}
