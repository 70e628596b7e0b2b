/*
 * Wraps a notification component so that tests can post entries, step frames and read the inner
 * state without a running timer. Posts go through the mediator, as a client's would, while the
 * accessors reach past it into the controller and its parts. Time passes only through the two
 * stepping methods, so every frame count in a test is exact.
 */
#pragma once

#include "Notification.h"
#include "NotificationController.h"

#include <gtest/gtest.h>

namespace banner_test
{
using State = StateManager::State;

constexpr int kBannerWidth = 640;
constexpr int kBannerHeight = 38;
constexpr int kHoverOpening = 8;
constexpr int kFaceHeight = kBannerHeight - kHoverOpening;

/** A banner laid out as the main window lays it out, its frames driven by hand. */
struct Banner
{
    explicit Banner (int width = kBannerWidth)
    {
        // Frames come only from the test.
        notification.stopTimer();
        notification.setVisible (true);
        notification.setBounds (0, 0, width, kBannerHeight);
        notification.setHoverOpeningSize (kHoverOpening);
    }

    // Relies on the controller being the first child of the notification's first child. If that
    // nesting changes, the jassert reports it in debug builds.
    ComponentController& controller() const
    {
        auto* pimpl = notification.getChildComponent (0);
        auto* found = pimpl != nullptr ? dynamic_cast<ComponentController*> (pimpl->getChildComponent (0)) : nullptr;
        jassert (found != nullptr);
        return *found;
    }

    NotificationLabel& face() const { return controller().notificationLabel; }
    OpenButton& openButton() const { return controller().openButton; }
    State state() const { return controller().stateManager.getState(); }
    std::uint64_t frameCount() const { return controller().transitionTimer.frameCount; }

    void frames (int count)
    {
        for (int i = 0; i < count; ++i)
            notification.advanceFrame();
    }

    /** Advances until the state is reached; false when it is not within limit frames. */
    bool runUntil (State wanted, int limit = 5000)
    {
        // The state is tested before each step, so a state already reached costs no frame.
        for (int i = 0; i < limit && state() != wanted; ++i)
            notification.advanceFrame();

        return state() == wanted;
    }

    // By default the entry is a sticky warning without an action. Keys count up from 1 with each
    // post, which lets tests write { 2 } for the second one.
    Notification::Key post (const juce::String& text,
                            Notification::Priority priority = Notification::Priority::Warning,
                            bool autoMinimize = false,
                            std::function<void()> onClick = {})
    {
        return mediator.setNotification (text, priority, onClick, autoMinimize);
    }

    // Must stay declared before mediator, whose initializer calls it.
    mutable Notification notification;
    Notification::Mediator mediator { notification.getMediator() };
};

/** A mouse event on a component, for handlers called directly. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys mods = {})
{
    // The position is relative to the component, and the event counts as a single click without a
    // drag.
    const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time::getCurrentTime(),
             centre, juce::Time::getCurrentTime(), 1, false };
}

} // namespace banner_test
