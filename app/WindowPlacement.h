#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a top-level window opens so that the user can see and reach all of it. */
namespace WindowPlacement
{
/** `saved` itself when every pixel of it lies on one of `displayAreas`; otherwise moved as little
    as needed onto the display it overlaps most (top-left kept visible when it is larger than
    that display); centred on `mainArea` when it overlaps no display. The size never changes. */
juce::Rectangle<int> onScreen (juce::Rectangle<int> saved,
                               const juce::Array<juce::Rectangle<int>>& displayAreas,
                               juce::Rectangle<int> mainArea);

/** `onScreen` for the usable areas of the displays connected now. Message thread. */
juce::Rectangle<int> onConnectedDisplays (juce::Rectangle<int> saved);
} // namespace WindowPlacement
