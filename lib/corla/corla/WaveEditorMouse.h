#pragma once

#include "WaveEditorSearch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <mutex>

namespace corla::detail
{

/** The curve editor's mouse handling: left press adds or grabs, drag moves the grabbed item
    (Shift for fine steps), release asks for the refill of what the edit touched, right press
    deletes a point or straightens a segment. Message thread only.

    Owner is the editor's private part; it provides the editor component, the curve, the drag
    state (grabbed and its bounds) and the hover state this class works on. */
template <typename Owner, typename T>
class MouseMethod_type1 : public juce::MouseListener
{
public:
    explicit MouseMethod_type1 (Owner& ownerImpl) : impl (ownerImpl) {}

    void mouseMove (const juce::MouseEvent& e) override
    {
        track (e);
        {
            const std::lock_guard<std::mutex> lock (impl.pointsMutex);
            highlightNearest (unitPosition (impl.cur));
        }
        impl.owner.repaint();
    }

    void mouseEnter (const juce::MouseEvent& e) override
    {
        track (e);
        impl.owner.repaint();
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        impl.inside = false;
        impl.owner.repaint();
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        const auto p = positionOf (e);
        impl.inside = inArea (p);
        const auto u = unitPosition (p);
        const bool left = e.mods.isLeftButtonDown();
        const bool right = ! left && e.mods.isRightButtonDown();
        SearchResult<T> hit;

        {
            std::unique_lock<std::mutex> lock (impl.pointsMutex);
            auto& points = impl.points;

            // The marks of points on the area's edges reach beyond it; there a press acts only
            // on what it hits and adds nothing.
            if (right || (left && ! e.mods.isAltDown()))
                hit = SearchPoint<T> (points, u, area(), impl.hitRadius, false);

            if (! impl.inside && ! hit.target.isSet())
                return;

            impl.down = impl.cur = impl.last = p;

            if (left)
            {
                if (hit.target.isSet())
                    grab (hit.target, hit.minX, hit.minY, hit.maxX, hit.maxY);
                else
                    addAndGrab (u);

                impl.grabbed.highlighted() = 1;
                impl.inside = true; // the cross-hair follows the drag from wherever it started
            }
            else if (right)
            {
                setGrabbed ({});
                if (! hit.target.isSet())
                    return;

                if (hit.isMain)
                    erase (hit.index);
                else
                    hit.target.x() = hit.target.y() = T (0.5);
            }
            else
            {
                return;
            }

            restoreOrder (points);
        }

        impl.setAbsolutePosition();
        impl.owner.repaint();
        impl.shaper.notifyPointChanged();

        if (right)
        {
            if (hit.isMain)
                sampling (hit.index - 1, hit.index);
            else
                sampling (hit.index, hit.index + 1);
            return;
        }

        const std::lock_guard<std::mutex> lock (impl.pointsMutex);
        impl.grabRecorded = grabbedIndex (impl.grabbedIndex, impl.grabbedIsMain);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        const auto p = positionOf (e);
        const float scale = e.mods.isShiftDown() ? impl.fineFactor : 1.0f;
        impl.cur += (p - impl.last) * scale;
        impl.last = p;

        if (! impl.grabbed.isSet())
        {
            impl.owner.repaint();
            return;
        }

        const float loY = std::min (impl.minY, impl.maxY);
        const float hiY = std::max (impl.minY, impl.maxY);
        bool pinnedX = false, pinnedY = false;
        const float nx = normalise (impl.cur.x, impl.minX, impl.maxX, pinnedX);
        const float ny = normalise (impl.cur.y, loY, hiY, pinnedY);

        const auto target = impl.grabbed;
        impl.xOut = target.xMovable() ? pinnedX : true;
        impl.yOut = target.yMovable() ? pinnedY : true;
        impl.cur.x = std::clamp (impl.cur.x, std::min (impl.minX, impl.maxX), std::max (impl.minX, impl.maxX));
        impl.cur.y = std::clamp (impl.cur.y, loY, hiY);

        {
            const std::lock_guard<std::mutex> lock (impl.pointsMutex);
            // A relay point of a segment that rises on screen runs its y the other way.
            if (target.yMovable())
                target.y() = static_cast<T> (impl.minY < impl.maxY ? ny : 1.0f - ny);
            if (target.xMovable())
                target.x() = static_cast<T> (nx);
            restoreOrder (impl.points);
        }

        impl.setAbsolutePosition();
        impl.shaper.notifyPointChanged();
        impl.owner.repaint();
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! impl.grabbed.isSet())
            return;

        int b = 0;
        bool isMain = false;
        bool found = false;
        {
            const std::lock_guard<std::mutex> lock (impl.pointsMutex);
            found = grabbedIndex (b, isMain);
        }

        if (found && impl.grabRecorded)
        {
            const int e0 = impl.grabbedIndex;
            if (impl.grabbedIsMain)
            {
                sampling (b - 1, b + 1);
                // The neighbourhood the point left behind when the drag reordered it.
                if (b > e0)
                    sampling (e0 - 1, e0);
                else if (b < e0)
                    sampling (e0, e0 + 1);
            }
            else
            {
                sampling (e0, e0 + 1);
            }
        }
        else
        {
            impl.shaper.refillAll();
        }

        {
            const std::lock_guard<std::mutex> lock (impl.pointsMutex);
            setGrabbed ({});
        }
        impl.xOut = impl.yOut = false;
        impl.cur = positionOf (e);

        impl.setAbsolutePosition();
        impl.owner.repaint();
        impl.shaper.notifyPointChanged();
    }

    /** Asks for the refill of the table entries between point first and point last, with one
        entry of margin on each side, then tells the curve's listeners. */
    void sampling (int first, int last)
    {
        std::optional<std::pair<std::size_t, std::size_t>> range;
        {
            const std::lock_guard<std::mutex> lock (impl.pointsMutex);
            range = samplingRange<T> (impl.points, first, last, impl.shaper.getTableSize());
        }

        if (! range)
            return;

        impl.shaper.asyncSampling (range->first, range->second);
        impl.shaper.notifyValueChanged();
    }

private:
    juce::Point<float> positionOf (const juce::MouseEvent& e) const
    {
        return e.getEventRelativeTo (&impl.owner).position;
    }

    juce::Rectangle<int> area() const { return impl.owner.getEditArea(); }

    juce::Point<float> unitPosition (juce::Point<float> p) const
    {
        const auto a = area().toFloat();
        return { (p.x - a.getX()) / a.getWidth(), (p.y - a.getY()) / a.getHeight() };
    }

    // Closed on all four sides: points at x = 1 or y = 1 lie on the right or bottom edge.
    bool inArea (juce::Point<float> p) const
    {
        const auto a = area().toFloat();
        return p.x >= a.getX() && p.x <= a.getRight() && p.y >= a.getY() && p.y <= a.getBottom();
    }

    void track (const juce::MouseEvent& e)
    {
        impl.cur = positionOf (e);
        impl.inside = inArea (impl.cur);
    }

    // The caller holds the points mutex.
    void highlightNearest (juce::Point<float> u)
    {
        for (auto& p : impl.points)
            p->highlighted = p->relay->highlighted = 0;

        const auto hit = SearchPoint<T> (impl.points, u, area(), impl.hitRadius, false);
        if (hit.target.isSet())
            hit.target.highlighted() = 1;
    }

    // The caller holds the points mutex.
    void setGrabbed (EditTarget<T> target)
    {
        impl.grabbed = target;
        impl.grabbing.store (target.isSet(), std::memory_order_relaxed);
    }

    // The caller holds the points mutex.
    void grab (EditTarget<T> target, float minX, float minY, float maxX, float maxY)
    {
        setGrabbed (target);
        impl.minX = minX;
        impl.minY = minY;
        impl.maxX = maxX;
        impl.maxY = maxY;
    }

    // The caller holds the points mutex.
    void addAndGrab (juce::Point<float> u)
    {
        auto point = std::make_unique<EditPoint<T>>();
        point->x = static_cast<T> (u.x);
        point->y = static_cast<T> (u.y);
        auto* raw = point.get();
        impl.points.push_back (std::move (point));

        const auto a = area().toFloat();
        grab ({ raw, nullptr }, a.getX(), a.getY(), a.getRight(), a.getBottom());
    }

    // The caller holds the points mutex. A curve keeps at least two points, so it always has a segment.
    void erase (int index)
    {
        auto& points = impl.points;
        if (points.size() <= 2 || points[static_cast<std::size_t> (index)]->undeletable)
            return;

        points.erase (points.begin() + index);
    }

    // The caller holds the points mutex. The last index whose point or relay point is grabbed.
    bool grabbedIndex (int& index, bool& isMain) const
    {
        bool found = false;
        for (std::size_t j = 0; j < impl.points.size(); ++j)
        {
            bool main = false;
            if (impl.grabbed.matches (*impl.points[j], main))
            {
                index = static_cast<int> (j);
                isMain = main;
                found = true;
            }
        }
        return found;
    }

    static float normalise (float v, float lo, float hi, bool& pinned)
    {
        pinned = v <= lo || v >= hi;
        if (v <= lo)
            return 0.0f;
        if (v >= hi)
            return 1.0f;
        return (v - lo) / (hi - lo);
    }

    Owner& impl;

    JUCE_DECLARE_NON_COPYABLE (MouseMethod_type1)
};

} // namespace corla::detail
