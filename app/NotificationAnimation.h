#pragma once

#include "Notification.h"
#include "NotificationStateManager.h"

#include <algorithm>
#include <cstdint>
#include <functional>

/** A value animated over a number of frames from the value shown when its target was set;
    message thread. */
template <typename T, typename Fraction = float>
class AnimationValue
{
public:
    using Lerp = std::function<T (T from, T to, Fraction t)>;

    AnimationValue (T start, Lerp interpolator)
        : from (start), to (start), lerp (std::move (interpolator))
    {
    }

    /** The value of this frame; T's default value without an interpolator. */
    [[nodiscard]] T getValue() const
    {
        if (! lerp)
            return T {};

        const auto t = duration == 0 ? Fraction (0) : Fraction (elapsed) / Fraction (duration);
        return lerp (from, to, t);
    }

    /** Shows value at once and holds it. */
    void jumpTo (T value)
    {
        from = value;
        to = value;
        elapsed = 0;
    }

    /** Moves from the value shown now toward target, keeping the duration. */
    void setTarget (T target)
    {
        from = getValue();
        to = target;
        elapsed = 0;
    }

    /** Moves from the value shown now toward target over newDuration frames. */
    void setTarget (T target, std::uint64_t newDuration)
    {
        setTarget (target);
        duration = newDuration;
    }

    /** As above with a new interpolator, which takes over after the start value was taken. */
    void setTarget (T target, std::uint64_t newDuration, Lerp interpolator)
    {
        setTarget (target, newDuration);
        lerp = std::move (interpolator);
    }

    /** One frame further; holds the target once the duration has passed. */
    void advance() noexcept
    {
        elapsed = std::min (elapsed + 1, duration);
    }

    [[nodiscard]] bool hasInterpolator() const noexcept { return static_cast<bool> (lerp); }
    [[nodiscard]] T getTarget() const { return to; }

    std::uint64_t elapsed = 0;
    std::uint64_t duration = 0;

private:
    T from;
    T to;
    Lerp lerp;
};

/** Linear interpolation of a point, each coordinate's two products truncated before the sum. */
juce::Point<int> lerpPoint (juce::Point<int> from, juce::Point<int> to, float t);

/** Linear interpolation of a float. */
float lerpFloat (float from, float to, float t);

/** Linear interpolation of red, green, blue and alpha as floats. */
juce::Colour lerpColour (juce::Colour from, juce::Colour to, float t);

/** 2^y through the series kernels, e^(y * 2 ln sqrt 2); within 3.1e-14 of 2^y for -10 <= y <= 0. */
double powerOfTwo (double y) noexcept;

/** Weight of the target along the slide-in's x: exponential ease-in-out, 2^-11 at t = 0. */
float openingWeightX (float t) noexcept;

/** Weight of the target along y: ease-out cubic. */
float easeOutCubic (float t) noexcept;

/** Moves the face's position to a new target at every change of the banner's state. */
class Animation : public StateManager::Listener
{
public:
    Animation (StateManager& manager, const TransitionTimer& timer);
    ~Animation() override;

    void stateChanged (StateManager::State oldState, StateManager::State newState) override;

    /** The slide-in and reopening curve: x along openingWeightX, y along easeOutCubic. */
    static juce::Point<int> opening (juce::Point<int> from, juce::Point<int> to, float t);

    /** The closing curve: x linear, y along easeOutCubic. */
    static juce::Point<int> closing (juce::Point<int> from, juce::Point<int> to, float t);

    StateManager& stateManager;
    const TransitionTimer& transitionTimer;
    AnimationValue<juce::Colour> colour;
    AnimationValue<juce::Point<int>> position;
    NotificationInfo info;
    int width = 0;      // the banner's width: where a slide-in starts
    int faceHeight = 0; // how far Closing slides up
};
