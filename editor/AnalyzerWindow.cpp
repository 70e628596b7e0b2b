#include "AnalyzerWindow.h"

#include "EngineSettings.h"

#include <cmath>

namespace
{
constexpr juce::Range<float> kAnalyzerWindowHzRange { 50.0f, 5000.0f };
constexpr int kWidth = 640;
constexpr int kHeight = 480;

int truncatedRate (double sampleRate) noexcept
{
    return sampleRate >= 0.0 && sampleRate < 2.0e9 ? static_cast<int> (sampleRate) : 0;
}
} // namespace

std::pair<int, int> AnalyzerWindow::ordersFor (double sampleRate) noexcept
{
    const int n = EngineSettings::rateShift (sampleRate);
    if (n == 0)
        return { 11, 13 };
    return { std::min (11 + n, 14), 14 };
}

AnalyzerWindow::ContentComponent::ContentComponent (VarnolithAudioProcessor& p)
    : processor (p)
{
    const double rate = processor.getSampleRate();
    const auto [windowOrder, fftOrder] = ordersFor (rate);
    analyzer = std::make_unique<Analyzer> (windowOrder, fftOrder, kAnalyzerWindowHzRange, truncatedRate (rate),
                                           Analyzer::spectrogram);
    analyzer->setStyle (Analyzer::line);
    analyzer->dbRange = { -100.0f, 0.0f };
    addAndMakeVisible (*analyzer);
}

void AnalyzerWindow::ContentComponent::resized()
{
    analyzer->setBounds (getLocalBounds());
}

void AnalyzerWindow::ContentComponent::paint (juce::Graphics& g)
{
    if (auto* engine = processor.engine.get())
    {
        const float f0 = engine->detectedPitch.load (std::memory_order_relaxed);
        const auto range = analyzer->logHzRange;
        const float x = (std::log10 (f0) - range.getStart()) / (range.getEnd() - range.getStart()) * static_cast<float> (getWidth());

        // A pitch of 0 (nothing detected) or a broken value marks nothing.
        if (f0 > 0.0f && std::isfinite (x))
        {
            g.setColour (findColour (juce::Slider::thumbColourId));
            g.drawLine (x, 0.0f, x, static_cast<float> (getHeight()), 2.0f);
        }
    }

    // The analyzer is not opaque, so each of its 60 Hz repaints comes through here and feeds it.
    analyzer->feedFromHistory (processor.historyLock, processor.history.get(), processor.analysisSnapshot.get());
}

AnalyzerWindow::AnalyzerWindow (VarnolithAudioProcessor& p, std::function<void()> closeCallback,
                                const ToolWindowPlacement& placement)
    : juce::DocumentWindow ("Analyzer",
                            juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::closeButton, true),
      processor (p),
      content (std::make_unique<ContentComponent> (p)),
      onClose (std::move (closeCallback))
{
    content->setSize (kWidth, kHeight);
    setContentNonOwned (content.get(), true);
    setResizable (false, false);

    // Placed at its full size before it is shown, so it never appears anywhere else first.
    placement.apply (*this);
    setVisible (true);
}

AnalyzerWindow::~AnalyzerWindow()
{
    onClose = nullptr;
    clearContentComponent();
    content.reset();
}

void AnalyzerWindow::closeButtonPressed()
{
    // The callback usually deletes this window, and onClose with it: run a copy that outlives both.
    if (auto callback = onClose)
        callback();
}
