#include "NotificationOpenButton.h"

OpenButton::OpenButton()
    : juce::Button ("OpenButton")
{
    // Clicking the strip should leave the keyboard focus with the editor.
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (false, false);
}

void OpenButton::advanceFrame()
{
    if (! shown)
        return;

    hoverFrames = isOver() ? std::min (kHoverFrames, hoverFrames + 1) : std::max (0, hoverFrames - 1);
}

void OpenButton::setShown (bool shouldBeShown)
{
    shown = shouldBeShown;

    // Otherwise an empty strip would swallow the clicks meant for the editor beneath.
    setInterceptsMouseClicks (shown, false);

    if (! shown)
        setState (juce::Button::buttonNormal);

    repaint();
}

int OpenButton::getGradientEnd() const noexcept
{
    const auto x = static_cast<double> (static_cast<float> (hoverFrames) / static_cast<float> (kHoverFrames));
    const auto back = 2.0 - 2.0 * x;
    const auto e = static_cast<float> (x < 0.5 ? 4.0 * x * x * x : 1.0 - back * back * back / 2.0);
    const auto h = getHeight();
    return static_cast<int> (static_cast<float> (h / 4) * (1.0f - e) + static_cast<float> (h / 2) * e);
}

void OpenButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto gradientEnd = getGradientEnd();

    // A strip too thin for a gradient shows nothing of the colour.
    if (! shown || gradientEnd <= 0)
        return;

    g.setGradientFill (juce::ColourGradient (colour, 0.0f, 0.0f,
                                             colour.withAlpha (0.0f), 0.0f, static_cast<float> (gradientEnd),
                                             false));
    g.fillAll();
}
