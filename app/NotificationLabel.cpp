/*
 * Animates the banner's face frame by frame: the hover value sets its height and opacity, and the
 * state decides between cross-fading and scrolling. Data flows both ways with the shared timer:
 * its frame count drives the fade and the painted countdown, while the face tells it when the
 * mouse is over and how long a text needs. After restartCrossFade the text is laid out once, at
 * the fade's midpoint or sooner through finishCrossFade.
 */
#include "NotificationLabel.h"

#include <cmath>

namespace
{
constexpr std::uint64_t kHoverFrames = 12;
constexpr float kTextAlpha = 0.87f;
} // namespace

NotificationLabel::NotificationLabel (StateManager& manager, TransitionTimer& timer)
    : stateManager (manager), transitionTimer (timer)
{
    hover.duration = kHoverFrames;

    // The face takes the label's mouse events, so hovering the text is hovering the face.
    label.setInterceptsMouseClicks (false, false);

    // A long text scrolls instead: never squash it.
    label.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (label);
}

bool NotificationLabel::isCrossFading() const noexcept
{
    const auto state = stateManager.getState();
    return state == StateManager::State::Opening || state == StateManager::State::Reopening;
}

void NotificationLabel::advanceFrame()
{
    using State = StateManager::State;
    const auto state = stateManager.getState();

    hover.advance();
    // Limited to Open because the timer stops counting whenever this is true; set during an
    // opening or closing, it would freeze that state.
    transitionTimer.hovered = state == State::Open && isMouseOver (true);

    const auto v = static_cast<double> (hover.getValue());
    // A quarter-circle ease-out, quick at first: v = 0.5 gives e = 0.87, so heights of 10 closed
    // and 30 open give 27.
    const auto e = hover.hasInterpolator() ? static_cast<float> (std::sqrt (1.0 - (1.0 - v) * (1.0 - v))) : 0.0f;
    setSize (getWidth(), static_cast<int> (static_cast<float> (openHeight) * e + static_cast<float> (closedHeight) * (1.0f - e)));

    if (isCrossFading())
    {
        // With openingFrames at 45, half is 22: alpha falls from 1 at frame 0 to 0 at frame 22,
        // and is back at 1 from frame 44.
        const auto half = transitionTimer.openingFrames / 2;
        const auto frame = transitionTimer.frameCount;

        if (frame < half)
            label.setAlpha (static_cast<float> (half - frame) / static_cast<float> (half));
        else
            label.setAlpha (static_cast<float> (std::min (frame - half, half)) / static_cast<float> (half));

        // At or past the midpoint, once per opening, so a skipped frame still lays it out.
        if (frame >= half && ! textLaidOut)
            layOutText();
    }

    if (state == State::Open)
    {
        // Wrapping to 0 puts the text back at its start in one jump.
        scrollPosition = (scrollPosition + 1) % getScrollCycle();
        label.setTopLeftPosition (getScrollOffset(), 0);
    }
}

int NotificationLabel::getScrollOffset() const noexcept
{
    if (scrollPosition < kScrollStartFrames)
        return 0;

    // Half a pixel per frame, then a stop: with scrollLength 200, position 160 gives -50, and
    // positions 260 to 379 hold at -100.
    const auto moved = std::min (scrollPosition, scrollLength + kScrollStartFrames) - kScrollStartFrames;
    return -static_cast<int> (static_cast<float> (moved) * 0.5f);
}

void NotificationLabel::restartCrossFade()
{
    textLaidOut = false;
}

void NotificationLabel::finishCrossFade()
{
    if (! textLaidOut)
        layOutText();

    label.setAlpha (1.0f);
}

void NotificationLabel::layOutText()
{
    textLaidOut = true;

    const auto font = label.getFont();
    const auto border = label.getLookAndFeel().getLabelBorderSize (label);

    // Wide enough for the text inside the label's border, with a pixel to spare so the text
    // is laid out on one line at full width.
    const auto needed = static_cast<int> (std::ceil (font.getStringWidthFloat (info.text))) + 1 + border.getLeftAndRight();
    textWidth = static_cast<std::uint64_t> (needed);

    const auto faceWidth = getWidth();
    // Two frames per overflowing pixel, to match getScrollOffset: 500 needed on a 400 wide face
    // gives 200 frames.
    scrollLength = needed >= faceWidth ? static_cast<std::uint64_t> (2.0f * static_cast<float> (needed - faceWidth)) : 0;
    scrollPosition = 0;

    // Returns the label to x = 0 after an earlier scroll, before it may be widened past the face.
    label.setBounds (getLocalBounds());
    label.setSize (std::max (faceWidth, needed), label.getHeight());
    label.setText (info.text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colours::black.withAlpha (kTextAlpha));
    label.setJustificationType (juce::Justification::centredLeft);

    // Leaves time for one full scroll before the face minimizes: a scrollLength of 1000 gives 1180
    // frames.
    transitionTimer.openFrames = std::max (getScrollCycle(), transitionTimer.minOpenFrames);
    hover.setTarget (0.0f);
}

void NotificationLabel::paint (juce::Graphics& g)
{
    using State = StateManager::State;
    const auto state = stateManager.getState();
    const auto bounds = getLocalBounds();
    const auto a = background.getFloatAlpha();
    const auto w = hover.hasInterpolator() ? hover.getValue() : 0.0f;
    const auto restingAlpha = (1.0f - w) * a + w;

    if (state == State::Open && transitionTimer.autoMinimize)
    {
        // The countdown: the translucent part grows from the left as the open time runs out.
        const auto total = std::max (getScrollCycle(), transitionTimer.minOpenFrames);
        // At frame 150 of 600, r is 0.25 and a 400 wide face has 100 translucent pixels.
        const auto r = static_cast<float> (std::min (transitionTimer.frameCount, total)) / static_cast<float> (total);
        const auto elapsedWidth = std::min (static_cast<int> (static_cast<float> (getWidth()) * r), bounds.getWidth());

        g.setColour (background.withAlpha (restingAlpha));
        g.fillRect (bounds.withWidth (elapsedWidth));
        g.setColour (background.withAlpha (1.0f));
        g.fillRect (bounds.withTrimmedLeft (elapsedWidth));
        return;
    }

    // The countdown starts with the whole face opaque, so resting alpha here would show as a jump
    // when Open begins.
    const auto opaque = isCrossFading() && transitionTimer.autoMinimize;
    g.setColour (background.withAlpha (opaque ? 1.0f : restingAlpha));
    g.fillRect (bounds);
}

void NotificationLabel::resized()
{
    // The width stays as layOutText set it, since a scrolling text needs more than the face's
    // width.
    label.setSize (label.getWidth(), getHeight());
}

void NotificationLabel::mouseEnter (const juce::MouseEvent&)
{
    using State = StateManager::State;
    const auto state = stateManager.getState();

    if (state == State::Opening || state == State::Open || state == State::Reopening)
        hover.setTarget (1.0f);
}

void NotificationLabel::mouseExit (const juce::MouseEvent&)
{
    using State = StateManager::State;
    const auto state = stateManager.getState();

    if (state == State::Opening || state == State::Open || state == State::Reopening)
        hover.setTarget (0.0f);
}
