#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace corla
{

/** How the curve editor draws; owners derive from it to restyle. All calls come from the
    editor's paint on the message thread, with screen positions in the editor's coordinates. */
class WaveEditorPaintMethod
{
public:
    virtual ~WaveEditorPaintMethod() = default;

    /** One point mark centred on position; highlighted while the pointer is near or it is dragged. */
    virtual void drawPoint (juce::Graphics& g, const juce::Point<float>& position, bool highlighted)
    {
        g.setColour (highlighted ? juce::Colour (255, 0, 0) : juce::Colour ((juce::uint8)255, 255, 255, (juce::uint8)100));
        g.fillEllipse (position.x - 5.0f, position.y - 5.0f, 10.0f, 10.0f);
    }

    /** One relay-point mark centred on position. */
    virtual void drawRelayPoint (juce::Graphics& g, const juce::Point<float>& position, bool /*highlighted*/)
    {
        g.setColour (juce::Colours::white);
        g.drawRect (position.x - 5.0f, position.y - 5.0f, 10.0f, 10.0f, 1.0f);
    }

    /** The curve through points, one quadratic segment per relay point (relays.size() == points.size() - 1). */
    virtual void drawLine (juce::Graphics& g, const std::vector<juce::Point<float>>& points,
                           const std::vector<juce::Point<float>>& relays)
    {
        if (points.empty())
            return;

        juce::Path path;
        path.startNewSubPath (points[0]);
        for (std::size_t j = 0; j < relays.size() && j + 1 < points.size(); ++j)
            path.quadraticTo (relays[j], points[j + 1]);

        g.setColour (juce::Colours::white);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    /** The cross-hair at position inside area; a line turns red while its coordinate is pinned. */
    virtual void drawAreaHover (juce::Graphics& g, const juce::Point<float>& position,
                                const juce::Rectangle<float>& area, bool xOut, bool yOut)
    {
        const auto normal = juce::Colour ((juce::uint8)255, 255, 255, (juce::uint8)100);
        const auto pinned = juce::Colour ((juce::uint8)255, 0, 0, (juce::uint8)100);

        g.setColour (xOut ? pinned : normal);
        g.drawLine (position.x, area.getY(), position.x, area.getBottom(), 2.0f);
        g.setColour (yOut ? pinned : normal);
        g.drawLine (area.getX(), position.y, area.getRight(), position.y, 2.0f);
    }

    /** Behind everything else; bounds are the editor's, area the edit area. */
    virtual void drawBackGround (juce::Graphics&, const juce::Rectangle<float>& /*bounds*/,
                                 const juce::Rectangle<float>& /*area*/)
    {
    }
};

} // namespace corla
