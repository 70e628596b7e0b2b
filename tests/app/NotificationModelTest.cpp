/*
 * Drives notices through a Banner and checks the history behind it, the banner's state and the
 * notice on its face. Tests post, advance the banner by frames until it is Open, then act through
 * the mediator or directly on the controller's data. Listeners are declared after the banner and
 * so destroyed before it, which is why a test removes its listener from the data before the scope
 * ends.
 */
#include "BannerHarness.h"

using namespace banner_test;

namespace
{
/** Counts history changes and can post a notice from inside dataChanged. */
struct RecordingListener : NotificationData::Listener
{
    void dataChanged (const std::vector<NotificationInfo>& history) override
    {
        ++calls;
        lastSize = history.size();

        // A post made here can bring this method back while it is still running. The counter was
        // raised first, so the nested call sees 2 and posts nothing; testing before counting would
        // let each call post again.
        if (postFromInside != nullptr && calls == 1)
            postFromInside->setNotification ("posted by a listener", Notification::Priority::Info, {}, true);
    }

    int calls = 0;
    std::size_t lastSize = 0;
    // Not owned. Null leaves a plain counter.
    Notification::Mediator* postFromInside = nullptr;
};
} // namespace

TEST (NotificationModel, KeysCountUpAndAreNeverReused)
{
    Banner banner;
    EXPECT_EQ (banner.post ("a").value, 1u);
    const auto second = banner.post ("b");
    EXPECT_EQ (second.value, 2u);
    EXPECT_EQ (banner.post ("c").value, 3u);

    // Closing key 2 leaves a gap: the next post gets 4, not the freed 2.
    EXPECT_TRUE (banner.mediator.requestToClose (second, false));
    EXPECT_EQ (banner.post ("d").value, 4u);
    EXPECT_FALSE (banner.mediator.hasNotification (second));
    EXPECT_FALSE (banner.mediator.hasNotification ({}));
}

TEST (NotificationModel, RequestToCloseCases)
{
    struct Case
    {
        const char* name;
        int posts;           // notices posted first, keys 1..posts
        std::uint64_t close; // key to close
        // Matters only when the newest entry is closed: true opens the entry behind it, if there
        // is one.
        bool openNext;
        bool expectedResult;
        State expectedState;
        std::size_t expectedSize;
    };

    // Three posts give keys 1 to 3, with 3 showing. Closing 1 removes a notice that is not on
    // show, so the banner stays Open; closing 3 leaves two entries and ends in Closing or Opening,
    // depending on openNext. With a single post nothing is left to open, so both settings end in
    // Closing.
    const Case cases[] = {
        { "older entry leaves the state alone", 3, 1, false, true, State::Open, 2 },
        { "unknown key", 2, 9, false, false, State::Open, 2 },
        { "key 0", 2, 0, true, false, State::Open, 2 },
        { "newest without next closes", 3, 3, false, true, State::Closing, 2 },
        { "newest with next opens the next", 3, 3, true, true, State::Opening, 2 },
        { "last entry with next leaves it closing", 1, 1, true, true, State::Closing, 0 },
        { "last entry without next", 1, 1, false, true, State::Closing, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Banner banner;

        for (int i = 0; i < c.posts; ++i)
            banner.post ("notice " + juce::String (i + 1));

        banner.frames (50); // Open
        ASSERT_EQ (banner.state(), State::Open);

        RecordingListener listener;
        // Added after the posts, so the count covers the close alone: one call if an entry went,
        // none if the key was unknown.
        banner.controller().data.addListener (&listener);
        EXPECT_EQ (banner.mediator.requestToClose ({ c.close }, c.openNext), c.expectedResult);
        banner.controller().data.removeListener (&listener);

        EXPECT_EQ (banner.state(), c.expectedState);
        EXPECT_EQ (banner.controller().data.getHistory().size(), c.expectedSize);
        EXPECT_EQ (listener.calls, c.expectedResult ? 1 : 0);
    }
}

TEST (NotificationModel, ClosingAKeyThatIsNotThereTellsNobody)
{
    Banner banner;
    banner.post ("a");
    RecordingListener listener;
    auto& data = banner.controller().data;
    data.addListener (&listener);

    EXPECT_EQ (data.closeNotification ({}).key.value, 0u);
    EXPECT_EQ (data.closeNotification ({ 42 }).key.value, 0u);
    EXPECT_FALSE (data.toLast ({}));
    data.removeListener (&listener);
    EXPECT_EQ (listener.calls, 0);

    // Empties the history while nobody listens, so that the count stays 0 unless the second pop,
    // on an empty history, reports a change.
    data.popHistory();
    data.addListener (&listener);
    data.popHistory(); // empty now
    data.removeListener (&listener);
    EXPECT_EQ (listener.calls, 0);
}

TEST (NotificationModel, ListenerThatPostsDoesNotHang)
{
    Banner banner;
    RecordingListener listener;
    listener.postFromInside = &banner.mediator;
    banner.controller().data.addListener (&listener);

    // The listener posts while this post is still under way. The outer call must still return its
    // own key, 1, while the nested notice takes key 2, becomes the newest and ends up on the face.
    const auto first = banner.post ("first");
    banner.controller().data.removeListener (&listener);

    EXPECT_EQ (first.value, 1u);
    ASSERT_EQ (banner.controller().data.getHistory().size(), 2u);
    EXPECT_EQ (banner.controller().data.getNewest().text, "posted by a listener");
    EXPECT_EQ (banner.face().info.key.value, 2u);
}

TEST (NotificationModel, RenotifyBringsAnEntryToTheFront)
{
    Banner banner;
    const auto first = banner.post ("first");
    banner.post ("second");
    banner.frames (50);

    banner.mediator.renotify (first);
    EXPECT_EQ (banner.controller().data.getNewest().key, first);
    EXPECT_EQ (banner.face().info.key, first);
    EXPECT_EQ (banner.state(), State::Opening);

    // Back to Open first, so that a wrongly accepted key 77 would show as Opening.
    banner.frames (50);
    banner.mediator.renotify ({ 77 });
    EXPECT_EQ (banner.state(), State::Open);
}

TEST (NotificationModel, SetAutoMinimizableReachesTheCountdown)
{
    Banner banner;
    const auto key = banner.post ("stays");
    banner.frames (50);
    // A long wait with the countdown off must leave the count at 0. Once switched on, a single
    // frame makes it 1, so the time already spent open is not counted.
    banner.frames (1000);
    ASSERT_EQ (banner.state(), State::Open);
    EXPECT_EQ (banner.frameCount(), 0u);

    EXPECT_TRUE (banner.mediator.setAutoMinimizable (key, true, false));
    EXPECT_FALSE (banner.mediator.setAutoMinimizable ({ 99 }, true, false));
    banner.frames (1);
    EXPECT_EQ (banner.frameCount(), 1u);
    EXPECT_TRUE (banner.runUntil (State::Closing, 700));
}

TEST (NotificationModel, PriorityColours)
{
    const auto info = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::Slider::thumbColourId);
    EXPECT_EQ (notificationColour (Notification::Priority::Info), info.withAlpha (0.87f));
    EXPECT_EQ (notificationColour (Notification::Priority::Warning), juce::Colour (236, 200, 0).withAlpha (0.87f));
    EXPECT_EQ (notificationColour (Notification::Priority::Error), juce::Colour (209, 90, 83).withAlpha (0.87f));
    // 7 is none of the three priorities above and must give the default Colour, which is
    // transparent black.
    EXPECT_EQ (notificationColour (static_cast<Notification::Priority> (7)), juce::Colour());
}
