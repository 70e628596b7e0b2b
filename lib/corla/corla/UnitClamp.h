#pragma once

namespace corla::detail
{

/** x limited to [0, 1]; NaN gives 0, so a table index computed from it stays inside the table. */
template <typename T>
constexpr T clampToUnit (T x) noexcept
{
    if (! (x > T (0)))
        return T (0);

    return x < T (1) ? x : T (1);
}

} // namespace corla::detail
