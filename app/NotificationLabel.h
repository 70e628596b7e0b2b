#pragma once

#include "NotificationAnimation.h"
#include "NotificationStateManager.h"

/** The banner's face: a coloured strip with the shown notice's text. It grows and turns opaque
    under the mouse, shows the remaining open time, cross-fades to a new text and scrolls a long
    one. Message thread. */
class NotificationLabel : public juce::Component
{
public:
    NotificationLabel (StateManager& manager, TransitionTimer& timer);

    /** One frame of hover growth, cross-fade and scrolling; after the controller's frame. */
    void advanceFrame();

    /** A new Opening or Reopening: the text is laid out again at the cross-fade's midpoint. */
    void restartCrossFade();

    /** The cross-fade ended early: show the entry's text at full opacity now. */
    void finishCrossFade();

    /** Frames of one scroll cycle: at rest, moving, at the end of the text. */
    [[nodiscard]] std::uint64_t getScrollCycle() const noexcept { return scrollLength + kScrollRestFrames; }

    /** The label's x inside the face at the present scroll position, in pixels. */
    [[nodiscard]] int getScrollOffset() const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    static constexpr std::uint64_t kScrollStartFrames = 60; // at rest before the text moves
    static constexpr std::uint64_t kScrollRestFrames = 180; // at rest at both ends of a cycle

    StateManager& stateManager;
    TransitionTimer& transitionTimer;
    juce::Label label;
    juce::Colour background;
    NotificationInfo info;
    AnimationValue<float> hover { 0.0f, lerpFloat }; // 0 = not hovered, 1 = hovered
    std::uint64_t textWidth = 0;                     // the label's width needed by the text, in pixels
    std::uint64_t scrollLength = 0;                  // frames the text moves in one cycle
    std::uint64_t scrollPosition = 0;
    int closedHeight = 0;
    int openHeight = 0;

private:
    void layOutText();
    [[nodiscard]] bool isCrossFading() const noexcept;

    bool textLaidOut = false;
};
