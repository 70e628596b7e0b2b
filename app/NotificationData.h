#pragma once

#include "Notification.h"

#include <vector>

/** The face's colour for a priority, at alpha 0.87; transparent black for an unknown one. */
juce::Colour notificationColour (Notification::Priority priority);

/** The banner's history of notices, oldest first; the newest is the one shown.
    Message thread only. */
class NotificationData
{
public:
    /** Told after every change of the history; message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dataChanged (const std::vector<NotificationInfo>& history) = 0;
    };

    /** Appends a notice with the next key and tells the listeners; returns the key. */
    Notification::Key append (const juce::String& text,
                              Notification::Priority priority,
                              const std::function<void()>& onClick,
                              bool autoMinimize);

    /** Makes an entry the newest; false when there is no entry with this key. */
    bool toLast (const Notification::Key& key);

    /** Drops the newest entry without running its action; nothing when empty. */
    void popHistory();

    /** Removes an entry and returns it; a key-0 record when there was none. */
    NotificationInfo closeNotification (const Notification::Key& key);

    /** Removes every entry and tells the listeners. */
    void clear();

    /** Sets an entry's autoMinimize and tells the listeners; false when there is no such entry. */
    bool setAutoMinimize (const Notification::Key& key, bool value);

    [[nodiscard]] bool contains (const Notification::Key& key) const;
    [[nodiscard]] const std::vector<NotificationInfo>& getHistory() const noexcept { return history; }

    /** The newest entry, or a key-0 record when the history is empty. */
    [[nodiscard]] NotificationInfo getNewest() const;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    void notifyListeners();
    std::vector<NotificationInfo>::iterator find (const Notification::Key& key);

    // No lock: every caller is on the message thread, and a listener may post in turn.
    std::uint64_t nextKey = 1;
    std::vector<NotificationInfo> history;
    std::vector<Listener*> dataListeners;
};
