#include "QuitSignals.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#elif JUCE_WINDOWS
#include <windows.h>
#endif

#if JUCE_LINUX || JUCE_BSD

namespace
{
constexpr int kSignals[] = { SIGINT, SIGTERM, SIGHUP };
constexpr auto kNumSignals = std::size (kSignals);

// Written by the signal handler (any thread), which may do nothing but write() to it.
volatile std::sig_atomic_t signalPipeWriteEnd = -1;

void onQuitSignal (int)
{
    const auto savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds an unread request.
    [[maybe_unused]] const auto written = ::write (signalPipeWriteEnd, &byte, 1);
    errno = savedErrno;
}
} // namespace

struct QuitSignals::Impl
{
    std::function<void()> onRequest;
    int readEnd = -1;
    int writeEnd = -1;
    struct sigaction previous[kNumSignals]
    {
    };
};

QuitSignals::QuitSignals (std::function<void()> onRequest)
    : impl (std::make_unique<Impl>())
{
    impl->onRequest = std::move (onRequest);

    int ends[2];

    // Without a pipe the signals keep their default action.
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    impl->readEnd = ends[0];
    impl->writeEnd = ends[1];
    signalPipeWriteEnd = impl->writeEnd;

    juce::LinuxEventLoop::registerFdCallback (impl->readEnd, [this] (int fd) {
        char bytes[16];
        while (::read (fd, bytes, sizeof (bytes)) > 0)
        {
        }

        impl->onRequest();
    });

    struct sigaction action
    {
    };
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < kNumSignals; ++i)
        ::sigaction (kSignals[i], &action, &impl->previous[i]);
}

QuitSignals::~QuitSignals()
{
    if (impl->readEnd < 0)
        return;

    for (size_t i = 0; i < kNumSignals; ++i)
        ::sigaction (kSignals[i], &impl->previous[i], nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (impl->readEnd);
    signalPipeWriteEnd = -1;
    ::close (impl->readEnd);
    ::close (impl->writeEnd);
}

void QuitSignals::quitFinished()
{
}

#elif JUCE_WINDOWS

namespace
{
// The system ends the process this long after a console close at the latest; stay below it.
constexpr int kConsoleCloseWaitMs = 4500;

// Set, cleared and called on the message thread.
std::function<void()>* activeRequest = nullptr;
juce::WaitableEvent quitDone { true };

BOOL WINAPI onConsoleEvent (DWORD event)
{
    // Runs on a thread of the system's own: hand the request to the message thread.
    juce::MessageManager::callAsync ([] {
        if (activeRequest != nullptr)
            (*activeRequest)();
    });

    // After a console close, a logoff or a shutdown the process ends when this returns.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        quitDone.wait (kConsoleCloseWaitMs);

    return TRUE;
}
} // namespace

struct QuitSignals::Impl
{
    std::function<void()> onRequest;
};

QuitSignals::QuitSignals (std::function<void()> onRequest)
    : impl (std::make_unique<Impl>())
{
    impl->onRequest = std::move (onRequest);
    activeRequest = &impl->onRequest;
    quitDone.reset();
    SetConsoleCtrlHandler (onConsoleEvent, TRUE);
}

QuitSignals::~QuitSignals()
{
    SetConsoleCtrlHandler (onConsoleEvent, FALSE);
    activeRequest = nullptr;
    quitDone.signal();
}

void QuitSignals::quitFinished()
{
    quitDone.signal();
}

#else

struct QuitSignals::Impl
{
};

QuitSignals::QuitSignals (std::function<void()>) : impl (std::make_unique<Impl>()) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::quitFinished() {}

#endif
