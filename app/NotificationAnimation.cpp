/*
 * Supplies the curves and blends that move and colour the face. A state change picks a target, a
 * frame count and a curve for the position, and each frame then reads a blend of start and target.
 * A new target starts from the value shown at that moment, so an interrupted move continues from
 * there. The owner must keep width and faceHeight current, since they set the ends of the slides.
 */
#include "NotificationAnimation.h"
#include "NotificationData.h"

#include <vesk/MathKernels.h>

juce::Point<int> lerpPoint (juce::Point<int> from, juce::Point<int> to, float t)
{
    // Both products are cut before the sum: 3 to 5 at t = 0.5 gives 1 + 2 = 3, where mixTruncated
    // gives 4.
    const auto mix = [t] (int a, int b) {
        return static_cast<int> (static_cast<float> (a) * (1.0f - t)) + static_cast<int> (static_cast<float> (b) * t);
    };

    return { mix (from.x, to.x), mix (from.y, to.y) };
}

float lerpFloat (float from, float to, float t)
{
    return from * (1.0f - t) + to * t;
}

juce::Colour lerpColour (juce::Colour from, juce::Colour to, float t)
{
    const auto mix = [t] (float a, float b) { return a * (1.0f - t) + b * t; };

    return juce::Colour::fromFloatRGBA (mix (from.getFloatRed(), to.getFloatRed()),
                                        mix (from.getFloatGreen(), to.getFloatGreen()),
                                        mix (from.getFloatBlue(), to.getFloatBlue()),
                                        mix (from.getFloatAlpha(), to.getFloatAlpha()));
}

namespace
{
double heronSqrt2() noexcept
{
    // Starts just above the square root of 2, so the steps come down towards it; the loop ends
    // when rounding allows no smaller value.
    auto r = 1.4142156862745097;

    for (;;)
    {
        const auto next = (r + 2.0 / r) / 2.0;

        if (! (next < r))
            return r;

        r = next;
    }
}

int mixTruncated (int from, int to, float weightOfTo)
{
    return static_cast<int> (static_cast<float> (from) * (1.0f - weightOfTo) + static_cast<float> (to) * weightOfTo);
}
} // namespace

double powerOfTwo (double y) noexcept
{
    // Twice the logarithm of the square root of 2 is ln 2; the logarithm is worked out once, on
    // the first call.
    static const auto lnSqrt2 = vesk::math::detail::log_impl_1 (heronSqrt2());
    return vesk::math::detail::exp_impl (y * 2.0 * lnSqrt2);
}

float openingWeightX (float t) noexcept
{
    const auto td = static_cast<double> (t);

    // No special cases at the ends: the slide starts one pixel in from the edge.
    const auto h = td < 0.5 ? powerOfTwo (20.0 * td - 10.0) / 2.0
                            : 1.0 - powerOfTwo (-20.0 * td + 10.0) / 2.0;
    // At t = 1 the weight is 1 - 2^-11: a slide from 800 to 0 has 800 / 2048 = 0.39 left, which
    // mixTruncated cuts to 0.
    return static_cast<float> (h);
}

float easeOutCubic (float t) noexcept
{
    const auto rest = 1.0 - static_cast<double> (t);
    return static_cast<float> (1.0 - rest * rest * rest);
}

Animation::Animation (StateManager& manager, const TransitionTimer& timer)
    : stateManager (manager),
      transitionTimer (timer),
      colour (notificationColour (Notification::Priority::Info).withAlpha (0.0f), lerpColour),
      position ({ 0, 0 }, lerpPoint)
{
    stateManager.addListener (this);
}

Animation::~Animation()
{
    stateManager.removeListener (this);
}

juce::Point<int> Animation::opening (juce::Point<int> from, juce::Point<int> to, float t)
{
    return { mixTruncated (from.x, to.x, openingWeightX (t)), mixTruncated (from.y, to.y, easeOutCubic (t)) };
}

juce::Point<int> Animation::closing (juce::Point<int> from, juce::Point<int> to, float t)
{
    // With y from 0 to -30, half the time covers 0.875 of the way: -26.25, cut to -26.
    return { mixTruncated (from.x, to.x, t), mixTruncated (from.y, to.y, easeOutCubic (t)) };
}

void Animation::stateChanged (StateManager::State oldState, StateManager::State newState)
{
    using State = StateManager::State;

    switch (newState)
    {
        case State::Opening:
            // A face that was out of sight enters from the right edge.
            if (oldState == State::Hidden || oldState == State::Minimized)
                position.jumpTo ({ width, 0 });

            // setTarget() starts from the position shown now, so the jump has to come first; from
            // Open or Closing the face moves on from where it is.
            position.setTarget ({ 0, 0 }, transitionTimer.openingFrames, opening);
            break;

        case State::Reopening:
            position.setTarget ({ 0, 0 }, transitionTimer.openingFrames, opening);
            break;

        case State::Closing:
            position.setTarget ({ 0, -faceHeight }, transitionTimer.closingFrames, closing);
            break;

        case State::Hidden:
        case State::Open:
        case State::Minimized:
            break;
    }
}
