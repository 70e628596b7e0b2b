#include "EditorTestSupport.h"

using namespace editor_test;

namespace
{
class ValueFields : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        keys = std::make_unique<Keyboard> (*editor);
        // Keys reach only a window that holds the keyboard focus; a desktop may refuse it.
        if (! keys->holdFocus())
            GTEST_SKIP() << "the window system gives the test window no keyboard focus";
    }

    /** Clicks the field, types, and presses Return, all as real input. */
    void enter (juce::TextEditor& field, const juce::String& typed)
    {
        mouse.pressCentre (field);
        keys->type (typed);
        keys->press (juce::KeyPress::returnKey);
    }

    void resetSliders()
    {
        gainSlider().setValue (0.0, juce::sendNotificationSync);
        pitchSlider().setValue (0.5, juce::sendNotificationSync);
        formantSlider().setValue (0.5, juce::sendNotificationSync);
        pumpMessages();
    }

    juce::Colour pixelOfEditor (juce::Point<int> p)
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), false).getPixelAt (p.x, p.y);
    }

    std::unique_ptr<Keyboard> keys;
};

struct Entry
{
    bool cents; // the ratio fields' unit
    int field;  // 0 Gain, 1 Pitch, 2 Formant
    const char* typed;
    const char* shown;
    double value;
};
} // namespace

TEST_F (ValueFields, ACommitShowsTheValueTheSliderTook)
{
    const Entry entries[] = {
        { false, 2, "0", "50%", 0.0 },
        { false, 2, "1", "50%", 0.0 },
        { false, 2, "1e9", "200%", 1.0 },
        { false, 2, "abc", "100%", 0.5 },
        { false, 2, "150%", "150%", 0.75 },
        { false, 2, "105", "105%", 0.525 },
        { false, 1, "93", "93%", 0.43 },
        { false, 1, "250", "200%", 1.0 },
        { false, 0, "1e9", "30.0dB", 30.0 },
        { false, 0, "-1e9", "-6.0dB", -6.0 },
        { false, 0, "abc", "0.0dB", 0.0 },
        { true, 1, "5000", "1200cent", 1.0 },
        { true, 1, "-5000", "-1200cent", 0.0 },
        { true, 1, "abc", "0cent", 0.5 },
        { true, 1, "701", "701cent", 0.7497 },
        { true, 2, "1e9", "1200cent", 1.0 },
        { true, 2, "1200cent", "1200cent", 1.0 },
    };

    bool cents = false;
    for (const auto& e : entries)
    {
        resetSliders();
        if (e.cents != cents)
        {
            mouse.pressCentre (pitchLabel());
            cents = e.cents;
        }

        enter (field (e.field), e.typed);
        EXPECT_TRUE (field (e.field).isReadOnly()) << e.typed;
        EXPECT_EQ (field (e.field).getText(), e.shown) << e.typed;
        EXPECT_NEAR (slider (e.field).getValue(), e.value, 1.0e-4) << e.typed;
    }
}

TEST_F (ValueFields, EscapeRestoresTheFieldAndNothingIsAppliedLater)
{
    const auto curveBefore = processor->engine->shaper.copyPoints().edits.front().y;

    mouse.pressCentre (formantField());
    keys->type ("150");
    keys->press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (formantField().isReadOnly());
    EXPECT_EQ (formantField().getText(), "100%");

    // The next press elsewhere in the panel does not bring the typed value back.
    mouse.pressCentre (label (0));
    pumpMessages();
    EXPECT_DOUBLE_EQ (formantSlider().getValue(), 0.5);
    EXPECT_EQ (formantField().getText(), "100%");
    EXPECT_FLOAT_EQ (processor->engine->shaper.copyPoints().edits.front().y, curveBefore);
}

TEST_F (ValueFields, AClickInsideTheEditedFieldKeepsTheTextAndPlacesTheCaret)
{
    mouse.pressCentre (pitchField());
    keys->type ("15");
    EXPECT_EQ (pitchField().getText(), "15");

    // Left of the centred text: the caret goes before the first digit.
    mouse.press (pitchField(), { 2, pitchField().getHeight() / 2 });
    EXPECT_FALSE (pitchField().isReadOnly());
    EXPECT_EQ (pitchField().getText(), "15");
    EXPECT_EQ (pitchField().getCaretPosition(), 0);

    keys->type ("1");
    keys->press (juce::KeyPress::returnKey);
    EXPECT_EQ (pitchField().getText(), "115%");
    EXPECT_NEAR (pitchSlider().getValue(), 0.575, 1.0e-4);
}

TEST_F (ValueFields, TabCommitsAndMovesTheFocusOnVisibly)
{
    mouse.pressCentre (pitchField());
    keys->type ("150");
    keys->press (juce::KeyPress::tabKey);

    EXPECT_TRUE (pitchField().isReadOnly());
    EXPECT_EQ (pitchField().getText(), "150%");
    EXPECT_NEAR (pitchSlider().getValue(), 0.75, 1.0e-4);

    // The next field is edited at once, its value selected, so typing replaces it.
    ASSERT_TRUE (formantField().hasKeyboardFocus (false));
    EXPECT_FALSE (formantField().isReadOnly());
    EXPECT_EQ (formantField().getHighlightedText(), "100");
    keys->type ("120");
    keys->press (juce::KeyPress::tabKey);
    EXPECT_EQ (formantField().getText(), "120%");
    EXPECT_NEAR (formantSlider().getValue(), 0.6, 1.0e-4);

    ASSERT_TRUE (gainField().hasKeyboardFocus (false));
    EXPECT_FALSE (gainField().isReadOnly());

    // Tab out of the last field leaves it as it was and rings the control that has the focus now.
    keys->press (juce::KeyPress::tabKey);
    EXPECT_EQ (gainField().getText(), "0.0dB");
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focused, nullptr);
    ASSERT_TRUE (editor->isParentOf (focused));
    const auto bounds = editor->getLocalArea (focused, focused->getLocalBounds());
    const juce::Point<int> ring { bounds.getCentreX(), bounds.getY() - 2 };
    const auto thumb = editor->getLookAndFeel().findColour (juce::Slider::thumbColourId);
    EXPECT_EQ (pixelOfEditor (ring), thumb) << focused->getName();

    // Shift-Tab goes back to the Gain field, which edits with its own outline.
    keys->press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (gainField().hasKeyboardFocus (false));
    EXPECT_FALSE (gainField().isReadOnly());

    // The mouse takes over: no ring.
    keys->press (juce::KeyPress::escapeKey);
    keys->press (juce::KeyPress::tabKey);
    mouse.press (sliders(), { 2, 385 });
    EXPECT_NE (pixelOfEditor (ring), thumb);
}
