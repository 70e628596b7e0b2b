/*
 * Opens a ConfigWindow on a prepared processor and works it through its sliders, text boxes and
 * close button. Edits travel from a slider to the processor's parameters, where the raw value is
 * read back. The meters go the other way: a test stores a level or count in the engine's detector,
 * takes a snapshot of the slider and looks at colours along its track. The fixture gathers the
 * five sliders in row order, and the tests address them by index.
 */
#include "EditorTestSupport.h"

#include <cmath>

using namespace editor_test;

namespace
{
// kInverse is kThumb with its colour channels inverted: 0x42, 0xa2, 0xc8 become 0xbd, 0x5d, 0x37.
const juce::Colour kThumb { 0xff42a2c8 };
const juce::Colour kInverse { 0xffbd5d37 };

// Alpha is ignored, and each channel may differ by up to 9. The channels are promoted to int
// before the subtraction, so a negative difference does not wrap.
bool isNearColour (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) < 10 && std::abs (a.getGreen() - b.getGreen()) < 10
           && std::abs (a.getBlue() - b.getBlue()) < 10;
}

class ConfigWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<VarnolithAudioProcessor>();
        testing_support::prepare (*processor, kSampleRate, kBlockSize);
        window = std::make_unique<ConfigWindow> (*processor, [this] { ++closes; });
        pumpMessages();
        content = dynamic_cast<ConfigWindow::ContentComponent*> (window->getContentComponent());
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // content and sliders without checking them again.
        ASSERT_NE (content, nullptr);
        descendantsOfType (*content, sliders);
        ASSERT_EQ (sliders.size(), 5u);
    }

    void TearDown() override
    {
        // The window was built on a reference to the processor, so it has to go first. content and
        // sliders point into the window and dangle from here on.
        window.reset();
        processor.reset();
    }

    // Reads the parameter's stored value, which can differ from the value the slider shows after
    // snapping. The id must exist, as an unknown one yields a null pointer.
    float raw (const std::string& id) { return processor->parameters.getRawParameterValue (juce::String (id))->load(); }

    /** Types into a row's text box as the user would: click it, type, Return. */
    void typeIntoTextBox (juce::Slider& slider, const juce::String& text)
    {
        std::vector<juce::Label*> labels;
        descendantsOfType (slider, labels);
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_EQ (labels.size(), 1u);
        mouse.pressCentre (*labels.front());
        pumpMessages();
        // Without a window manager the window may not get the focus that opens the box on click.
        if (labels.front()->getCurrentTextEditor() == nullptr)
            labels.front()->showEditor();
        auto* editor = labels.front()->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        typeInto (*editor, text);
        pressReturn (*editor);
    }

    /** Colours along the track's centre line at proportions of its length. */
    juce::Colour trackColourAt (juce::Slider& slider, double proportion)
    {
        // The snapshot paints the slider on the spot, so it shows the detector values stored just
        // before the call.
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds());
        const float start = slider.getPositionOfValue (slider.getMinimum());
        const float end = slider.getPositionOfValue (slider.getMaximum());
        const int x = juce::roundToInt (start + (end - start) * proportion);
        return image.getPixelAt (x, slider.getHeight() / 2);
    }

    std::unique_ptr<VarnolithAudioProcessor> processor;
    std::unique_ptr<ConfigWindow> window;
    // Owned by the window, like the sliders below.
    ConfigWindow::ContentComponent* content = nullptr;
    // Indices: 0 quality, 1 lowest F0, 2 highest F0, 3 noise gate, 4 SASAYAKI threshold. The
    // latency row holds a toggle button, so slider i sits in row i + 1.
    std::vector<juce::Slider*> sliders;
    int closes = 0;
    Mouse mouse;
};

using ConfigWindowRows = ConfigWindowFixture;
} // namespace

TEST_F (ConfigWindowRows, WindowFrame)
{
    EXPECT_EQ (window->getName(), "Config");
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (content->getWidth(), 500);
    // Six rows of 30 starting at y = 10 end at 190, which leaves 10 below them.
    EXPECT_EQ (content->getHeight(), 200);
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_EQ (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    EXPECT_FALSE (window->isResizable());
}

TEST_F (ConfigWindowRows, RowGeometryLabelsAndTexts)
{
    const auto& rows = content->getChildren();
    ASSERT_EQ (rows.size(), 6);
    const char* labelTexts[] = { "Low Latency Mode:", "Quality:", "Min F0 Hz:", "Max F0 Hz:", "NoiseGate:", "SASAYAKI Threshold:" };

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (rows[i]->getBounds(), juce::Rectangle<int> (0, 10 + 30 * i, 490, 30)) << i;
        auto* label = dynamic_cast<juce::Label*> (rows[i]->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), labelTexts[i]);
        // The label takes 30 percent of the 490-pixel row, 147, and the control the remaining 343.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 147, 30));
        EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centredRight));
        EXPECT_EQ (rows[i]->getChildComponent (1)->getBounds(), juce::Rectangle<int> (147, 0, 343, 30)) << i;
    }
    EXPECT_NE (dynamic_cast<juce::ToggleButton*> (rows[0]->getChildComponent (1)), nullptr);

    // Each text box shows the parameter's own text.
    const char* texts[] = { "Very Low", "50", "800", "-30.0dB", "10" };
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ (sliders[i]->getTextFromValue (sliders[i]->getValue()), texts[i]) << i;
}

TEST_F (ConfigWindowRows, SnapsSilentlyTowardZero)
{
    auto& low = *sliders[1];
    // The parameter receives 123.7 while the slider settles on 123. The snap must not notify
    // again, or 123 would overwrite the stored value.
    low.setValue (123.7, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (low.getValue(), 123.0);
    EXPECT_EQ (low.getTextFromValue (low.getValue()), "123");
    EXPECT_NEAR (raw (Config::kDetectionHzLow.id), 123.7f, 1.0e-4f);

    auto& gate = *sliders[3];
    typeIntoTextBox (gate, "-30.7");
    // -30.7 becomes -30 and not -31: the fraction is cut off, not rounded down.
    EXPECT_DOUBLE_EQ (gate.getValue(), -30.0);
    EXPECT_NEAR (raw (Config::kNoisegateThreshold.id), -30.7f, 1.0e-4f);
}

TEST_F (ConfigWindowRows, NonFiniteTextIsRejected)
{
    auto& gate = *sliders[3];
    // -12 differs from the default of -30 and from both range ends, so a reset or a clamp caused
    // by the bad texts would show. 1e999 is too large for a double and is read as infinity.
    typeIntoTextBox (gate, "-12");
    ASSERT_DOUBLE_EQ (gate.getValue(), -12.0);

    for (const auto* text : { "nan", "inf", "-inf", "1e999" })
    {
        typeIntoTextBox (gate, text);
        EXPECT_DOUBLE_EQ (gate.getValue(), -12.0) << text;
        EXPECT_NEAR (raw (Config::kNoisegateThreshold.id), -12.0f, 1.0e-4f) << text;
    }
}

TEST_F (ConfigWindowRows, CloseButtonOnlyRunsCallback)
{
    Mouse m;
    m.pressCentre (*window->getCloseButton());
    // Pumping lets queued click handling finish before the counter is read.
    pumpMessages();
    EXPECT_EQ (closes, 1);
    EXPECT_TRUE (window->isVisible());

    // The callback is still there for the next press.
    m.pressCentre (*window->getCloseButton());
    pumpMessages();
    EXPECT_EQ (closes, 2);
}

TEST_F (ConfigWindowRows, LevelMeter)
{
    auto& gate = *sliders[3];
    ASSERT_DOUBLE_EQ (gate.getValue(), -30.0);
    auto& level = processor->engine->detector.inputLevelDb;

    // Colours at a quarter and at three quarters of the track; the thumb sits at half.
    struct Case
    {
        float db;
        bool quarterIsMeter;
        bool threeQuarterIsMeter;
    };
    // The slider runs from -60 to 0 dB, but the meter behind it spans -100 to 0 dB over the same
    // track. -50 dB therefore reaches the middle, where the thumb sits at -30, and covers the
    // quarter mark but not three quarters. Levels above 0 and NaN draw no meter.
    const Case cases[] = { { -100.0f, false, false }, { -50.0f, true, false }, { 0.0f, true, true }, { 3.0f, false, false }, { std::nanf (""), false, false } };

    for (const auto& c : cases)
    {
        level.store (c.db);
        const auto quarter = trackColourAt (gate, 0.25);
        const auto threeQuarter = trackColourAt (gate, 0.75);
        // From -50 dB on the meter has reached the thumb and takes the inverse colour.
        EXPECT_EQ (isNearColour (quarter, kInverse), c.quarterIsMeter) << c.db << " " << quarter.toString();
        EXPECT_EQ (isNearColour (threeQuarter, kInverse), c.threeQuarterIsMeter) << c.db << " " << threeQuarter.toString();
        EXPECT_FALSE (isNearColour (quarter, kThumb)) << c.db;
    }

    // Short of the thumb the meter keeps the thumb colour.
    level.store (-80.0f);
    EXPECT_TRUE (isNearColour (trackColourAt (gate, 0.1), kThumb));
    EXPECT_FALSE (isNearColour (trackColourAt (gate, 0.3), kThumb));
}

TEST_F (ConfigWindowRows, PeakCountMeter)
{
    auto& sasayaki = *sliders[4];
    ASSERT_DOUBLE_EQ (sasayaki.getValue(), 10.0);
    auto& count = processor->engine->detector.zeroCrossCount;

    struct Case
    {
        int peaks;
        juce::Colour nearStart;
        bool farIsMeter;
    };
    // The colour changes when the count reaches the threshold, equality included: 9 against 10
    // keeps the thumb colour, 10 takes the inverse. A negative count must not show the inverse
    // colour at either point.
    const Case cases[] = { { 9, kThumb, false }, { 10, kInverse, false }, { 150, kInverse, true }, { -5, kThumb, false } };

    for (const auto& c : cases)
    {
        count.store (c.peaks);
        if (c.peaks >= 0)
        {
            // The probe sits at 0.03 because even 9 peaks must cover it.
            EXPECT_TRUE (isNearColour (trackColourAt (sasayaki, 0.03), c.nearStart)) << c.peaks;
        }
        else
        {
            EXPECT_FALSE (isNearColour (trackColourAt (sasayaki, 0.03), kInverse)) << c.peaks;
        }
        EXPECT_EQ (isNearColour (trackColourAt (sasayaki, 0.75), kInverse), c.farIsMeter) << c.peaks;
    }
}

TEST (ConfigWindowNoEngine, MetersEmpty)
{
    VarnolithAudioProcessor processor;
    // The processor was not prepared, so there is no engine for the meters to read, and painting
    // has to manage without one. Declared after the processor, the window is destroyed before it.
    ConfigWindow window (processor, {});
    std::vector<juce::Slider*> sliders;
    descendantsOfType (*window.getContentComponent(), sliders);
    ASSERT_EQ (sliders.size(), 5u);
    const auto image = sliders[3]->createComponentSnapshot (sliders[3]->getLocalBounds());
    const float start = sliders[3]->getPositionOfValue (-60.0);
    const float end = sliders[3]->getPositionOfValue (0.0);
    // A quarter of the way along lies clear of the thumb at half, so either meter colour here
    // would mean that a meter was drawn.
    const auto c = image.getPixelAt (juce::roundToInt (start + 0.25f * (end - start)), sliders[3]->getHeight() / 2);
    EXPECT_FALSE (isNearColour (c, kInverse));
    EXPECT_FALSE (isNearColour (c, kThumb));
}
