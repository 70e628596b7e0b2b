/*
 * Pins down how parameter values become text, how a slider position maps to a ratio, and what an
 * inverted range turns into. The text cases sit in one table whose rows pick their formatter by
 * name through functionNamed().
 */
#include "Config.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct TextCase
{
    const char* function;
    float value;
    const char* expected;
};

// Names other than the three tested here give the decibel formatter, so a new formatter needs a
// branch as well as table rows.
ParameterStringFunction functionNamed (const std::string& name)
{
    if (name == "quality")
        return Config::StrFunc::qualityFunc();
    if (name == "int")
        return Config::StrFunc::intFunc();
    if (name == "percent")
        return Config::StrFunc::percentFunc();
    return Config::StrFunc::decibelFunc();
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST (ParameterTexts, MatchTheTable)
{
    // Quality, int and percent cut off fractions instead of rounding: quality 2.7 reads as 2, and
    // -0.5 as 0. Percent 0.53 is a ratio of 1.06, which in float falls just below 106 and shows
    // 105%. NaN, infinities and values beyond int, such as 3.0e9, need their own result because
    // converting them to int is undefined. Decibels do round, to one decimal, and keep the sign of
    // -0.04.
    const TextCase cases[] = {
        { "quality", 0.0f, "Very Low" },
        { "quality", 1.0f, "Low" },
        { "quality", 2.7f, "Middle" },
        { "quality", 3.0f, "High" },
        { "quality", 4.0f, "Very High" },
        { "quality", 5.9f, "Ultimate" },
        { "quality", 6.0f, "42" },
        { "quality", -0.5f, "Very Low" },
        { "quality", -1.0f, "42" },
        { "quality", kNaN, "42" },
        { "quality", kInf, "42" },
        { "quality", 1.0e12f, "42" },
        { "int", 199.9f, "199" },
        { "int", -0.5f, "0" },
        { "int", 10.9f, "10" },
        { "int", kNaN, "0" },
        { "int", -kInf, "0" },
        { "int", 3.0e9f, "0" },
        { "percent", 0.0f, "50%" },
        { "percent", 0.5f, "100%" },
        { "percent", 1.0f, "200%" },
        { "percent", 0.53f, "105%" },
        { "percent", 0.42f, "91%" },
        { "percent", 0.03f, "52%" },
        { "percent", kNaN, "0%" },
        { "percent", 1.0e30f, "0%" },
        { "decibel", -30.0f, "-30.0dB" },
        { "decibel", 0.0f, "0.0dB" },
        { "decibel", -0.04f, "-0.0dB" },
        { "decibel", 12.25f, "12.2dB" },
        { "decibel", 29.96f, "30.0dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (functionNamed (c.function) (c.value, 0), juce::String (c.expected))
            << c.function << "(" << c.value << ")";
}

TEST (ParameterTexts, NonFiniteDecibelsAreWrittenAsTheStreamWritesThem)
{
    // The spelling of NaN differs between platforms, so just the suffix is checked.
    EXPECT_TRUE (Config::StrFunc::decibelFunc() (kNaN, 0).endsWith ("dB"));
    EXPECT_TRUE (Config::StrFunc::decibelFunc() (kInf, 0).containsIgnoreCase ("inf"));
}

TEST (RatioMapping, IsContinuousAndSpansHalfToDouble)
{
    // The points fit two straight lines: 0.5 + p up to the middle and 2p above it, so 0.25 gives
    // 0.75 and 0.75 gives 1.5.
    EXPECT_FLOAT_EQ (Config::ratio (0.0f), 0.5f);
    EXPECT_FLOAT_EQ (Config::ratio (0.25f), 0.75f);
    EXPECT_FLOAT_EQ (Config::ratio (0.5f), 1.0f);
    EXPECT_FLOAT_EQ (Config::ratio (0.75f), 1.5f);
    EXPECT_FLOAT_EQ (Config::ratio (1.0f), 2.0f);
    // Just left of the joint the ratio is about 0.9999, well within the tolerance of 1.0.
    EXPECT_NEAR (Config::ratio (0.4999f), Config::ratio (0.5f), 1.0e-3f);
}

TEST (ParameterTable, InvertedRangeCollapsesToItsStart)
{
    // The end, 1, lies below the start, 5. The two are not swapped; the end is raised to 5.
    const ParameterConfig<float> inverted { "x", "X", 3.0f, { 5.0f, 1.0f }, Config::StrFunc::intFunc() };
    const auto parameter = inverted.makeParameter();
    EXPECT_FLOAT_EQ (parameter->range.start, 5.0f);
    EXPECT_FLOAT_EQ (parameter->range.end, 5.0f);
}
