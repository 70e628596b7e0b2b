/*
 * Checks that sampleUp turns each input sample into a group of factor outputs, with the sample at
 * offset phase and zeros elsewhere, and returns the number of outputs.
 */
#include "VeskTestSupport.h"

#include <vesk/SampleUp.h>

#include <gtest/gtest.h>

TEST (VeskSampleUp, EachSampleLandsAtItsPhaseAmongZeros)
{
    struct Case
    {
        int factor, phase, expectedPhase;
    };
    // A phase outside 0 to factor - 1 is reset to 0, not wrapped: 7 with factor 4 gives 0, not 3.
    const Case cases[] { { 2, 0, 0 }, { 2, 1, 1 }, { 3, 2, 2 }, { 1, 0, 0 }, { 4, 7, 0 }, { 2, -1, 0 } };

    for (const auto& c : cases)
    {
        for (int len : vesk_test::kLengths)
        {
            SCOPED_TRACE ("factor " + std::to_string (c.factor) + " phase " + std::to_string (c.phase) + ", "
                          + vesk_test::lengthName (len));
            // Inputs start at 0.5, so a lost sample cannot pass for an inserted zero.
            const auto src = vesk_test::randomVector (len, 0.5f, 1, 71);
            std::vector<float> dst (static_cast<std::size_t> (len * c.factor) + 1, vesk_test::kGuard);
            int phase = c.phase;
            EXPECT_EQ (vesk::sig::sampleUp (src.data(), len, dst.data(), c.factor, phase), len * c.factor);
            EXPECT_EQ (phase, c.expectedPhase);

            for (int i = 0; i < len * c.factor; ++i)
                EXPECT_EQ (dst[i], i % c.factor == c.expectedPhase ? src[i / c.factor] : 0.0f) << i;
            EXPECT_EQ (dst.back(), vesk_test::kGuard);
        }
    }

    float src[2] { 1, 2 }, dst[2] { 5, 5 };
    int phase = 0;
    // A zero factor or negative length must write nothing.
    EXPECT_EQ (vesk::sig::sampleUp (src, 2, dst, 0, phase), 0);
    EXPECT_EQ (vesk::sig::sampleUp (src, -1, dst, 2, phase), 0);
    EXPECT_EQ (dst[0], 5.0f);
}
