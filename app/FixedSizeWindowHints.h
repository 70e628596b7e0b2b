#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE tells the X window manager that a window which cannot be resized has minimum = maximum
    size, but every later move of the window replaces that hint, and the window manager then lets
    the user resize a window whose layout cannot follow. This puts the hint back on every
    fixed-size window that lost it. Does nothing on other systems. Message thread. */
class FixedSizeWindowHints : private juce::Timer
{
public:
    /** How often the windows are looked at. */
    static constexpr int kCheckHz = 20;

    FixedSizeWindowHints();
    ~FixedSizeWindowHints() override;

    /** Puts the hint back on every shown fixed-size window that lost it. */
    void renew();

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (FixedSizeWindowHints)
};
