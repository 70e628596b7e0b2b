/*
 * Wraps the notice history and its controller behind a component and a small mediator handle. A
 * post goes into the history, whose listener call puts the newest entry on the face; the mediator
 * then asks the controller to open or close. The 60 Hz timer does the moving, one frame per tick.
 * The history has to change before the banner opens, or the old entry would slide in.
 */
#include "Notification.h"
#include "NotificationController.h"
#include "NotificationData.h"

class Notification::PImpl : public juce::Component
{
public:
    PImpl()
    {
        addAndMakeVisible (controller);
        setInterceptsMouseClicks (false, true);
    }

    void resized() override
    {
        controller.setBounds (getLocalBounds());
    }

    // Declared before the controller, which holds a reference to it and unregisters from it when
    // destroyed.
    NotificationData data;
    ComponentController controller { data };
};

Notification::Notification()
    : pimpl (std::make_unique<PImpl>())
{
    addAndMakeVisible (*pimpl);
    setInterceptsMouseClicks (false, true);
    startTimerHz (60);
}

// Defaulted here, where PImpl is complete, because std::unique_ptr needs the full type to delete
// it.
Notification::~Notification() = default;

Notification::Mediator Notification::getMediator() noexcept
{
    return Mediator (*this);
}

void Notification::setHoverOpeningSize (int size)
{
    pimpl->controller.setHoverOpeningSize (size);
}

void Notification::advanceFrame()
{
    pimpl->controller.advanceFrame();
}

void Notification::resized()
{
    pimpl->setBounds (getLocalBounds());
}

void Notification::timerCallback()
{
    // One frame per tick, whatever else makes the banner repaint.
    advanceFrame();
    repaint();
}

Notification::Mediator::Mediator (Notification& banner) noexcept
    : notification (banner)
{
}

Notification::Key Notification::Mediator::setNotification (const juce::String& text,
                                                           Priority priority,
                                                           const std::function<void()>& onClick,
                                                           bool autoMinimize)
{
    auto& pimpl = *notification.pimpl;
    const auto key = pimpl.data.append (text, priority, onClick, autoMinimize);
    pimpl.controller.openBanner();
    return key;
}

bool Notification::Mediator::hasNotification (const Key& key) const
{
    return notification.pimpl->data.contains (key);
}

bool Notification::Mediator::requestToClose (const Key& key, bool openNext)
{
    auto& pimpl = *notification.pimpl;
    const auto& history = pimpl.data.getHistory();

    // An entry behind the shown one goes without moving the banner; closeNotification() returns
    // key 0 when nothing matched.
    if (history.empty() || history.back().key != key)
        return pimpl.data.closeNotification (key).key.value != 0;

    pimpl.data.closeNotification (key);

    // With keys 4 and 7, closing 7 has already loaded 4 through the listener: openNext slides 4
    // in, otherwise the banner closes with 4 loaded. An emptied history has closed the banner by
    // then.
    if (! openNext)
        pimpl.controller.closeBanner();
    else if (! pimpl.data.getHistory().empty())
        pimpl.controller.openBanner();

    return true;
}

void Notification::Mediator::renotify (const Key& key)
{
    auto& pimpl = *notification.pimpl;

    if (! pimpl.data.toLast (key))
        return;

    pimpl.controller.openBanner();
}

bool Notification::Mediator::setAutoMinimizable (const Key& key, bool value, bool bringToFront)
{
    auto& pimpl = *notification.pimpl;

    if (! pimpl.data.setAutoMinimize (key, value))
        return false;

    // The controller reloads only a changed newest entry on its own; this carries the new flag
    // of the shown one into the countdown.
    const auto newest = pimpl.data.getNewest();

    if (newest.key.value != 0)
        pimpl.controller.loadEntry (newest);

    if (bringToFront)
    {
        // If the entry was not the newest, this move makes the controller load it before the
        // banner opens.
        pimpl.data.toLast (key);
        pimpl.controller.openBanner();
    }

    return true;
}
