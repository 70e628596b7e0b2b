/*
 * Compares vesk's double-precision exp, log and square root kernels and its inverse factorial
 * table with the standard library. Ordinary arguments get a tolerance, while zeros, infinities and
 * clamped results must match exactly.
 */
#include <vesk/MathKernels.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace detail = vesk::math::detail;

TEST (MathKernels, InverseFactorialTable)
{
    const auto& table = detail::inverse_factorial_table<double>::values;
    // Entry n holds 1/n!, so the indices run from 0 to 169.
    ASSERT_EQ (table.size(), 170u);

    for (std::size_t n = 0; n < table.size(); ++n)
    {
        // ln(1/n!) = -lgamma(n + 1), compared in the log domain since 1/169! is about 2e-305.
        const auto expected = -std::lgamma (static_cast<double> (n) + 1.0);
        EXPECT_NEAR (std::log (table[n]), expected, 1e-12 * std::max (1.0, std::abs (expected))) << "n = " << n;
    }
}

TEST (MathKernels, ExpMatchesTheLibraryOverTheSeriesDomain)
{
    // The step is 1/16, exact in binary, so x reaches 8.0 without drift. The tolerance is absolute
    // for negative x and relative for positive x.
    for (double x = -8.0; x <= 8.0; x += 0.0625)
        EXPECT_NEAR (detail::exp_impl (x), std::exp (x), 1e-13 * std::max (1.0, std::exp (x))) << "x = " << x;
}

TEST (MathKernels, ExpOutsideTheSeriesDomain)
{
    // A ratio is compared because exp(-700) is about 1e-304, which any absolute tolerance would
    // accept as zero.
    for (const double x : { -700.0, -300.0, -40.0, -9.0, 9.0, 40.0, 300.0, 700.0 })
        EXPECT_NEAR (detail::exp_impl (x) / std::exp (x), 1.0, 1e-12) << "x = " << x;
}

TEST (MathKernels, ExpSpecialValuesAndClamping)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE (std::isnan (detail::exp_impl (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ (detail::exp_impl (-inf), 0.0);
    EXPECT_EQ (detail::exp_impl (inf), inf);
    EXPECT_EQ (detail::exp_impl (0.0), 1.0);
    EXPECT_EQ (detail::exp_impl (1.0), 2.718281828459045);

    // Large arguments clamp instead of summing overflowing powers into NaN.
    for (const double x : { -1e300, -1e6, -5000.0, -746.0 })
        EXPECT_EQ (detail::exp_impl (x), 0.0) << "x = " << x;

    // The largest double is about exp(709.78), so 710 already overflows.
    for (const double x : { 710.0, 5000.0, 1e300 })
        EXPECT_EQ (detail::exp_impl (x), inf) << "x = " << x;
}

TEST (MathKernels, LogMatchesTheLibrary)
{
    for (const double x : { 1e-300, 1e-6, 0.1, 0.5, 0.70710678, 0.9, 1.0, 1.2, 1.4142135623730951, 2.0, 3.0, 10.0, 1e6, 1e300 })
        EXPECT_NEAR (detail::log_impl_1 (x), std::log (x), 1e-13 * std::max (1.0, std::abs (std::log (x)))) << "x = " << x;

    EXPECT_TRUE (std::isnan (detail::log_impl_1 (-1.0)));
    EXPECT_TRUE (std::isnan (detail::log_impl_1 (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ (detail::log_impl_1 (0.0), -std::numeric_limits<double>::infinity());
}

TEST (MathKernels, SquareRoot)
{
    // At x = 1 this accepts an error of one unit in the last place above 1, 2.2e-16, but not two.
    for (const double x : { 1e-10, 0.25, 1.0, 2.0, 3.0, 1.4142135623730951, 1e10, 1e300 })
        EXPECT_NEAR (detail::sqrt_impl (x), std::sqrt (x), 4e-16 * std::sqrt (x)) << "x = " << x;
}
