/*
 * Checks the curve evaluation in two ways: against hand-worked values, including broken points and
 * inputs, and against an independent numerical solution across a whole curve. Both tests turn
 * plain test points into live ones with makeLivePoints and then call evaluateCurve. The expected
 * results fix the rules: a segment is found by list order, a value that cannot be computed falls
 * back to a finite one, and results stay within 0..1.
 */
#include "CurveTestSupport.h"

#include <corla/CurveEvaluation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using corla_test::TestPoint;

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct CurveCase
{
    std::string name;
    std::vector<TestPoint> points;
    float x;
    float expected;
};

/** Quadratic Bezier value found by bisection on the curve parameter, in double precision:
    an evaluation independent of the closed form under test. */
double referenceSegment (const TestPoint& p, const TestPoint& q, double x)
{
    // With equal relay coordinates the control point lies on the chord, so the Bezier is the
    // straight line itself.
    if (p.rx == p.ry)
        return p.y + (x - p.x) / (q.x - p.x) * (q.y - p.y);

    // The relay is relative to the segment's box. From (0.3, 0.2) to (0.55, 0.6) with relay (0.7,
    // 0.2), the control point is (0.475, 0.28). A falling segment has a negative height, and the
    // same formula holds.
    const double cx = p.x + (q.x - p.x) * (double)p.rx;
    const double cy = p.y + (q.y - p.y) * (double)p.ry;
    const auto bezier = [] (double a, double c, double b, double t) {
        return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * c + t * t * b;
    };

    // Bisection needs x to rise with t, which holds when the left x is below the right x and rx
    // lies in 0..1. Sixty halvings narrow t down to the limit of double precision.
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 60; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (bezier (p.x, cx, q.x, mid) < x ? lo : hi) = mid;
    }
    return bezier (p.y, cy, q.y, 0.5 * (lo + hi));
}
} // namespace

TEST (CurveEvaluation, WorkedCases)
{
    const std::vector<TestPoint> flat { { 0.0f, 0.5f }, { 1.0f, 0.5f } };
    // At 0.75 the first listed point to the right is the one at 1.0, so the segment starts at the
    // first point: 0.2 + 0.75 * 0.6 = 0.65. The point at 0.5 is never looked at.
    const std::vector<TestPoint> unsorted { { 0.0f, 0.2f }, { 1.0f, 0.8f }, { 0.5f, 0.4f } };

    // For relay (0.25, 0.75) at 0.5, x(t) = 0.5t + 0.5t² gives t = 0.618034, and y = 1.5t - 0.5t²
    // = 0.736068. At x = -1 the same equation has no real root, hence the fallback. With relay
    // (0.5, 3.0) t is 0.5 and y would be 1.75, so the result is limited to 1.
    const std::vector<CurveCase> cases {
        { "default curve at 0", flat, 0.0f, 0.5f },
        { "default curve at 0.37", flat, 0.37f, 0.5f },
        { "default curve just below 1", flat, 0.9999f, 0.5f },
        { "default curve at its last point holds its y", flat, 1.0f, 0.5f },
        { "beyond the last point holds its y", { { 0.0f, 0.1f }, { 0.6f, 0.3f } }, 0.9f, 0.3f },
        { "quadratic (0.25, 0.75) at 0.5", { { 0.0f, 0.0f, 0.25f, 0.75f }, { 1.0f, 1.0f } }, 0.5f, 0.7360680f },
        { "equal relay coordinates are straight", { { 0.0f, 0.0f, 0.25f, 0.25f }, { 1.0f, 1.0f } }, 0.3f, 0.3f },
        { "quadratic with a = 0 gives t = x", { { 0.0f, 0.0f, 0.5f, 0.6f }, { 1.0f, 1.0f } }, 0.5f, 0.55f },
        { "straight falling segment", { { 0.0f, 0.9f }, { 0.5f, 0.1f }, { 1.0f, 0.1f } }, 0.25f, 0.5f },
        { "second segment is found", { { 0.0f, 0.9f }, { 0.5f, 0.1f }, { 1.0f, 0.3f } }, 0.75f, 0.2f },
        { "no points", {}, 0.5f, 0.0f },
        { "one point", { { 0.5f, 0.3f } }, 0.5f, 0.0f },
        { "unsorted: the first point right of x in list order", unsorted, 0.75f, 0.65f },
        { "unsorted: nothing right of x holds the last listed y", unsorted, 1.0f, 0.4f },
        { "equal x straight segment holds the left y", { { 0.5f, 0.3f }, { 0.5f, 0.9f }, { 1.0f, 0.1f } }, 0.2f, 0.3f },
        { "equal x quadratic segment holds the left y", { { 0.5f, 0.3f, 0.2f, 0.7f }, { 0.5f, 0.9f }, { 1.0f, 0.1f } }, 0.2f, 0.3f },
        { "square root of a negative number falls back to the left y", { { 0.0f, 0.2f, 0.25f, 0.75f }, { 1.0f, 1.0f } }, -1.0f, 0.2f },
        { "NaN point x is never right of x", { { 0.0f, 0.5f }, { kNaN, 0.7f } }, 0.3f, 0.7f },
        { "NaN left y gives 0", { { 0.0f, kNaN }, { 1.0f, 0.5f } }, 0.5f, 0.0f },
        { "infinite right x is straight and finite", { { 0.0f, 0.2f }, { kInf, 0.8f } }, 0.5f, 0.2f },
        { "infinite relay falls back to the left y", { { 0.0f, 0.2f, kInf, 0.1f }, { 1.0f, 0.8f } }, 0.5f, 0.2f },
        { "NaN input holds the last y", flat, kNaN, 0.5f },
        { "extrapolation below the first point stays in range", { { 0.5f, 0.2f }, { 1.0f, 0.9f } }, 0.0f, 0.0f },
        { "relay outside its box stays in range", { { 0.0f, 0.0f, 0.5f, 3.0f }, { 1.0f, 1.0f } }, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto live = corla_test::makeLivePoints (c.points);
        const float value = corla::detail::evaluateCurve (live, c.x);
        // Checked apart from the value, so a NaN or infinity is reported as such.
        EXPECT_TRUE (std::isfinite (value)) << c.name;
        EXPECT_NEAR (value, c.expected, 2.0e-6f) << c.name;
    }
}

TEST (CurveEvaluation, QuadraticSegmentsMatchBisectionReference)
{
    // Rising and falling segments, control points on every side of the diagonal.
    const std::vector<TestPoint> points {
        { 0.0f, 0.8f, 0.1f, 0.9f },
        { 0.3f, 0.2f, 0.7f, 0.2f },
        { 0.55f, 0.6f, 0.5f, 0.5f },
        { 0.7f, 0.1f, 0.95f, 0.05f },
        { 1.0f, 0.9f }
    };
    const auto live = corla_test::makeLivePoints (points);

    // The largest x is 1999 / 2000 = 0.9995, so the search below always meets the last point at
    // 1.0 and cannot run off the list.
    constexpr int kSteps = 2000;
    for (int k = 0; k < kSteps; ++k)
    {
        const float x = (float)k / (float)kSteps;
        size_t i = 1;
        // An x equal to a point's own x belongs to the segment on its right: x = 0.3 moves on to i
        // = 2. Both sides must choose alike, or the comparison would use different segments.
        while (! (x < points[i].x))
            ++i;

        const double expected = referenceSegment (points[i - 1], points[i], x);
        EXPECT_NEAR (corla::detail::evaluateCurve (live, x), expected, 2.0e-5) << "x = " << x;
    }
}
