/*
 * Drives the banner through its states and checks the state and frame count after each action,
 * along with which entry is shown, removed or kept. Two tests use a table of steps run one after
 * another on a single banner; the others call the controller, the face or the mediator directly.
 * One uses the state manager and timer alone, without a banner. The numbers rest on two lengths: a
 * slide takes 45 frames and an open period 600, and the count returns to 0 at each change of
 * state.
 */
#include "BannerHarness.h"

using namespace banner_test;

namespace
{
/** One step of a scenario: an action, then frames, then the state and frame count expected. */
struct Step
{
    const char* what;
    // May be empty, in which case the step only lets frames pass.
    std::function<void (Banner&)> action;
    int frames;
    State state;
    std::uint64_t frameCount;
};

void runScenario (const char* name, std::initializer_list<Step> steps)
{
    SCOPED_TRACE (name);
    Banner banner;
    // Frames since the start of the scenario, used only to place a failure in the messages.
    int frame = 0;

    for (const auto& step : steps)
    {
        if (step.action)
            step.action (banner);

        // The action comes first, so a step with 0 frames checks its immediate effect. State and
        // count carry over from one step to the next, which makes the order of a table matter.
        banner.frames (step.frames);
        frame += step.frames;
        EXPECT_EQ (banner.state(), step.state) << step.what << ", at frame " << frame;
        EXPECT_EQ (banner.frameCount(), step.frameCount) << step.what << ", at frame " << frame;
    }
}

const auto postAuto = [] (Banner& b) { b.post ("auto", Notification::Priority::Info, true); };
const auto postSticky = [] (Banner& b) { b.post ("sticky"); };
// triggerClick only posts a message. The click arrives when the message loop runs, hence the short
// dispatch; without it the state would be checked too early.
const auto clickOpenButton = [] (Banner& b) { b.openButton().triggerClick(); juce::MessageManager::getInstance()->runDispatchLoopUntil (1); };
// Goes straight to the controller's handler, so neither hit testing nor a real pointer is
// involved.
const auto leftClickFace = [] (Banner& b) { b.controller().mouseDown (mouseEventOn (b.face(), juce::ModifierKeys::leftButtonModifier)); };
} // namespace

TEST (BannerStates, AutoMinimizingEntryRunsThroughEveryState)
{
    // A slide still counts 44 after 44 frames, and the 45th changes the state and clears the
    // count. The open period does the same at 599 and 600. Hidden and Minimized have no such end
    // and keep counting.
    runScenario ("auto", {
                             { "new banner", {}, 100, State::Hidden, 100 },
                             { "post", postAuto, 0, State::Opening, 0 },
                             { "sliding in", {}, 44, State::Opening, 44 },
                             { "slid in", {}, 1, State::Open, 0 },
                             { "open time running", {}, 599, State::Open, 599 },
                             { "open time over", {}, 1, State::Closing, 0 },
                             { "sliding up", {}, 44, State::Closing, 44 },
                             { "minimized", {}, 1, State::Minimized, 0 },
                             { "minimized counts on", {}, 10, State::Minimized, 10 },
                             { "open button", clickOpenButton, 0, State::Reopening, 0 },
                             { "sliding down", {}, 44, State::Reopening, 44 },
                             { "open again", {}, 1, State::Open, 0 },
                         });
}

TEST (BannerStates, StickyEntryStaysOpenUntilClosed)
{
    // Three entries exist when the face is clicked. The click removes the newest, so two remain
    // and the open button has something to show again.
    runScenario ("sticky", {
                               { "post", postSticky, 45, State::Open, 0 },
                               { "never counts", {}, 3000, State::Open, 0 },
                               { "second post restarts opening", postSticky, 20, State::Opening, 20 },
                               { "third post restarts again", postSticky, 0, State::Opening, 0 },
                               { "opening takes 45 frames", {}, 45, State::Open, 0 },
                               { "left click closes", leftClickFace, 45, State::Minimized, 0 },
                               { "open button reopens the older entry", clickOpenButton, 45, State::Open, 0 },
                           });
}

TEST (BannerStates, OpenButtonReversesClosingAndDoesNotRestartReopening)
{
    Banner banner;
    banner.post ("sticky");
    banner.frames (45);
    // Key 1 is the first post. The next one gets key 2, although the history is empty by then.
    banner.mediator.requestToClose ({ 1 }, false); // history empty now
    EXPECT_EQ (banner.state(), State::Closing);

    banner.post ("again");
    banner.frames (45);
    banner.controller().handleMenuResult (ComponentController::kMinimize, { 2 });
    // 20 of the 45 closing frames leave the face partly above the top edge, so y is negative.
    banner.frames (20);
    const auto midway = banner.face().getPosition();
    EXPECT_LT (midway.y, 0);

    clickOpenButton (banner);
    EXPECT_EQ (banner.state(), State::Reopening);
    banner.frames (1);
    EXPECT_GE (banner.face().getY(), midway.y) << "reverses from where it was";
    // The face travels 30 pixels in a whole slide, so one frame moves it only slightly. A slide
    // restarted from the top would fail the check above, and a jump to the open position this one.
    EXPECT_LE (banner.face().getY() - midway.y, 3);

    banner.frames (10);
    clickOpenButton (banner);
    // 1 + 10 frames since the first click; a restart would show 0.
    EXPECT_EQ (banner.frameCount(), 11u) << "a click while reopening does not restart it";
}

TEST (BannerStates, NewBannerStaysParkedRightOfItsWidth)
{
    Banner banner;
    banner.frames (30);
    EXPECT_EQ (banner.face().getPosition(), juce::Point<int> (kBannerWidth, 0));
    EXPECT_EQ (banner.openButton().getPosition(), juce::Point<int> (kBannerWidth, 0));

    // The parked position has to follow a change of width, or a narrower banner would leave its
    // face at the old x of 640.
    banner.notification.setBounds (0, 0, 500, kBannerHeight);
    banner.notification.setHoverOpeningSize (kHoverOpening);
    EXPECT_EQ (banner.face().getPosition(), juce::Point<int> (500, 0));
    EXPECT_EQ (banner.face().getHeight(), kFaceHeight);
    EXPECT_EQ (banner.openButton().getHeight(), kFaceHeight / 2);
}

TEST (BannerStates, MinimizedOpenButtonStripAndClearAll)
{
    Banner banner;
    banner.post ("one");
    banner.post ("two");
    banner.frames (45);
    banner.controller().handleMenuResult (ComponentController::kMinimize, { 2 });
    ASSERT_TRUE (banner.runUntil (State::Minimized));
    banner.frames (1);

    // Minimizing keeps the entries, unlike a left click on the face, which removes the one
    // clicked.
    EXPECT_EQ (banner.controller().data.getHistory().size(), 2u);
    EXPECT_EQ (banner.openButton().getBounds(), juce::Rectangle<int> (0, 0, kBannerWidth, 15));
    EXPECT_TRUE (banner.openButton().isShown());
    EXPECT_EQ (banner.notification.getComponentAt (320, 5), &banner.openButton());

    banner.controller().handleMenuResult (ComponentController::kClearAll, { 2 });
    EXPECT_TRUE (banner.controller().data.getHistory().empty());
    EXPECT_FALSE (banner.openButton().isShown());
    EXPECT_EQ (banner.notification.getComponentAt (320, 5), nullptr) << "a hidden strip takes no clicks";

    clickOpenButton (banner);
    // With an empty history the click finds nothing to reopen, so the state stays Closing and does
    // not become Reopening.
    EXPECT_EQ (banner.state(), State::Closing);
}

TEST (BannerStates, LeftClickRunsTheActionAndRemovesTheClickedEntry)
{
    Banner banner;
    // Filled in by the action while the click is being handled, so it has to outlive the call.
    Notification::Key late;
    int runs = 0;

    // The action posts a notice of its own, as the settings dialog's consequences might.
    banner.post ("older");
    const auto clicked = banner.post ("clicked", Notification::Priority::Warning, false, [&] {
        ++runs;
        late = banner.post ("posted by the action", Notification::Priority::Info, true); });
    banner.frames (45);

    // The action posts a new entry before the clicked one is removed. Removal must therefore go by
    // the clicked key: taking the newest entry would delete the notice just posted and keep the
    // old one.
    banner.controller().mouseDown (mouseEventOn (banner.face(), juce::ModifierKeys::leftButtonModifier));

    EXPECT_EQ (runs, 1);
    EXPECT_FALSE (banner.mediator.hasNotification (clicked));
    EXPECT_TRUE (banner.mediator.hasNotification (late)) << "the newest entry is not the clicked one any more";
    EXPECT_EQ (banner.state(), State::Closing);
    // The face already holds the remaining entry while it slides away.
    EXPECT_EQ (banner.face().info.key, late);
}

TEST (BannerStates, RemoveDropsTheRightClickedEntryWithoutItsAction)
{
    Banner banner;
    int runs = 0;
    const auto older = banner.post ("older", Notification::Priority::Info, false, [&] { ++runs; });
    const auto newer = banner.post ("newer", Notification::Priority::Warning, false, [&] { ++runs; });
    banner.frames (45);

    banner.controller().handleMenuResult (ComponentController::kRemove, newer);
    EXPECT_EQ (runs, 0);
    EXPECT_FALSE (banner.mediator.hasNotification (newer));
    EXPECT_EQ (banner.face().info.key, older);
    EXPECT_EQ (banner.state(), State::Closing);

    // juce::PopupMenu reports 0 when it is dismissed without a choice, so no entry may change.
    banner.controller().handleMenuResult (0, older); // menu dismissed
    EXPECT_TRUE (banner.mediator.hasNotification (older));
}

TEST (BannerStates, HoverGrowsTheFaceOnlyWhileItCanOpen)
{
    Banner banner;
    banner.post ("sticky");
    banner.frames (45);

    banner.face().mouseEnter (mouseEventOn (banner.face()));
    int previous = banner.face().getHeight();

    for (int i = 1; i <= 12; ++i)
    {
        banner.frames (1);
        // Growth may pause for a frame through rounding but must not go backwards.
        EXPECT_GE (banner.face().getHeight(), previous) << "frame " << i;
        previous = banner.face().getHeight();
    }

    EXPECT_EQ (banner.face().getHeight(), kBannerHeight);

    banner.controller().handleMenuResult (ComponentController::kMinimize, { 1 });
    // 12 frames are well inside the 45 of the closing slide, so both height checks below are made
    // while Closing.
    banner.frames (12);
    EXPECT_EQ (banner.face().getHeight(), kFaceHeight) << "closing lets go of the hover";

    banner.face().mouseEnter (mouseEventOn (banner.face()));
    banner.frames (12);
    EXPECT_EQ (banner.face().getHeight(), kFaceHeight) << "no growth while closing";
}

TEST (BannerStates, HoveredOpenFaceHoldsTheCountdown)
{
    // Uses the timer without a face, because a face overwrites the hovered flag on each frame
    // while no pointer is over it.
    StateManager manager;
    TransitionTimer timer (manager);
    timer.autoMinimize = true;
    manager.setState (State::Open);

    for (int i = 0; i < 100; ++i)
        timer.advanceFrame();

    timer.hovered = true;

    for (int i = 0; i < 1000; ++i)
        timer.advanceFrame();

    EXPECT_EQ (timer.frameCount, 100u) << "stands still under the mouse";
    EXPECT_EQ (manager.getState(), State::Open);

    timer.hovered = false;
    timer.advanceFrame();
    EXPECT_EQ (timer.frameCount, 101u) << "resumes where it stopped";

    // 100 + 1 + 499 = 600 counted frames end the open period. The 1000 hovered ones add nothing.
    for (int i = 0; i < 499; ++i)
        timer.advanceFrame();

    EXPECT_EQ (manager.getState(), State::Closing);
}

TEST (BannerStates, FaceReportsHoverOnlyWhileOpen)
{
    Banner banner;
    banner.post ("x", Notification::Priority::Info, true);
    banner.frames (45 + 10);
    // No pointer over the face here: the face keeps the flag false, so the countdown runs.
    banner.controller().transitionTimer.hovered = true;
    // The timer advances before the face refreshes the flag. This frame still sees true and holds
    // the count at 10, then the face clears it and the next frame counts 11.
    banner.frames (1);
    EXPECT_FALSE (banner.controller().transitionTimer.hovered);
    EXPECT_EQ (banner.frameCount(), 10u) << "the stale flag held one frame";
    banner.frames (1);
    EXPECT_EQ (banner.frameCount(), 11u);
}
