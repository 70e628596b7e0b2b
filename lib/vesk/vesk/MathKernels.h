#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

// Series kernels for e^x and ln x in double precision, free of the C library's
// platform-dependent rounding so every build computes the same bits.
namespace vesk::math::detail
{

/** Number of Maclaurin terms (powers 0 to 169) the kernels sum. */
inline constexpr std::size_t kSeriesTerms = 170;

/** Entry n holds 1 / n!, for n = 0 to 169. */
template <typename T>
struct inverse_factorial_table
{
    static_assert (std::is_floating_point_v<T>, "the table holds floating-point reciprocals");

    static constexpr std::array<T, kSeriesTerms> make() noexcept
    {
        std::array<T, kSeriesTerms> table {};
        table[0] = T (1);

        for (std::size_t n = 1; n < kSeriesTerms; ++n)
            table[n] = table[n - 1] / T (n);

        return table;
    }

    static constexpr std::array<T, kSeriesTerms> values = make();
};

/** Sum of x^n / n! for n = i to last, given p = x^i; two terms per step. */
constexpr double exp_impl1 (double x, double p, std::size_t i, std::size_t last) noexcept
{
    const auto& table = inverse_factorial_table<double>::values;

    if (i == last)
        return p * table[i];

    if (i + 1 == last)
        return p * table[i] + p * x * table[i + 1];

    return p * table[i] + p * x * table[i + 1] + exp_impl1 (x, p * x * x, i + 2, last);
}

/** |x| up to which exp_impl sums the series directly; the sum is exact to a few ulps there. */
inline constexpr double kExpSeriesLimit = 8.0;

/** Below this e^x is 0 in double precision, above kExpOverflow it is +infinity. */
inline constexpr double kExpUnderflow = -745.2;
inline constexpr double kExpOverflow = 709.8;

/** e^x. Domain of the plain series: |x| <= kExpSeriesLimit. Further out a positive argument is
    halved into that domain and the result squared back, a negative one is taken as 1 / e^-x, and
    the result is clamped to 0 below kExpUnderflow and to +infinity above kExpOverflow, so no
    argument but NaN gives NaN. */
inline double exp_impl (double x) noexcept
{
    if (std::isnan (x))
        return x;

    if (x <= kExpUnderflow)
        return 0.0;

    if (x >= kExpOverflow)
        return std::numeric_limits<double>::infinity();

    if (x == 0.0)
        return 1.0;

    if (x == 1.0)
        return 2.718281828459045;

    // The alternating series loses digits for large negative x; the reciprocal does not.
    if (x < -kExpSeriesLimit)
        return 1.0 / exp_impl (-x);

    int halvings = 0;

    while (x > kExpSeriesLimit)
    {
        x *= 0.5;
        ++halvings;
    }

    const auto x2 = x * x;
    auto result = 1.0 + x + x2 / 2.0 + x2 * x / 6.0 + exp_impl1 (x, x2 * x2, 4, kSeriesTerms - 1);

    for (int i = 0; i < halvings; ++i)
        result *= result;

    return result;
}

/** Sum of (-1)^(k+1) u^k / k for k = n to last, given p = u^n; two terms per step. */
constexpr double log_impl_3 (double u, double p, std::size_t n, std::size_t last) noexcept
{
    const auto sign = (n % 2 == 1) ? 1.0 : -1.0;
    const auto first = sign * p / double (n);

    if (n == last)
        return first;

    const auto second = -sign * p * u / double (n + 1);

    if (n + 1 == last)
        return first + second;

    return first + second + log_impl_3 (u, p * u * u, n + 2, last);
}

/** sqrt(x) for finite x > 0 by Heron's iteration from an estimate taken from the bits of x
    (never below the root), repeated while the value decreases. */
inline double sqrt_impl (double x) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &x, sizeof (bits));
    bits = (bits >> 1) + 0x1ff8000000000000ull;

    double r = 0.0;
    std::memcpy (&r, &bits, sizeof (r));

    for (;;)
    {
        const auto next = (r + x / r) / 2.0;

        if (! (next < r))
            return r;

        r = next;
    }
}

inline constexpr double kSqrt2 = 1.4142135623730951;

/** ln(1 + u) by the Mercator series up to u^169; meant for |u| <= sqrt(2) - 1. */
constexpr double log_series (double u) noexcept
{
    const auto u2 = u * u;
    const auto u3 = u2 * u;
    return u - u2 / 2.0 + u3 / 3.0 - u2 * u2 / 4.0 + u3 * u2 / 5.0 + log_impl_3 (u, u3 * u3, 6, kSeriesTerms - 1);
}

/** ln x. Finite x > 0; 0 gives -infinity, +infinity gives +infinity, negative or NaN gives NaN. */
inline double log_impl_1 (double x) noexcept
{
    if (std::isnan (x) || x < 0.0)
        return std::numeric_limits<double>::quiet_NaN();

    if (x == 0.0)
        return -std::numeric_limits<double>::infinity();

    if (std::isinf (x))
        return x;

    // The series converges too slowly near u = -1; ln x = -ln(1 / x) keeps it away.
    if (x < 1.0 / kSqrt2)
        return -log_impl_1 (1.0 / x);

    if (x <= kSqrt2)
        return log_series (x - 1.0);

    const auto s = sqrt_impl (x);

    if (s <= kSqrt2)
        return 2.0 * log_series (s - 1.0);

    return 4.0 * log_impl_1 (sqrt_impl (s));
}

} // namespace vesk::math::detail
