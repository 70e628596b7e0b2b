#pragma once

#include <corla/EditPoint.h>
#include <corla/PointsData.h>

#include <chrono>
#include <thread>
#include <vector>

namespace corla_test
{

/** One point of a test curve with its relay point (relative to the segment's box). */
struct TestPoint
{
    float x, y, rx = 0.5f, ry = 0.5f;
};

inline corla::PointsData makePoints (const std::vector<TestPoint>& points)
{
    corla::PointsData data;
    for (const auto& p : points)
    {
        corla::PointsData::Edit e;
        e.x = p.x;
        e.y = p.y;
        e.rx = p.rx;
        e.ry = p.ry;
        data.edits.push_back (e);
    }
    return data;
}

inline corla::detail::EditPoints<float> makeLivePoints (const std::vector<TestPoint>& points)
{
    corla::detail::EditPoints<float> live;
    for (const auto& p : points)
    {
        auto point = std::make_unique<corla::detail::EditPoint<float>>();
        point->x = p.x;
        point->y = p.y;
        point->relay->x = p.rx;
        point->relay->y = p.ry;
        live.push_back (std::move (point));
    }
    return live;
}

/** Spins until condition() holds; false only if it never does within a generous safety bound,
    which is a hang guard and not a timing assumption. */
template <typename Condition>
bool waitUntil (Condition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;

        std::this_thread::yield();
    }
    return true;
}

} // namespace corla_test
