/*
 * Checks which advice the overload notice carries for a sample rate and block size, and when the
 * notice gets posted. The posting tests feed a BusyDetector simulated audio callbacks on a
 * hand-moved clock, then call timerCallback() directly, so results depend on neither real time nor
 * a running timer. The notifier's key tells whether a notice was posted: a default key means none.
 */
#include "CustomStandalonePluginHolder.h"

#include <gtest/gtest.h>

namespace
{
const juce::String kFirst = juce::String::fromUTF8 (u8"処理が追いついていないためノイズが発生する場合があります。");
// The trailing space matters, because the advice is joined directly to kLast.
const juce::String kRate = juce::String::fromUTF8 (u8"Option -> SampleRate を下げるか ");
const juce::String kBuffer = juce::String::fromUTF8 (u8"Option -> BufferSize を上げるか ");
const juce::String kLast = juce::String::fromUTF8 (u8"Config -> Quality を下げてみてください。");

class ManualClock final : public BusyDetector::Clock
{
public:
    std::int64_t nowNs() const noexcept override { return now; }
    std::int64_t now = 0;
};

/** Drives the detector with callbacks twice as slow as real time until every window is overloaded. */
void overload (BusyDetector& detector, ManualClock& clock)
{
    // 86 lead-in callbacks, then 20 windows of nine, 266 in all.
    for (int i = 0; i < 86 + 9 * 20; ++i)
    {
        detector.enter();
        clock.now += 1000;
        detector.exit (512);
        // 11,609,977 ns is one 512-sample block at 44100 Hz (512 / 44100 s), doubled here to fall
        // behind.
        clock.now += 2 * 11'609'977;
    }
}
} // namespace

// Rate advice wins over buffer advice: 96000 Hz with 64 samples expects kRate. At 48000 Hz, 128
// samples still gets kBuffer, while 129 gets no advice, only kFirst and kLast.
TEST (BusyNotificator, NoticeTextPerRateAndBlock)
{
    const struct
    {
        std::uint64_t rate, block;
        juce::String advice;
    } cases[] = {
        { 96000, 512, kRate },
        { 96000, 64, kRate },
        { 22050, 1024, kRate },
        { 88200, 128, kRate },
        { 48000, 128, kBuffer },
        { 48000, 1, kBuffer },
        { 44100, 128, kBuffer },
        { 44100, 64, kBuffer },
        { 48000, 129, {} },
        { 44100, 512, {} },
        { 48000, 8192, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CustomStandalonePluginHolder::BusyNotificator::noticeText (c.rate, c.block), kFirst + c.advice + kLast)
            << c.rate << " Hz, " << c.block << " samples";
}

TEST (BusyNotificator, PostsOncePerRun)
{
    Notification banner;
    auto mediator = banner.getMediator();
    ManualClock clock;
    BusyDetector detector (clock);
    int clicks = 0;
    CustomStandalonePluginHolder::BusyNotificator notifier (&mediator, &detector, [&clicks] { ++clicks; });

    notifier.timerCallback();
    EXPECT_EQ (notifier.getKey(), Notification::Key {}) << "nothing overloaded yet";

    overload (detector, clock);
    notifier.timerCallback();
    const auto key = notifier.getKey();
    ASSERT_NE (key, Notification::Key {});
    EXPECT_TRUE (mediator.hasNotification (key));

    // Removed by the user, then a second overload episode: nothing new is posted.
    mediator.requestToClose (key, false);
    detector.requestReset (44100.0, 512);
    overload (detector, clock);
    notifier.timerCallback();
    // The key outlives the closed notice, so it still equals the first one.
    EXPECT_EQ (notifier.getKey(), key);
    EXPECT_FALSE (mediator.hasNotification (key));
    EXPECT_EQ (clicks, 0);
}

TEST (BusyNotificator, ThreeOverloadedWindowsPostNothing)
{
    Notification banner;
    auto mediator = banner.getMediator();
    ManualClock clock;
    BusyDetector detector (clock);
    CustomStandalonePluginHolder::BusyNotificator notifier (&mediator, &detector, {});

    for (int i = 0; i < 86 + 9 * 20; ++i)
    {
        // The time after callback i is the gap of callback i + 1: this slows exactly the first three windows.
        const bool slow = i >= 85 && i < 85 + 27;
        // Callbacks 85 to 111 are followed by a doubled gap: 27 gaps, nine per window.
        detector.enter();
        clock.now += 1000;
        detector.exit (512);
        // Subtracting the 1000 ns spent inside the callback keeps normal starts exactly one block
        // apart.
        clock.now += (slow ? 2 : 1) * 11'609'977 - 1000;
    }

    EXPECT_EQ (detector.countOverloaded(), 3u);
    notifier.timerCallback();
    EXPECT_EQ (notifier.getKey(), Notification::Key {});
}
