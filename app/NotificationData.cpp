/*
 * Keeps the notices in order, the last one being the one to show, and tells listeners about
 * changes. Each change is finished before notifyListeners() runs, so a listener sees the new list.
 * Entries are found by key and not by place, because posts, moves and removals shift the order. It
 * uses no locks and relies on the message thread.
 */
#include "NotificationData.h"

#include <algorithm>

juce::Colour notificationColour (Notification::Priority priority)
{
    constexpr auto alpha = 0.87f;

    switch (priority)
    {
        case Notification::Priority::Info:
            // Looked up each time, so it follows a change of the default look-and-feel.
            return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::Slider::thumbColourId).withAlpha (alpha);
        case Notification::Priority::Warning:
            return juce::Colour (236, 200, 0).withAlpha (alpha);
        case Notification::Priority::Error:
            return juce::Colour (209, 90, 83).withAlpha (alpha);
    }

    return {};
}

Notification::Key NotificationData::append (const juce::String& text,
                                            Notification::Priority priority,
                                            const std::function<void()>& onClick,
                                            bool autoMinimize)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const Notification::Key key { nextKey++ };
    history.push_back ({ key, text, priority, onClick, autoMinimize });
    // Listeners react before the caller has received the key.
    notifyListeners();
    return key;
}

bool NotificationData::toLast (const Notification::Key& key)
{
    const auto it = find (key);

    if (it == history.end())
        return false;

    // Moves one entry to the end and keeps the order of the rest: 1, 2, 3, 4 with key 2 becomes 1,
    // 3, 4, 2. For the last entry nothing moves, but listeners are still told.
    std::rotate (it, it + 1, history.end());
    notifyListeners();
    return true;
}

void NotificationData::popHistory()
{
    if (history.empty())
        return;

    history.pop_back();
    notifyListeners();
}

NotificationInfo NotificationData::closeNotification (const Notification::Key& key)
{
    const auto it = find (key);

    if (it == history.end())
        return {};

    // Taken out before erase() destroys the element, so the caller still gets the text and the
    // action.
    auto removed = std::move (*it);
    history.erase (it);
    notifyListeners();
    return removed;
}

void NotificationData::clear()
{
    history.clear();
    notifyListeners();
}

bool NotificationData::setAutoMinimize (const Notification::Key& key, bool value)
{
    const auto it = find (key);

    if (it == history.end())
        return false;

    it->autoMinimize = value;
    notifyListeners();
    return true;
}

bool NotificationData::contains (const Notification::Key& key) const
{
    return key.value != 0 && std::any_of (history.begin(), history.end(), [&key] (const auto& entry) { return entry.key == key; });
}

NotificationInfo NotificationData::getNewest() const
{
    // A copy, so it stays valid while the history changes; key 0 means there is none.
    return history.empty() ? NotificationInfo {} : history.back();
}

void NotificationData::addListener (Listener* listener)
{
    // Held as a plain pointer: a listener must remove itself before it is destroyed.
    dataListeners.push_back (listener);
}

void NotificationData::removeListener (Listener* listener)
{
    const auto it = std::find (dataListeners.begin(), dataListeners.end(), listener);

    if (it != dataListeners.end())
        dataListeners.erase (it);
}

void NotificationData::notifyListeners()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A copy, because a listener may post, and so notify, in turn.
    const auto listeners = dataListeners;

    // The live list is checked too, so a listener removed during the round is skipped. If the
    // first listener posts while being told, the second hears of the new list from the inner round
    // and again from the outer one.
    for (auto* listener : listeners)
        if (std::find (dataListeners.begin(), dataListeners.end(), listener) != dataListeners.end())
            listener->dataChanged (history);
}

std::vector<NotificationInfo>::iterator NotificationData::find (const Notification::Key& key)
{
    if (key.value == 0)
        return history.end();

    return std::find_if (history.begin(), history.end(), [&key] (const auto& entry) { return entry.key == key; });
}
