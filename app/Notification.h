#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

/** The banner across the top of the main window: shows the newest notice of its history,
    slides it in, minimizes it and reopens it. Everything here runs on the message thread. */
class Notification : public juce::Component,
                     public juce::Timer
{
public:
    /** Identifies one posted notice; 0 means none. Keys are never reused within a run. */
    struct Key
    {
        std::uint64_t value = 0;

        bool operator== (const Key& other) const noexcept { return value == other.value; }
        bool operator!= (const Key& other) const noexcept { return value != other.value; }
    };

    /** Chooses the colour of the face. Values outside the list give transparent black. */
    enum class Priority : int
    {
        Info = 0,
        Warning = 1,
        Error = 2
    };

    /** Cheap copyable handle through which the shell posts, renews and withdraws notices.
        It must not outlive its banner. All calls on the message thread. */
    class Mediator
    {
    public:
        explicit Mediator (Notification& banner) noexcept;

        /** Appends a notice, makes it the shown one and opens the banner; returns its new key. */
        Key setNotification (const juce::String& text,
                             Priority priority,
                             const std::function<void()>& onClick,
                             bool autoMinimize);

        /** True when a notice with this key is still in the history (false for key 0). */
        [[nodiscard]] bool hasNotification (const Key& key) const;

        /** Removes the notice; when it was the shown one, opens the next (openNext) or closes
            the banner. Returns whether a notice was removed. */
        bool requestToClose (const Key& key, bool openNext);

        /** Brings a notice that is still in the history to the front and opens the banner again. */
        void renotify (const Key& key);

        /** Changes whether a notice minimizes itself once open, optionally bringing it to the
            front. Returns false when there is no notice with this key. */
        bool setAutoMinimizable (const Key& key, bool value, bool bringToFront);

    private:
        Notification& notification;
    };

    Notification();
    ~Notification() override;

    /** A mediator bound to this banner; message thread. */
    [[nodiscard]] Mediator getMediator() noexcept;

    /** Pixels by which the face grows under the mouse; call after every setBounds. Message thread. */
    void setHoverOpeningSize (int size);

    /** Steps the state machine and every animation by one frame; the 60 Hz timer calls it. */
    void advanceFrame();

    void resized() override;
    void timerCallback() override;

private:
    class PImpl;
    std::unique_ptr<PImpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Notification)
};

/** One notice of the banner's history. A default record (key 0) stands for no notice. */
struct NotificationInfo
{
    Notification::Key key;
    juce::String text;
    Notification::Priority priority = Notification::Priority::Info;
    std::function<void()> onClick; // run on a left click on the face while this notice is shown
    bool autoMinimize = false;     // true: minimizes itself after its open time
};
