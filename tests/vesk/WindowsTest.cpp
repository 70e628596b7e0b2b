/*
 * Checks the Hamming and Hann windows against the cosine formula on random data, then checks Hann
 * on a constant signal whose ends and middle have known weights. The windows multiply the data in
 * place, so a copy of the input is kept to compute the expected values.
 */
#include "VeskTestSupport.h"

#include <vesk/Windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

TEST (VeskWindows, HammingAndHannMatchCosineDefinition)
{
    struct Case
    {
        const char* name;
        std::function<void (float*, int)> window;
        double a;
    };
    const Case cases[] {
        { "Hamming", vesk::sig::winHammingInPlace, 0.54 },
        { "Hann", vesk::sig::winHannInPlace, 0.5 },
    };

    for (const auto& c : cases)
    {
        for (int len : vesk_test::kLengths)
        {
            SCOPED_TRACE (std::string (c.name) + ", " + vesk_test::lengthName (len));
            auto v = vesk_test::randomVector (len, -2, 2, 51);
            const auto v0 = v;
            c.window (v.data(), len);

            for (int n = 0; n < len; ++n)
            {
                // A length of 1 would divide by zero, so its weight is taken as 1. Otherwise the
                // ends weigh 2a - 1: 0.08 for Hamming, 0 for Hann.
                const double w = len == 1 ? 1.0 : c.a - (1 - c.a) * std::cos (6.283185307179586 * n / (len - 1));
                EXPECT_NEAR (v[n], v0[n] * w, 1e-6);
            }
            // Symmetric, with the smallest weight at both ends.
            if (len >= 2)
            {
                EXPECT_FLOAT_EQ (v[0] / v0[0], v[len - 1] / v0[len - 1]);
            }
            EXPECT_EQ (v[static_cast<std::size_t> (len)], v0[static_cast<std::size_t> (len)]);
        }
    }

    std::vector<float> ones (1001, 1.0f);
    vesk::sig::winHannInPlace (ones.data(), 1001);
    EXPECT_EQ (ones[0], 0.0f);
    // Index 500 of 1001 is the exact centre, where the cosine is -1 and the weight 0.5 + 0.5 = 1.
    EXPECT_FLOAT_EQ (ones[500], 1.0f);
    EXPECT_NEAR (ones[1000], 0.0f, 1e-7f);
}
