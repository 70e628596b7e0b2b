#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <mutex>

/** Linear-slider look-and-feel that draws a live meter along the track: the source gives the
    meter's length as a proportion of the track; the meter takes the inverse colour once it
    reaches the slider's own position. Drawing happens on the message thread. */
class ParameterSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** valueSource must not be empty, must be cheap and must not block; it runs while drawing. */
    ParameterSliderLookAndFeel (std::function<float()> valueSource, juce::Colour colour);
    /** Waits for a drawing that is calling the value source. */
    ~ParameterSliderLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    /** The meter's colour while it is short of the slider's position. */
    const juce::Colour belowColour;
    /** The meter's colour from the slider's position on: each 8-bit channel inverted, same alpha. */
    const juce::Colour aboveColour;

private:
    float readSource();

    std::function<float()> valueSource;
    // Held while valueSource runs; drawing only tries it, so a paint never waits.
    std::mutex sourceMutex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSliderLookAndFeel)
};
