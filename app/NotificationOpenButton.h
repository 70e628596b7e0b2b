#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The gradient strip at the top of the banner that reopens a minimized face; message thread. */
class OpenButton : public juce::Button
{
public:
    OpenButton();

    /** One frame of the hover stretch; after the controller's frame. */
    void advanceFrame();

    /** Whether there is anything to reopen; a hidden button draws nothing and takes no clicks. */
    void setShown (bool shouldBeShown);
    [[nodiscard]] bool isShown() const noexcept { return shown; }

    /** Where the solid colour has faded out, in pixels from the top. */
    [[nodiscard]] int getGradientEnd() const noexcept;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr int kHoverFrames = 30;

    int hoverFrames = 0; // 0 to kHoverFrames, grows under the mouse
    juce::Colour colour;

private:
    bool shown = false;
};
