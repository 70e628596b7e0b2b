#pragma once

#include "NotificationAnimation.h"
#include "NotificationData.h"
#include "NotificationLabel.h"
#include "NotificationOpenButton.h"
#include "NotificationStateManager.h"

/** Runs the banner's state machine: loads the newest entry onto the face, moves the face and the
    open button every frame and answers their clicks. Message thread. */
class ComponentController : public juce::Component,
                            public NotificationData::Listener,
                            public juce::Button::Listener,
                            public StateManager::Listener
{
public:
    explicit ComponentController (NotificationData& history);
    ~ComponentController() override;

    /** Pixels by which the face grows under the mouse; lays the face and the button out again. */
    void setHoverOpeningSize (int size);

    /** One frame: counts, changes state, advances the animations and places the face. */
    void advanceFrame();

    /** Puts an entry on the face; its text appears at the middle of the next opening. */
    void loadEntry (const NotificationInfo& entry);

    /** Enters Opening, restarting it when the banner already is Opening. */
    void openBanner();

    /** Enters Closing, unless it already is Closing. */
    void closeBanner();

    /** Face menu item ids. */
    enum MenuItem
    {
        kMinimize = 1,
        kRemove = 2,
        kClearAll = 3
    };

    /** Carries out a choice of the face menu; the entry is the one that was clicked. */
    void handleMenuResult (int itemId, Notification::Key clickedKey);

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void dataChanged (const std::vector<NotificationInfo>& history) override;
    void buttonClicked (juce::Button* button) override;
    void stateChanged (StateManager::State oldState, StateManager::State newState) override;

    int hoverOpeningSize = 0;
    NotificationData& data;
    StateManager stateManager;
    TransitionTimer transitionTimer { stateManager };
    Animation animation { stateManager, transitionTimer };
    OpenButton openButton;
    NotificationLabel notificationLabel { stateManager, transitionTimer };

private:
    void layOut (int size);
    void removeAndClose (const Notification::Key& key);

    JUCE_DECLARE_NON_COPYABLE (ComponentController)
};
