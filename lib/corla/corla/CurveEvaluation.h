#pragma once

#include "EditPoint.h"

#include <algorithm>
#include <cmath>

namespace corla::detail
{

/** Value of the quadratic Bezier segment from P through control (X, Y) to Q at abscissa x. */
template <typename T>
T evaluateQuadratic (T px, T py, T cx, T cy, T qx, T qy, T x) noexcept
{
    const T a = px - T (2) * cx + qx;
    const T b = cx - px;
    const T t = (a == T (0)) ? (x - px) / (T (2) * b)
                             : (std::sqrt (b * b - (px - x) * a) - b) / a;

    return (py - T (2) * cy + qy) * t * t + T (2) * t * (cy - py) + py;
}

/** Curve value at x: the segment whose right end is the first point right of x (in list order),
    extended to the left of the first point; at and beyond the last point, the last point's y.
    The caller holds the points mutex. Any non-finite intermediate (coincident x, relay points
    outside their box, non-finite coordinates) falls back to the segment's left y, and the
    result is kept in [0, 1], so a damaged curve can never push a caller out of range. */
template <typename T>
T evaluateCurve (const EditPoints<T>& points, T x) noexcept
{
    const auto safe = [] (T value, T fallback) noexcept {
        if (! std::isfinite (value))
            value = std::isfinite (fallback) ? fallback : T (0);

        return std::clamp (value, T (0), T (1));
    };

    const auto n = points.size();
    if (n < 2)
        return T (0);

    size_t i = 1;
    while (i < n && ! (x < points[i]->x))
        ++i;

    if (i == n)
        return safe (points[n - 1]->y, T (0));

    const auto& p = *points[i - 1];
    const auto& q = *points[i];
    const auto& c = *p.relay;

    if (p.x == q.x)
        return safe (p.y, T (0));

    T value;
    if (c.x == c.y)
    {
        value = p.y + (x - p.x) / (q.x - p.x) * (q.y - p.y);
    }
    else
    {
        const T cx = (q.x - p.x) * c.x + p.x;
        const T cy = (q.y - p.y) * c.y + p.y;
        value = evaluateQuadratic (p.x, p.y, cx, cy, q.x, q.y, x);
    }

    return safe (value, p.y);
}

} // namespace corla::detail
