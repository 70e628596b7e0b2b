#pragma once

#include "FormantShaping.h"
#include "MiniAnalyzer.h"
#include "PitchLine.h"
#include "PluginProcessor.h"
#include "SliderManager.h"
#include "WindowManager.h"

/** The processor's user interface, 640 x 480: the slider panel, the window buttons, the curve
    panel, the mini spectrum, the pitch marker and the version label, repainted 60 times a
    second so the live displays follow the audio. Message thread. */
class VarnolithAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      private juce::Timer
{
public:
    /** Called by the processor's createEditor; the caller owns the editor. */
    explicit VarnolithAudioProcessorEditor (VarnolithAudioProcessor&);

    void paint (juce::Graphics&) override;
    /** Rings the focused control while the user moves the focus with the keyboard. */
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    /** Tab and Shift-Tab, which no control took: from now on the focused control is ringed. */
    bool keyPressed (const juce::KeyPress&) override;
    /** Any press in the editor: the mouse points for itself again, the ring goes. */
    void mouseDown (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    VarnolithAudioProcessor& processor;
    SliderManager sliderManager;
    WindowManager windowManager;
    FormantShaping formantShaping;
    MiniAnalyzer miniAnalyzer;
    PitchLine pitchLine;
    juce::Label versionLabel;
    bool ringFocus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnolithAudioProcessorEditor)
};
