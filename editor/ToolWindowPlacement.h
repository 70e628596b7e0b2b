#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Where one of the editor's own windows (Analyzer, Config) opens: beside the window that holds
    the editor rather than over it, and kept above that window in the stacking order, so a click
    on the main window never buries it. Message thread. */
struct ToolWindowPlacement
{
    /** The editor's top-level window; null, or not on the desktop: the window opens centred. */
    juce::Component* owner = nullptr;
    /** Screen bounds of the part of the owner that must stay in view above all (the buttons that
        bring the window back); covered only where nothing else is possible. */
    juce::Rectangle<int> keepVisible;
    /** Screen bounds of other open tool windows, kept clear of where the screen allows. */
    std::vector<juce::Rectangle<int>> occupied;

    /** Places the window (already at its final size, not yet shown) and ties it to the owner. */
    void apply (juce::Component& window) const;

    /** Bounds of the given size next to owner within screen: right, left, below or above it, the
        first that covers nothing; else the one that covers keepVisible least, then the owner,
        then the occupied rectangles. */
    [[nodiscard]] static juce::Rectangle<int> beside (juce::Point<int> size, juce::Rectangle<int> owner,
                                                      juce::Rectangle<int> keepVisible, juce::Rectangle<int> screen,
                                                      const std::vector<juce::Rectangle<int>>& occupied);
};

/** Keeps window above owner (X11: transient for it; Windows: owned by it); both on the desktop. */
void keepAboveOwner (juce::Component& window, juce::Component& owner);
