#pragma once

#include "EditPoint.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace corla::detail
{

/** A point or a relay point the editor acts on; at most one of the two pointers is set.
    The fields it reaches are guarded by the curve's points mutex. */
template <typename T>
struct EditTarget
{
    EditPoint<T>* point = nullptr;
    RelayPoint<T>* relay = nullptr;

    [[nodiscard]] bool isSet() const noexcept { return point != nullptr || relay != nullptr; }
    [[nodiscard]] std::uint8_t& highlighted() const noexcept { return point != nullptr ? point->highlighted : relay->highlighted; }
    [[nodiscard]] bool xMovable() const noexcept { return point != nullptr ? point->xMovable : relay->xMovable; }
    [[nodiscard]] bool yMovable() const noexcept { return point != nullptr ? point->yMovable : relay->yMovable; }
    [[nodiscard]] T& x() const noexcept { return point != nullptr ? point->x : relay->x; }
    [[nodiscard]] T& y() const noexcept { return point != nullptr ? point->y : relay->y; }

    /** Whether this is point j itself (isMain true) or point j's relay point (isMain false). */
    [[nodiscard]] bool matches (const EditPoint<T>& p, bool& isMain) const noexcept
    {
        if (point == &p)
        {
            isMain = true;
            return true;
        }
        if (relay == p.relay.get())
        {
            isMain = false;
            return true;
        }
        return false;
    }
};

/** The outcome of a hit test: the target, the screen box a drag of it is normalised against,
    and the index of the point (or of the point that owns the relay point). */
template <typename T>
struct SearchResult
{
    EditTarget<T> target;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool isMain = false;
    int index = 0;
};

/** The candidate nearest to position (unit-square coordinates), in the order point 0, then for
    each j >= 1 point j followed by the relay point of point j - 1; the earlier wins a tie.
    A hit only when strictly nearer than radius. The caller holds the points mutex. */
template <typename T>
SearchResult<T> SearchPoint (const EditPoints<T>& points, const juce::Point<float>& position,
                             const juce::Rectangle<int>& area, float radius, bool mainOnly)
{
    SearchResult<T> result;
    if (points.empty())
        return result;

    const auto distance = [&position] (T x, T y) {
        return std::hypot (static_cast<float> (x) - position.x, static_cast<float> (y) - position.y);
    };

    float best = distance (points[0]->x, points[0]->y);
    EditTarget<T> target { points[0].get(), nullptr };
    bool isMain = true;
    int index = 0;

    for (std::size_t j = 1; j < points.size(); ++j)
    {
        const auto& p = *points[j];
        if (const float d = distance (p.x, p.y); d < best)
        {
            best = d;
            target = { points[j].get(), nullptr };
            isMain = true;
            index = static_cast<int> (j);
        }

        if (mainOnly)
            continue;

        const auto& owner = *points[j - 1];
        const auto& r = *owner.relay;
        const T rx = owner.x + (p.x - owner.x) * r.x;
        const T ry = owner.y + (p.y - owner.y) * r.y;
        if (const float d = distance (rx, ry); d < best)
        {
            best = d;
            target = { nullptr, owner.relay.get() };
            isMain = false;
            index = static_cast<int> (j) - 1;
        }
    }

    if (! (best < radius))
        return result;

    const auto a = area.toFloat();
    result.target = target;
    result.isMain = isMain;
    result.index = index;

    if (isMain)
    {
        result.minX = a.getX();
        result.minY = a.getY();
        result.maxX = a.getRight();
        result.maxY = a.getBottom();
    }
    else
    {
        const auto& from = *points[static_cast<std::size_t> (index)];
        const auto& to = *points[static_cast<std::size_t> (index) + 1];
        result.minX = a.getX() + a.getWidth() * static_cast<float> (from.x);
        result.minY = a.getY() + a.getHeight() * static_cast<float> (from.y);
        result.maxX = a.getX() + a.getWidth() * static_cast<float> (to.x);
        result.maxY = a.getY() + a.getHeight() * static_cast<float> (to.y);
    }

    return result;
}

/** Puts back the one point an edit displaced, keeping ascending x; equal x never swap.
    The caller holds the points mutex. */
template <typename T>
void restoreOrder (EditPoints<T>& points)
{
    const std::size_t n = points.size();
    std::size_t pair = 0;
    while (pair + 1 < n && ! (points[pair]->x > points[pair + 1]->x))
        ++pair;

    if (pair + 1 >= n)
        return;

    // The right element of the pair moves towards the front while its left neighbour is greater...
    for (std::size_t k = pair + 1; k > 0 && points[k - 1]->x > points[k]->x; --k)
        std::swap (points[k - 1], points[k]);

    // ...then the element now at the pair's right position moves towards the end.
    for (std::size_t k = pair + 1; k + 1 < n && points[k]->x > points[k + 1]->x; ++k)
        std::swap (points[k], points[k + 1]);
}

/** Table entries, margins included, that the segments from point first to point last cover
    (indices clamped to the points, entries to the table); none for an empty curve. */
template <typename T>
std::optional<std::pair<std::size_t, std::size_t>> samplingRange (const EditPoints<T>& points, int first, int last,
                                                                  std::size_t tableSize)
{
    if (points.empty() || tableSize < 2)
        return std::nullopt;

    const int top = static_cast<int> (points.size()) - 1;
    first = std::clamp (first, 0, top);
    last = std::clamp (last, 0, top);

    // A restored curve may hold x outside 0..1 (or NaN); entries stay inside the table.
    const auto entry = [tableSize] (T x) {
        const float scaled = static_cast<float> (tableSize - 1) * static_cast<float> (x);
        if (! (scaled > 0.0f))
            return 0;
        return static_cast<int> (std::min (scaled, static_cast<float> (tableSize - 1)));
    };

    const int s = entry (points[static_cast<std::size_t> (first)]->x);
    const int e = entry (points[static_cast<std::size_t> (last)]->x);
    const int start = s > 1 ? s - 1 : s;
    const int end = e + 1 < static_cast<int> (tableSize) ? e + 1 : e;
    return std::make_pair (static_cast<std::size_t> (start), static_cast<std::size_t> (end));
}

} // namespace corla::detail
