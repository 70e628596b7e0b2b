/*
 * Checks vesk's conversions from float to int32 and to bytes, and from int32 back to float. Two
 * case tables pin down ties, saturation and non-finite input, while a further test compares random
 * vectors of each length in kLengths with scalar code. Prefilled elements after the output reveal
 * writes past the end.
 */
#include "VeskTestSupport.h"

#include <vesk/Convert.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

using vesk::sig::RoundMode;
using vesk_test::kLengths;

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct IntCase
{
    float in;
    RoundMode mode;
    // The input is divided by 2^scaleFactor before rounding, so a negative factor multiplies: 3.0
    // with -2 becomes 3 * 4 = 12.
    int scaleFactor;
    std::int32_t expected;
};

// In nearest mode ties go to the even integer, so 2.5 gives 2 and 3.5 gives 4. 2147483648.0f is
// 2^31, one more than INT32_MAX, and must saturate, while -2^31 fits exactly. NaN converts to 0.
const IntCase kInt32Cases[] {
    { 2.5f, RoundMode::nearest, 0, 2 },
    { 3.5f, RoundMode::nearest, 0, 4 },
    { -2.5f, RoundMode::nearest, 0, -2 },
    { -3.5f, RoundMode::nearest, 0, -4 },
    { 0.5f, RoundMode::nearest, 0, 0 },
    { 2.7f, RoundMode::towardZero, 0, 2 },
    { -2.7f, RoundMode::towardZero, 0, -2 },
    { 2.999f, RoundMode::towardZero, 0, 2 },
    { 5.0f, RoundMode::nearest, 1, 2 },     // 2.5 -> 2
    { 3.0f, RoundMode::towardZero, -2, 12 },
    { 3e9f, RoundMode::nearest, 0, INT32_MAX },
    { -3e9f, RoundMode::towardZero, 0, INT32_MIN },
    { 2147483648.0f, RoundMode::towardZero, 0, INT32_MAX },
    { -2147483648.0f, RoundMode::nearest, 0, INT32_MIN },
    { kInf, RoundMode::nearest, 0, INT32_MAX },
    { -kInf, RoundMode::towardZero, 0, INT32_MIN },
    { kNaN, RoundMode::nearest, 0, 0 },
    { kNaN, RoundMode::towardZero, 0, 0 },
};

struct ByteCase
{
    float in;
    RoundMode mode;
    std::uint8_t expected;
};

// 253.5 and 254.5 both become 254 because ties go to even. 255.9 reaches 255 by truncation alone,
// whereas 300 has to be clamped.
const ByteCase kByteCases[] {
    { 0.0f, RoundMode::towardZero, 0 },
    { 1.0f, RoundMode::towardZero, 1 },
    { 0.99f, RoundMode::towardZero, 0 },
    { 254.5f, RoundMode::nearest, 254 },
    { 253.5f, RoundMode::nearest, 254 },
    { 255.9f, RoundMode::towardZero, 255 },
    { 300.0f, RoundMode::nearest, 255 },
    { -1.0f, RoundMode::towardZero, 0 },
    { -0.7f, RoundMode::nearest, 0 },
    { kInf, RoundMode::nearest, 255 },
    { -kInf, RoundMode::nearest, 0 },
    { kNaN, RoundMode::towardZero, 0 },
};
} // namespace

TEST (VeskConvert, Int32TiesSaturationAndNaN)
{
    // Every case both in the vector body (slot 2 of 4) and in the scalar tail (length 1).
    for (const auto& c : kInt32Cases)
    {
        const float in[4] { 0.0f, 1.0f, c.in, -1.0f };
        std::int32_t out[4] {};
        vesk::sig::convertToInt32 (in, out, 4, c.mode, c.scaleFactor);
        EXPECT_EQ (out[2], c.expected) << c.in << " mode " << int (c.mode) << " scale " << c.scaleFactor;
        // Starting at in + 2 makes the tested value the sole element of the call.
        vesk::sig::convertToInt32 (in + 2, out, 1, c.mode, c.scaleFactor);
        EXPECT_EQ (out[0], c.expected) << c.in << " (tail)";
    }
}

TEST (VeskConvert, BytesTiesSaturationAndNaN)
{
    for (const auto& c : kByteCases)
    {
        // The value sits in slot 2, within the first four elements, and in slot 4, the one left
        // over after them. The 77 lies one past the converted length and must survive.
        const float in[5] { 0.0f, 1.0f, c.in, 2.0f, c.in };
        std::uint8_t out[6] { 9, 9, 9, 9, 9, 77 };
        vesk::sig::convertToUInt8 (in, out, 5, c.mode, 0);
        EXPECT_EQ (out[2], c.expected) << c.in;
        EXPECT_EQ (out[4], c.expected) << c.in << " (tail)";
        EXPECT_EQ (out[5], 77) << "wrote past the end";
    }
}

TEST (VeskConvert, TablesAgainstScalarReference)
{
    for (int len : kLengths)
    {
        SCOPED_TRACE (vesk_test::lengthName (len));
        // The range goes beyond both ends of a byte but stays far inside int32, so the plain casts
        // in the reference below are well defined.
        const auto in = vesk_test::randomVector (len, -300, 300, 21);
        std::vector<std::int32_t> nearest (in.size(), -7), zero (in.size(), -7);
        std::vector<std::uint8_t> bytes (in.size(), 7);
        std::vector<float> back (in.size(), vesk_test::kGuard);

        vesk::sig::convertToInt32 (in.data(), nearest.data(), len, RoundMode::nearest, 0);
        vesk::sig::convertToInt32 (in.data(), zero.data(), len, RoundMode::towardZero, 0);
        vesk::sig::convertToUInt8 (in.data(), bytes.data(), len, RoundMode::towardZero, 0);
        // This reads the truncated integers made above, not the original floats, so the expected
        // result is trunc(in).
        vesk::sig::convertToFloat (zero.data(), back.data(), len);

        // std::nearbyint follows the current rounding mode, so the reference for nearest holds
        // only while that mode is to-nearest.
        ASSERT_EQ (std::fegetround(), FE_TONEAREST);
        for (int i = 0; i < len; ++i)
        {
            EXPECT_EQ (nearest[i], static_cast<std::int32_t> (std::nearbyint (in[i])));
            EXPECT_EQ (zero[i], static_cast<std::int32_t> (in[i]));
            EXPECT_EQ (bytes[i], static_cast<std::uint8_t> (std::clamp (std::trunc (in[i]), 0.0f, 255.0f)));
            // An input such as -0.4 truncates to -0.0 here but comes back from the integer as 0.0;
            // the two compare equal.
            EXPECT_EQ (back[i], std::trunc (in[i]));
        }
        EXPECT_EQ (nearest[static_cast<std::size_t> (len)], -7);
        EXPECT_EQ (bytes[static_cast<std::size_t> (len)], 7);
        EXPECT_EQ (back[static_cast<std::size_t> (len)], vesk_test::kGuard);
    }
}

TEST (VeskConvert, Int32ToFloatRoundsLargeValuesToNearest)
{
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the tie goes to
    // the even 16777216. INT32_MAX has no float of its own either and rounds up to 2^31.
    const std::int32_t in[] { INT32_MAX, INT32_MIN, 16777217, -16777217, 0 };
    float out[5];
    vesk::sig::convertToFloat (in, out, 5);
    EXPECT_EQ (out[0], 2147483648.0f);
    EXPECT_EQ (out[1], -2147483648.0f);
    EXPECT_EQ (out[2], 16777216.0f);
    EXPECT_EQ (out[3], -16777216.0f);
    EXPECT_EQ (out[4], 0.0f);
}
