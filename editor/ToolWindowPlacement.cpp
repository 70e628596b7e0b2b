// The X11 declarations JUCE keeps to itself unless asked, for the transient-for hint below.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ToolWindowPlacement.h"

#include <array>
#include <tuple>

namespace
{
// Disjoint rectangles intersect in an empty one and give 0; widening one factor first makes the
// product 64-bit.
juce::int64 overlap (juce::Rectangle<int> a, juce::Rectangle<int> b) noexcept
{
    const auto common = a.getIntersection (b);
    return static_cast<juce::int64> (common.getWidth()) * common.getHeight();
}

// The maximum is applied last and so wins: in an area from 0 to 1920, start 1900 with length 400
// gives 1520, while length 2000 gives -80 and then 0.
int clampedStart (int start, int length, int areaStart, int areaEnd) noexcept
{
    // A window larger than the screen keeps its top-left corner (and title bar) on it.
    return juce::jmax (areaStart, juce::jmin (start, areaEnd - length));
}
} // namespace

juce::Rectangle<int> ToolWindowPlacement::beside (juce::Point<int> size, juce::Rectangle<int> owner,
                                                  juce::Rectangle<int> keepVisible, juce::Rectangle<int> screen,
                                                  const std::vector<juce::Rectangle<int>>& occupied)
{
    // Listed by preference: a later corner replaces an earlier one only at a strictly lower cost,
    // so a tie goes to the right-hand side.
    const std::array<juce::Point<int>, 4> candidates { {
        { owner.getRight(), owner.getY() },
        { owner.getX() - size.x, owner.getY() },
        { owner.getX(), owner.getBottom() },
        { owner.getX(), owner.getY() - size.y },
    } };

    juce::Rectangle<int> best;
    // No overlap is negative, so -1 marks that nothing is chosen yet and the first candidate is
    // taken whatever it costs.
    std::tuple<juce::int64, juce::int64, juce::int64> bestCost { -1, -1, -1 };
    for (const auto corner : candidates)
    {
        // Clamping can push a candidate back over the owner, so costs are measured afterwards:
        // beside an owner ending at 1700 on a screen 1920 wide, a 400 wide window lands at 1520
        // and covers 180 pixels of the owner's width.
        const juce::Rectangle<int> bounds (clampedStart (corner.x, size.x, screen.getX(), screen.getRight()),
                                           clampedStart (corner.y, size.y, screen.getY(), screen.getBottom()),
                                           size.x, size.y);
        juce::int64 others = 0;
        for (const auto& r : occupied)
            others += overlap (bounds, r);

        // Tuples compare from the left: one pixel of keepVisible outweighs any area of the owner,
        // which in turn outweighs the occupied windows.
        const std::tuple<juce::int64, juce::int64, juce::int64> cost { overlap (bounds, keepVisible), overlap (bounds, owner), others };
        if (std::get<0> (bestCost) < 0 || cost < bestCost)
        {
            best = bounds;
            bestCost = cost;
        }
    }
    return best;
}

void ToolWindowPlacement::apply (juce::Component& window) const
{
    const int width = window.getWidth();
    const int height = window.getHeight();
    const auto* display = owner != nullptr && owner->isOnDesktop()
                              ? juce::Desktop::getInstance().getDisplays().getDisplayForRect (owner->getScreenBounds())
                              : nullptr;
    // Returning here also skips keepAboveOwner; past this point owner is known to be non-null.
    if (display == nullptr)
    {
        window.centreWithSize (width, height);
        return;
    }

    window.setBounds (beside ({ width, height }, owner->getScreenBounds(), keepVisible, display->userArea, occupied));
    keepAboveOwner (window, *owner);
}

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

void keepAboveOwner (juce::Component& window, juce::Component& owner)
{
    auto* windowHandle = window.getWindowHandle();
    auto* ownerHandle = owner.getWindowHandle();
    // Equal handles mean both components live in one native window, which cannot be its own owner.
    if (windowHandle == nullptr || ownerHandle == nullptr || windowHandle == ownerHandle)
        return;

#if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;

    // Window managers keep a transient window above the window it is transient for.
    const auto ownerWindow = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (ownerHandle));
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x11 = juce::X11Symbols::getInstance();
    // With format 32 Xlib reads the data as an array of long, the size of a Window, so the handle
    // must not be narrowed.
    x11->xChangeProperty (display, static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (windowHandle)),
                          XA_WM_TRANSIENT_FOR, XA_WINDOW, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*> (&ownerWindow), 1);
    x11->xFlush (display);
#elif JUCE_WINDOWS
    // An owned window always lies above its owner and is hidden with it when it is minimised.
    SetWindowLongPtrW (static_cast<HWND> (windowHandle), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR> (ownerHandle));
#endif
}
