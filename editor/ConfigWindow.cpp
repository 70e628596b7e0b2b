/*
 * Builds a settings window whose rows are tied to the processor's parameters through attachments,
 * and shows live engine readings in two of them. The window owns its content but lends it to the
 * DocumentWindow base, so the two are joined in the constructor and parted in the destructor. User
 * edits travel from a control through its attachment to the parameter. The meters go the other
 * way: a row's 60 Hz timer repaints it, and its look-and-feel has a callback that reads the
 * engine's atomics.
 */
#include "ConfigWindow.h"

#include <cmath>

namespace
{
constexpr int kContentWidth = 500;
// Holds the top margin and six rows: 10 + 6 * 30 = 190, which leaves 10 below. Another row needs a
// larger height.
constexpr int kContentHeight = 200;
constexpr int kRowHeight = 30;
constexpr int kMargin = 10;
} // namespace

//==============================================================================
ConfigWindow::ConfigWindow (VarnolithAudioProcessor& processor, std::function<void()> closeCallback,
                            const ToolWindowPlacement& placement)
    : juce::DocumentWindow ("Config",
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::closeButton,
                            true),
      content (std::make_unique<ContentComponent> (processor)),
      onClose (std::move (closeCallback))
{
    // Comes before setContentNonOwned, which is told to fit the window to the content's current
    // size.
    content->setSize (kContentWidth, kContentHeight);
    // The window only borrows the content: `content` deletes it.
    setContentNonOwned (content.get(), true);

    // Placed at its full size before it is shown, so it never appears anywhere else first.
    placement.apply (*this);
    setVisible (true);
}

ConfigWindow::~ConfigWindow()
{
    // Members are destroyed before the DocumentWindow base, so the window must let go of the
    // borrowed content while it still exists.
    clearContentComponent();
}

void ConfigWindow::closeButtonPressed()
{
    // Calling an empty std::function would throw.
    if (onClose == nullptr)
        return;

    // The callback usually deletes this window, and with it onClose: run a copy that outlives it.
    juce::Component::SafePointer<ConfigWindow> self (this);
    auto callback = std::move (onClose);
    callback();

    // The SafePointer is null once the callback has deleted the window, so members are touched
    // only if it survived. It then gets its callback back, and the next press works too.
    if (self != nullptr && self->onClose == nullptr)
        self->onClose = std::move (callback);
}

//==============================================================================
template <typename T>
ConfigWindow::ContentComponent::ParameterLine<T>::ParameterLine (const juce::String& labelText)
    : label ({}, labelText)
{
    label.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (label);
}

template <typename T>
void ConfigWindow::ContentComponent::ParameterLine<T>::setControl (std::unique_ptr<T> newControl)
{
    // Deletes a previous control. The new one must not be null, as it is dereferenced next.
    control = std::move (newControl);
    addAndMakeVisible (*control);
    // Adding a child does not lay it out, and a row that already has its size would get no further
    // resized call.
    resized();
}

template <typename T>
void ConfigWindow::ContentComponent::ParameterLine<T>::resized()
{
    const auto area = getLocalBounds();
    // In a row 490 wide the label takes 147 pixels and the control the remaining 343.
    const int labelWidth = static_cast<int> (static_cast<float> (area.getWidth()) * labelFraction);

    label.setBounds (juce::jmin (area.getX(), labelWidth), area.getY(),
                     juce::jmax (0, labelWidth - area.getX()), area.getHeight());

    if (control != nullptr)
        control->setBounds (labelWidth, area.getY(),
                            juce::jmax (0, area.getX() + area.getWidth() - labelWidth), area.getHeight());
}

//==============================================================================
ConfigWindow::ContentComponent::ContentComponent (VarnolithAudioProcessor& p)
    : processor (p)
{
    lowLatencyModeLine.setControl (std::make_unique<juce::ToggleButton>());
    // The attachment refers to the control, so the control has to exist first. The attachments are
    // declared after the rows in the class and are therefore destroyed before the controls they
    // refer to.
    lowLatencyModeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.parameters, juce::String (Config::kLowLatencyMode.id), *lowLatencyModeLine.control);
    addAndMakeVisible (lowLatencyModeLine);

    addSliderRow (qualityLine, Config::kQuality, qualityAttachment);
    addSliderRow (detectionHzLowLine, Config::kDetectionHzLow, detectionHzLowAttachment);
    addSliderRow (detectionHzHighLine, Config::kDetectionHzHigh, detectionHzHighAttachment);
    addSliderRow (noisegateThresholdLine, Config::kNoisegateThreshold, noisegateThresholdAttachment);
    addSliderRow (zerocrossThresholdLine, Config::kZerocrossThreshold, zerocrossThresholdAttachment);

    // The slider only borrows this look-and-feel, which is declared before the rows so that it
    // outlives them.
    noisegateLookAndFeel = makeMeter ([this] { return levelProportion(); });
    noisegateThresholdLine.control->setLookAndFeel (noisegateLookAndFeel.get());
    noisegateThresholdLine.startTimerHz (60);

    zerocrossLookAndFeel = makeMeter ([this] { return peakCountProportion(); });
    zerocrossThresholdLine.control->setLookAndFeel (zerocrossLookAndFeel.get());
    zerocrossThresholdLine.startTimerHz (60);
}

template <typename T>
void ConfigWindow::ContentComponent::addSliderRow (ParameterLine<juce::Slider>& line, const ParameterConfig<T>& config,
                                                   std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment)
{
    const auto low = static_cast<double> (config.range.getStart());
    const auto high = juce::jmax (low, static_cast<double> (config.range.getEnd()));

    auto slider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 25);
    slider->setRange (low, high, 1.0);
    slider->setNumDecimalPlacesToDisplay (0);
    // Registered before the attachment is made, so the value the attachment loads can already be
    // snapped by sliderValueChanged.
    slider->addListener (this);

    // The attachment installs its own text conversion on the slider. The wrapper below has to come
    // after it, or it would be overwritten and could not pass text on to that parser.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.parameters, juce::String (config.id), *slider);

    // A typed "nan" or "inf" leaves the value where it was instead of reaching the parameter.
    slider->valueFromTextFunction = [s = slider.get(), parse = slider->valueFromTextFunction] (const juce::String& text) {
        // Tested before parsing, since a parser might turn such text into an ordinary number. The
        // captured s stays valid when the unique_ptr is moved, because the slider itself does not
        // move and owns this function.
        if (! std::isfinite (text.getFloatValue()))
            return s->getValue();
        const double value = parse != nullptr ? parse (text) : text.getDoubleValue();
        // The parser's own result is tested as well, so a non-finite number from it also keeps the
        // old value.
        return std::isfinite (value) ? value : s->getValue();
    };

    line.setControl (std::move (slider));
    addAndMakeVisible (line);
}

std::unique_ptr<ParameterSliderLookAndFeel> ConfigWindow::ContentComponent::makeMeter (std::function<float()> source)
{
    // The content has no parent yet, so this is the default look-and-feel's thumb colour.
    return std::make_unique<ParameterSliderLookAndFeel> (std::move (source),
                                                         getLookAndFeel().findColour (juce::Slider::thumbColourId));
}

// A level of -40 dB gives 0.6, while +3 dB gives 1.03 and so shows as empty, not full.
float ConfigWindow::ContentComponent::levelProportion() const
{
    const auto* engine = processor.engine.get();
    if (engine == nullptr)
        return 0.0f;

    // -100 dB at the track's start, 0 dB at its end; anything else (NaN too) shows as empty.
    const float a = engine->detector.inputLevelDb.load (std::memory_order_relaxed) / 100.0f + 1.0f;
    return (a >= 0.0f && a <= 1.0f) ? a : 0.0f;
}

float ConfigWindow::ContentComponent::peakCountProportion() const
{
    const auto* engine = processor.engine.get();
    if (engine == nullptr)
        return 0.0f;

    const auto range = Config::kZerocrossThreshold.range;
    // Limits the count to the slider's range first, so a count beyond the end fills the meter
    // without passing 1, given a range that starts at 0.
    const int count = juce::jlimit (range.getStart(), range.getEnd(),
                                    static_cast<int> (engine->detector.zeroCrossCount.load (std::memory_order_relaxed)));
    return static_cast<float> (count) / static_cast<float> (range.getEnd() - range.getStart());
}

void ConfigWindow::ContentComponent::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop (kMargin);
    area.removeFromRight (kMargin);

    // The order of this list is the order on screen: rows start at y = 10, 40, 70 and so on to
    // 160.
    for (juce::Component* row : { static_cast<juce::Component*> (&lowLatencyModeLine),
                                  static_cast<juce::Component*> (&qualityLine),
                                  static_cast<juce::Component*> (&detectionHzLowLine),
                                  static_cast<juce::Component*> (&detectionHzHighLine),
                                  static_cast<juce::Component*> (&noisegateThresholdLine),
                                  static_cast<juce::Component*> (&zerocrossThresholdLine) })
    {
        row->setBounds (area.getX(), area.getY(), area.getWidth(), kRowHeight);
        area.removeFromTop (kRowHeight);
    }
}

void ConfigWindow::ContentComponent::sliderValueChanged (juce::Slider* slider)
{
    const double value = slider->getValue();
    // A non-finite value has no integer to show.
    if (! std::isfinite (value))
        return;

    // The cast drops the fraction, so 12.9 shows as 12. Without dontSendNotification this call
    // would notify the listeners again, this one included.
    slider->setValue (static_cast<float> (static_cast<int> (value)), juce::dontSendNotification);
}
