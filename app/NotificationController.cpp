/*
 * Connects the notice history, the banner's state machine and the parts on screen. A history
 * change loads the newest entry through dataChanged(); clicks, menu choices and mediator calls
 * request a state, and Animation turns that state into a target position. advanceFrame() then
 * moves the face and the button, so a request shows from the next frame. Removing an entry
 * notifies back into dataChanged(), so the face may already carry the next entry when that call
 * returns.
 */
#include "NotificationController.h"

ComponentController::ComponentController (NotificationData& history)
    : data (history)
{
    data.addListener (this);
    openButton.addListener (this);
    notificationLabel.addMouseListener (this, false);
    stateManager.addListener (this);

    addAndMakeVisible (notificationLabel);
    addAndMakeVisible (openButton);

    // Only the face and the button take clicks; the editor beneath gets the rest.
    setInterceptsMouseClicks (false, true);
}

ComponentController::~ComponentController()
{
    data.removeListener (this);
    notificationLabel.removeMouseListener (this);
    stateManager.removeListener (this);
}

void ComponentController::setHoverOpeningSize (int size)
{
    hoverOpeningSize = size;
    // At a height of 38 and a size of 8 the face has 30 pixels at rest and 38 under the mouse.
    notificationLabel.openHeight = getHeight();
    notificationLabel.closedHeight = getHeight() - size;
    layOut (size);
}

void ComponentController::resized()
{
    layOut (hoverOpeningSize);
}

void ComponentController::layOut (int size)
{
    const auto w = getWidth();
    const auto faceHeight = getHeight() - size;

    animation.faceHeight = faceHeight;
    animation.width = w;
    notificationLabel.setSize (w, faceHeight);

    // Parked just right of the banner until the first notice slides in.
    if (stateManager.getState() == StateManager::State::Hidden)
    {
        notificationLabel.setTopLeftPosition (w, 0);
        openButton.setTopLeftPosition (w, 0);
    }

    openButton.setSize (w, faceHeight / 2);
}

void ComponentController::advanceFrame()
{
    // Runs first, so a state change made by the timer sets its new targets before this frame
    // advances and reads them.
    transitionTimer.advanceFrame();
    animation.colour.advance();
    animation.position.advance();

    if (stateManager.getState() == StateManager::State::Hidden)
        return;

    const auto p = animation.position.getValue();
    notificationLabel.setTopLeftPosition (p);
    // The button fills the strip the face leaves: with a face of 30, p.y = -10 makes it 10 high at
    // y 20, and p.y = -30 puts it at y 0 with the limit (38 - 8) / 2 = 15.
    openButton.setBounds (p.x, p.y + notificationLabel.getHeight(), getWidth(),
                          p.y > 0 ? 0 : std::min ((getHeight() - hoverOpeningSize) / 2, -p.y));

    const auto c = animation.colour.getValue();
    notificationLabel.background = c;
    openButton.colour = c;

    notificationLabel.advanceFrame();
    openButton.advanceFrame();
}

void ComponentController::loadEntry (const NotificationInfo& entry)
{
    notificationLabel.info = entry;
    animation.info = entry;
    animation.colour.setTarget (notificationColour (entry.priority), transitionTimer.openingFrames);
    transitionTimer.autoMinimize = entry.autoMinimize;
}

void ComponentController::openBanner()
{
    stateManager.restartState (StateManager::State::Opening);
}

void ComponentController::closeBanner()
{
    stateManager.setState (StateManager::State::Closing);
}

void ComponentController::dataChanged (const std::vector<NotificationInfo>& history)
{
    // An entry already on the face is not reloaded, so a change inside it needs an explicit
    // loadEntry().
    if (history.empty())
        closeBanner();
    else if (history.back().key.value != 0 && history.back().key != notificationLabel.info.key)
        loadEntry (history.back());

    openButton.setShown (! history.empty());
}

void ComponentController::buttonClicked (juce::Button* button)
{
    if (button != &openButton || data.getHistory().empty())
        return;

    const auto newest = data.getNewest();

    if (newest.key.value != 0)
        loadEntry (newest);

    // Reopening drops the face from where it is, while Opening would bring a minimized one in from
    // the right edge.
    stateManager.setState (StateManager::State::Reopening);
}

void ComponentController::stateChanged (StateManager::State oldState, StateManager::State newState)
{
    using State = StateManager::State;
    const auto crossFades = [] (State s) { return s == State::Opening || s == State::Reopening; };

    if (newState == State::Closing)
        notificationLabel.hover.setTarget (0.0f);

    // Going from one opening state to the other restarts the cross-fade; leaving both finishes it,
    // even when the opening was cut short.
    if (crossFades (newState))
        notificationLabel.restartCrossFade();
    else if (crossFades (oldState))
        notificationLabel.finishCrossFade();
}

void ComponentController::removeAndClose (const Notification::Key& key)
{
    data.closeNotification (key);

    const auto newest = data.getNewest();

    if (newest.key.value != 0)
        loadEntry (newest);

    // The next entry is loaded but not slid in; the button can bring it down later.
    closeBanner();
}

void ComponentController::mouseDown (const juce::MouseEvent& e)
{
    // A copy taken before the action runs: the callable outlives its entry, and a notice posted by
    // the action is not the one removed.
    const auto clicked = data.getNewest();

    if (e.mods.isLeftButtonDown())
    {
        if (data.getHistory().empty())
            return;

        // The action may open a modal dialog, during which the banner can change or go away.
        juce::Component::SafePointer<ComponentController> safeThis (this);

        if (clicked.onClick)
            clicked.onClick();

        if (safeThis != nullptr)
            removeAndClose (clicked.key);

        return;
    }

    if (! e.mods.isRightButtonDown())
        return;

    juce::PopupMenu menu;
    menu.addItem (kMinimize, "Minimize");
    menu.addItem (kRemove, "Remove");
    menu.addSeparator();
    menu.addItem (kClearAll, "Clear all notifications");

    juce::Component::SafePointer<ComponentController> safeThis (this);
    // The key is captured now, so a notice that arrives while the menu is open is not removed in
    // place of the clicked one.
    menu.showMenuAsync (juce::PopupMenu::Options(), [safeThis, key = clicked.key] (int result) {
        if (safeThis != nullptr)
            safeThis->handleMenuResult (result, key); });
}

void ComponentController::handleMenuResult (int itemId, Notification::Key clickedKey)
{
    switch (itemId)
    {
        case kMinimize:
            closeBanner();
            break;

        case kRemove:
            removeAndClose (clickedKey);
            break;

        case kClearAll:
            data.clear();
            closeBanner();
            break;

        // A menu dismissed without a choice reports 0.
        default:
            break;
    }
}
