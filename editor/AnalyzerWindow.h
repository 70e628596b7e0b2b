#pragma once

#include "Analyzer.h"
#include "PluginProcessor.h"
#include "ToolWindowPlacement.h"

#include <functional>
#include <memory>
#include <utility>

/** The "Analyzer" window: the input spectrum over 50 to 5000 Hz on a fixed -100 to 0 dB scale,
    with a line at the detected pitch behind it. Owned and deleted by the window manager; its
    close button only runs the callback. Message thread. */
class AnalyzerWindow : public juce::DocumentWindow
{
public:
    /** The 640 x 480 content: the analyzer, fed from the input history whenever it repaints. */
    class ContentComponent : public juce::Component
    {
    public:
        explicit ContentComponent (VarnolithAudioProcessor& processor);

        /** Draws the pitch line behind the analyzer, then feeds it the input history. */
        void paint (juce::Graphics& g) override;
        void resized() override;

        [[nodiscard]] Analyzer* getAnalyzer() const noexcept { return analyzer.get(); }

    private:
        VarnolithAudioProcessor& processor;
        std::unique_ptr<Analyzer> analyzer;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
    };

    /** Shows itself where placement says; onClose runs when its close button is pressed. */
    AnalyzerWindow (VarnolithAudioProcessor& processor, std::function<void()> onClose,
                    const ToolWindowPlacement& placement = {});
    ~AnalyzerWindow() override;

    void closeButtonPressed() override;

    [[nodiscard]] ContentComponent* getContent() const noexcept { return content.get(); }

    /** (window order, FFT order) of the analysis at a sample rate in Hz. */
    [[nodiscard]] static std::pair<int, int> ordersFor (double sampleRate) noexcept;

private:
    VarnolithAudioProcessor& processor;
    std::unique_ptr<ContentComponent> content;
    std::function<void()> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerWindow)
};
