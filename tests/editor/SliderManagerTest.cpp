/*
 * Drives the slider panel through simulated mouse presses and typing and compares four views of
 * the same value: slider position, field text, plugin parameter and engine state. A press on a
 * field makes it writable, Return or a press on a label commits it, and pressing a label with no
 * edit open switches the ratio fields between percent and cents. The formant tests also install a
 * curve with setCurve and read it back with curveYs, because moving that slider shifts the curve
 * and the curve can limit the slider in turn.
 */
#include "EditorTestSupport.h"

#include <cmath>

using namespace editor_test;

namespace
{
using SliderPanel = EditorFixture;

// The raw value is in the parameter's own units, so gain reads in decibels, not as 0 to 1. The id
// has to exist, since JUCE returns a null pointer for an unknown one.
float rawParameter (VarnolithAudioProcessor& p, const std::string& id)
{
    return p.parameters.getRawParameterValue (juce::String (id))->load();
}

/** Sets the first point's and every other point's y (and vertical-move flags) of the curve. */
void setCurve (corla::WaveShaper<float>& shaper, const std::vector<std::pair<float, bool>>& ys)
{
    corla::PointsData data;
    for (std::size_t i = 0; i < ys.size(); ++i)
    {
        corla::PointsData::Edit e {};
        // Spreads the points evenly from 0 to 1, so three points land at 0, 0.5 and 1. At least
        // two are needed, or the division has a zero divisor.
        e.x = static_cast<float> (i) / static_cast<float> (ys.size() - 1);
        e.y = ys[i].first;
        e.v = ys[i].second;
        e.h = true;
        data.edits.push_back (e);
    }
    shaper.replacePoints (data);
}

std::vector<float> curveYs (corla::WaveShaper<float>& shaper)
{
    std::vector<float> ys;
    // The point list is shared, so the heights are copied out while its mutex is held and can be
    // compared later without it.
    const std::lock_guard<std::mutex> lock (shaper.getPointsMutex());
    for (const auto& p : shaper.getPoints())
        ys.push_back (p->y);
    return ys;
}
} // namespace

TEST_F (SliderPanel, DefaultTexts)
{
    EXPECT_EQ (gainField().getText(), "0.0dB");
    EXPECT_EQ (pitchField().getText(), "100%");
    EXPECT_EQ (formantField().getText(), "100%");
    EXPECT_TRUE (gainField().isReadOnly());
    EXPECT_TRUE (pitchField().isReadOnly());
    EXPECT_TRUE (formantField().isReadOnly());
}

TEST_F (SliderPanel, RatioTextsInPercentAndCents)
{
    struct Case
    {
        double v;
        const char* percent;
        const char* cents;
    };
    // The percentages fit 50 + 100 * v up to the centre and 200 * v above it, so 0.75 gives 150%.
    // In cents that is 1200 * log2 (1.5), about 701.96, shown with the fraction dropped.
    const Case cases[] = { { 0.0, "50%", "-1200cent" }, { 0.5, "100%", "0cent" }, { 0.75, "150%", "701cent" }, { 1.0, "200%", "1200cent" } };

    for (const auto& c : cases)
    {
        pitchSlider().setValue (c.v, juce::sendNotificationSync);
        formantSlider().setValue (c.v, juce::sendNotificationSync);
        EXPECT_EQ (pitchField().getText(), c.percent) << c.v;
        EXPECT_EQ (formantField().getText(), c.percent) << c.v;
    }

    // A single press on the pitch label changes the unit of both ratio fields.
    mouse.pressCentre (pitchLabel());
    for (const auto& c : cases)
    {
        pitchSlider().setValue (c.v, juce::sendNotificationSync);
        formantSlider().setValue (c.v, juce::sendNotificationSync);
        EXPECT_EQ (pitchField().getText(), c.cents) << c.v;
        EXPECT_EQ (formantField().getText(), c.cents) << c.v;
    }

    // The next press on a label switches back.
    mouse.pressCentre (label (2));
    EXPECT_EQ (pitchField().getText(), "200%");
}

TEST_F (SliderPanel, LabelPressWhileEditingCommitsInsteadOfToggling)
{
    pitchSlider().setValue (0.75, juce::sendNotificationSync);
    mouse.pressCentre (pitchField());
    EXPECT_FALSE (pitchField().isReadOnly());
    // While being edited the field shows the bare number; the unit comes back on commit.
    EXPECT_EQ (pitchField().getText(), "150");

    // Had this press also switched the unit, the field would now read 701cent.
    mouse.pressCentre (pitchLabel());
    EXPECT_TRUE (pitchField().isReadOnly());
    EXPECT_EQ (pitchField().getText(), "150%");
}

TEST_F (SliderPanel, PressElsewhereLeavesFieldsThatAreNotEdited)
{
    mouse.pressCentre (pitchLabel());
    pitchSlider().setValue (0.75, juce::sendNotificationSync);
    EXPECT_EQ (pitchField().getText(), "701cent");

    // The field's text is rounded; taking it back would move the slider to 0.7496.
    for (int i = 0; i < 2; ++i)
    {
        mouse.press (sliders(), { 2, 385 });
        pumpMessages();
        EXPECT_DOUBLE_EQ (pitchSlider().getValue(), 0.75);
        EXPECT_EQ (pitchField().getText(), "701cent");
        EXPECT_EQ (gainField().getText(), "0.0dB");
    }
}

TEST_F (SliderPanel, PitchWritesEngineFactors)
{
    auto& engine = *processor->engine;
    pitchSlider().setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (engine.pitchRatio.load(), 1.5f);
    // The transposer gets the pitch ratio divided by the formant ratio, while the parameter below
    // stores the slider position 0.75 and not the ratio 1.5.
    EXPECT_FLOAT_EQ (engine.transposer.synthesisRatio.load(), 1.5f / engine.formantRatio.load());
    EXPECT_NEAR (rawParameter (*processor, Config::kPitch.id), 0.75f, 1.0e-6f);
}

TEST_F (SliderPanel, GainFieldEdits)
{
    struct Case
    {
        const char* typed;
        float startDb;
        float finalDb;
        const char* finalText;
    };
    // Accepted numbers are rounded to one decimal and held within -6 to 30 dB; surrounding spaces,
    // a plus sign and a dB suffix are allowed. Other trailing letters, plain words and non-finite
    // values restore the starting gain. 1e999 belongs to the last group because it overflows to
    // infinity.
    const Case cases[] = {
        { "12.34", 10.0f, 12.3f, "12.3dB" },
        { "50", 0.0f, 30.0f, "30.0dB" },
        { "-20", 0.0f, -6.0f, "-6.0dB" },
        { "loud", 5.0f, 5.0f, "5.0dB" },
        { "12dB", 5.0f, 12.0f, "12.0dB" },
        { " +7.24 ", 5.0f, 7.2f, "7.2dB" },
        { "12abc", 5.0f, 5.0f, "5.0dB" },
        { "nan", 5.0f, 5.0f, "5.0dB" },
        { "inf", 5.0f, 5.0f, "5.0dB" },
        { "-inf", 5.0f, 5.0f, "5.0dB" },
        { "1e999", 5.0f, 5.0f, "5.0dB" },
    };

    for (const auto& c : cases)
    {
        gainSlider().setValue (c.startDb, juce::sendNotificationSync);
        pumpMessages();

        mouse.pressCentre (gainField());
        EXPECT_FALSE (gainField().isReadOnly()) << c.typed;
        EXPECT_EQ (gainField().getText(), juce::String (c.startDb)) << c.typed;

        typeInto (gainField(), c.typed);
        pressReturn (gainField());

        EXPECT_TRUE (gainField().isReadOnly()) << c.typed;
        EXPECT_NEAR (gainSlider().getValue(), c.finalDb, 1.0e-4) << c.typed;
        EXPECT_NEAR (processor->gainDecibels.load(), c.finalDb, 1.0e-4f) << c.typed;
        EXPECT_NEAR (rawParameter (*processor, Config::kGain.id), c.finalDb, 1.0e-4f) << c.typed;
        EXPECT_EQ (gainField().getText(), c.finalText) << c.typed;
    }
}

TEST_F (SliderPanel, GainTypedBeyondTheLimitShowsTheLimit)
{
    // The slider already stands at its limit, so committing 50 leaves its value unchanged and JUCE
    // sends no change notification. The field must still replace the typed text.
    gainSlider().setValue (30.0, juce::sendNotificationSync);
    mouse.pressCentre (gainField());
    typeInto (gainField(), "50");
    pressReturn (gainField());
    EXPECT_EQ (gainField().getText(), "30.0dB");
    EXPECT_DOUBLE_EQ (gainSlider().getValue(), 30.0);
}

TEST_F (SliderPanel, ReturnWithoutWritableFieldDoesNothing)
{
    pitchSlider().setValue (0.75, juce::sendNotificationSync);
    // No field has been pressed, so the gain field is still read-only and Return has nothing to
    // commit.
    pressReturn (gainField());
    EXPECT_EQ (pitchField().getText(), "150%");
    EXPECT_EQ (gainField().getText(), "0.0dB");
    EXPECT_DOUBLE_EQ (pitchSlider().getValue(), 0.75);
}

TEST_F (SliderPanel, RatioFieldTypedWithoutNumber)
{
    mouse.pressCentre (formantField());
    // Taking a text without digits as 0 would push the slider away from 0.5; the edit has to be
    // dropped instead.
    typeInto (formantField(), "wide");
    pressReturn (formantField());
    EXPECT_EQ (formantField().getText(), "100%");
    EXPECT_DOUBLE_EQ (formantSlider().getValue(), 0.5);
}

TEST_F (SliderPanel, FormantShiftsCurve)
{
    auto& shaper = processor->engine->shaper;

    // Unlimited: the first point follows the slider to 1 - p.
    setCurve (shaper, { { 0.5f, true }, { 0.6f, true }, { 0.4f, true } });
    // The target for the first point is 1 - 0.3 = 0.7, a shift of +0.2 that all three movable
    // points receive, so the shape is kept.
    formantSlider().setValue (0.3, juce::sendNotificationSync);
    auto ys = curveYs (shaper);
    ASSERT_EQ (ys.size(), 3u);
    EXPECT_NEAR (ys[0], 0.7f, 1.0e-5f);
    EXPECT_NEAR (ys[1], 0.8f, 1.0e-5f);
    EXPECT_NEAR (ys[2], 0.6f, 1.0e-5f);
    EXPECT_NEAR (formantSlider().getValue(), 0.3, 1.0e-6);
}

TEST_F (SliderPanel, FormantShiftLimitedSpringsBack)
{
    auto& shaper = processor->engine->shaper;
    setCurve (shaper, { { 0.5f, true }, { 0.9f, true }, { 0.7f, true } });

    // This asks for 1 - 0.2 = 0.8, a shift of +0.3, but the point at 0.9 has only 0.1 left to the
    // top. The whole curve moves by 0.1, the first point ends at 0.6, and the slider returns to 1
    // - 0.6 = 0.4, shown as 90%.
    formantSlider().setValue (0.2, juce::sendNotificationSync);
    const auto ys = curveYs (shaper);
    EXPECT_NEAR (ys[0], 0.6f, 1.0e-5f);
    EXPECT_NEAR (ys[1], 1.0f, 1.0e-5f);
    EXPECT_NEAR (ys[2], 0.8f, 1.0e-5f);
    // Slider, field and parameter all spring back to where the curve went.
    EXPECT_NEAR (formantSlider().getValue(), 0.4, 1.0e-6);
    EXPECT_EQ (formantField().getText(), "90%");
    EXPECT_NEAR (rawParameter (*processor, Config::kFormant.id), 0.4f, 1.0e-6f);
}

TEST_F (SliderPanel, FixedPointLimitsButStays)
{
    auto& shaper = processor->engine->shaper;
    setCurve (shaper, { { 0.5f, true }, { 0.2f, false }, { 0.4f, true } });

    // Lowering by 0.3 is limited by the fixed point's y of 0.2.
    formantSlider().setValue (0.8, juce::sendNotificationSync);
    const auto ys = curveYs (shaper);
    EXPECT_NEAR (ys[0], 0.3f, 1.0e-5f);
    EXPECT_NEAR (ys[1], 0.2f, 1.0e-5f);
    EXPECT_NEAR (ys[2], 0.2f, 1.0e-5f);
    EXPECT_NEAR (formantSlider().getValue(), 0.7, 1.0e-6);
}

TEST_F (SliderPanel, CurveWithoutPointsIsLeftAlone)
{
    auto& shaper = processor->engine->shaper;
    shaper.replacePoints ({});
    // With no first point to follow, nothing limits the slider and it keeps the requested value.
    formantSlider().setValue (0.8, juce::sendNotificationSync);
    EXPECT_TRUE (curveYs (shaper).empty());
    EXPECT_NEAR (formantSlider().getValue(), 0.8, 1.0e-6);
}

TEST (SliderPanelNoEngine, ChangesOnlyFields)
{
    // The processor goes to the panel straight after construction, without a prepare call, so
    // slider changes must get by with updating the texts.
    VarnolithAudioProcessor processor;
    SliderManager panel (236, processor);
    auto sliders = childrenOfType<juce::Slider> (panel);
    auto fields = childrenOfType<juce::TextEditor> (panel);
    sliders[1]->setValue (1.0, juce::sendNotificationSync);
    sliders[2]->setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (fields[1]->getText(), "200%");
    EXPECT_EQ (fields[2]->getText(), "50%");
}
