#include "QuitSignals.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_BSD

#include <csignal>
#include <cstring>
#include <thread>

namespace
{
constexpr int kWaitMs = 2000;

/** Runs the message loop until `done` holds or the time is up. */
template <typename Predicate>
void pumpUntil (Predicate done)
{
    const auto end = juce::Time::getMillisecondCounter() + kWaitMs;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

void (*currentHandler (int signal)) (int)
{
    struct sigaction now
    {
    };
    sigaction (signal, nullptr, &now);
    return now.sa_handler;
}
} // namespace

TEST (QuitSignals, EachQuitSignalBecomesARequestOnTheMessageThread)
{
    for (const int signal : { SIGTERM, SIGHUP, SIGINT })
    {
        int requests = 0;
        bool onMessageThread = false;
        QuitSignals signals ([&] {
            ++requests;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        });

        // From another thread, as a signal from outside may land on any thread of the process.
        std::thread ([signal] { ::kill (::getpid(), signal); }).join();
        pumpUntil ([&] { return requests > 0; });

        EXPECT_EQ (requests, 1) << strsignal (signal);
        EXPECT_TRUE (onMessageThread) << strsignal (signal);
    }
}

TEST (QuitSignals, ASecondSignalDoesNotEndTheProgram)
{
    int requests = 0;
    QuitSignals signals ([&] { ++requests; });

    ::raise (SIGTERM);
    ::raise (SIGTERM);
    ::raise (SIGHUP);
    pumpUntil ([&] { return requests > 0; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Still running here; how many calls the three became is up to the pipe.
    EXPECT_GE (requests, 1);
    EXPECT_LE (requests, 3);
}

TEST (QuitSignals, GivesTheSignalsBackWhenDestroyed)
{
    const auto before = currentHandler (SIGTERM);

    {
        QuitSignals signals ([] {});
        EXPECT_NE (currentHandler (SIGTERM), before);
        EXPECT_NE (currentHandler (SIGHUP), SIG_DFL);
    }

    EXPECT_EQ (currentHandler (SIGTERM), before);
    EXPECT_EQ (currentHandler (SIGHUP), SIG_DFL);
}

#endif
