#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace corla::detail
{

/** Control point of the segment that starts at its owner, in coordinates relative to the box
    from the owner (0, 0) to the next point (1, 1). Fields are guarded by the curve's points mutex. */
template <typename T>
struct RelayPoint
{
    std::uint8_t highlighted = 0;
    bool undeletable = false;
    bool xMovable = true;
    bool yMovable = true;
    T x = T (0.5);
    T y = T (0.5);
};

/** One live point of a curve in the unit square (y downwards). Fields are guarded by the
    curve's points mutex. */
template <typename T>
struct EditPoint
{
    std::uint8_t highlighted = 0;
    bool undeletable = false;
    bool xMovable = true;
    bool yMovable = true;
    T x = T (0);
    T y = T (0);
    std::unique_ptr<RelayPoint<T>> relay = std::make_unique<RelayPoint<T>>();
};

/** The live points of a curve, in ascending x. */
template <typename T>
using EditPoints = std::vector<std::unique_ptr<EditPoint<T>>>;

} // namespace corla::detail
