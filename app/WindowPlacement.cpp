/*
 * Keeps a window reachable when displays have changed since its bounds were saved.
 * onConnectedDisplays gathers the usable areas from juce::Desktop and hands them to onScreen,
 * which decides from its arguments alone.
 */
#include "WindowPlacement.h"

namespace WindowPlacement
{
namespace
{
    int fitInto (int start, int length, int areaStart, int areaLength)
    {
        // The outer jmax has the last word, so a window longer than the area starts at the area's
        // edge. In an area from 0 to 1920, start 1500 with length 800 gives 1120; with length 2500
        // it gives 0.
        return juce::jmax (areaStart, juce::jmin (start, areaStart + areaLength - length));
    }

    juce::Rectangle<int> fitOnto (juce::Rectangle<int> window, juce::Rectangle<int> area)
    {
        return window.withPosition (fitInto (window.getX(), window.getWidth(), area.getX(), area.getWidth()),
                                    fitInto (window.getY(), window.getHeight(), area.getY(), area.getHeight()));
    }
} // namespace

juce::Rectangle<int> onScreen (juce::Rectangle<int> saved,
                               const juce::Array<juce::Rectangle<int>>& displayAreas,
                               juce::Rectangle<int> mainArea)
{
    juce::RectangleList<int> covered;
    juce::Rectangle<int> best;
    int bestOverlap = 0;

    for (const auto& area : displayAreas)
    {
        covered.add (area);
        const auto overlap = area.getIntersection (saved);

        if (overlap.getWidth() * overlap.getHeight() > bestOverlap)
        {
            bestOverlap = overlap.getWidth() * overlap.getHeight();
            best = area;
        }
    }

    // The union is tested, so a window that spans two adjoining displays stays put.
    if (covered.containsRectangle (saved))
        return saved;

    if (bestOverlap == 0)
        return fitOnto (saved.withCentre (mainArea.getCentre()), mainArea);

    return fitOnto (saved, best);
}

juce::Rectangle<int> onConnectedDisplays (juce::Rectangle<int> saved)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    juce::Array<juce::Rectangle<int>> areas;

    for (const auto& display : displays.displays)
        areas.add (display.userArea);

    const auto* main = displays.getPrimaryDisplay();
    return onScreen (saved, areas, main != nullptr ? main->userArea : saved);
}
} // namespace WindowPlacement
