#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** Turns the operating system's requests to end the program into calls on the message thread:
    SIGINT, SIGTERM and SIGHUP on Linux (Ctrl+C, `kill`, a closed terminal, a logout, a service
    stop); Ctrl+C, Ctrl+Break and the closing of an attached console on Windows. Requests that
    arrive close together may come as one call. One instance at a time; message thread. */
class QuitSignals
{
public:
    /** Starts listening; `onRequest` runs on the message thread for each request. */
    explicit QuitSignals (std::function<void()> onRequest);
    /** Gives the signals back what they did before. */
    ~QuitSignals();

    /** Tells a waiting console-close handler (Windows) that the settings are written, so the
        system may end the process now. Does nothing elsewhere. Message thread. */
    void quitFinished();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};
