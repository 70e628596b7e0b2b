/*
 * Drives the curve editor with mouse events sent through the window's peer and checks that a
 * point's mark can be grabbed or deleted where it is drawn, even at the rim of the edit area. The
 * tests take a position in window coordinates, mostly from markOf, press there with PeerMouse and
 * read the stored curve back with points(). Stored coordinates run from 0 to 1, with y = 0 at the
 * top. The window must already be on the desktop, as EditorFixture::SetUp leaves it.
 */
#include "EditorTestSupport.h"

#include "FormantShaping.h"

using namespace editor_test;

namespace
{
constexpr float kMarkRadius = 6.0f;

/** Presses, drags and releases through the editor window's peer, as a real mouse does. */
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& window) : peer (*window.getPeer()) {}

    void drag (juce::Point<float> from, juce::Point<float> to, bool left = true)
    {
        const juce::ModifierKeys held (left ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::rightButtonModifier);
        // A move with no button held comes first, so that the mouse source knows which component
        // lies under the pointer before the press.
        send (from, {});
        send (from, held);
        // A click has equal end points, so it goes from press to release with no drag event
        // between.
        if (to != from)
            send (to, held);
        send (to, {});
        pumpMessages (5);
    }

    void click (juce::Point<float> at, bool left = true) { drag (at, at, left); }

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        time += 1000; // a second apart: never a double click
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::ComponentPeer& peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

class CurveMarks : public EditorFixture
{
protected:
    corla::WaveEditor<float>& curveEditor() { return *childrenOfType<FormantShaping> (*editor).front()->getWaveEditor(); }
    corla::WaveShaper<float>& curve() { return processor->engine->shaper; }

    /** Where point j's mark is centred, in the editor window's coordinates. */
    juce::Point<float> markOf (std::size_t j)
    {
        return editor->getLocalPoint (&curveEditor(), curveEditor().getScreenPoints().at (j));
    }

    std::vector<std::pair<float, float>> points()
    {
        std::vector<std::pair<float, float>> out;
        const std::lock_guard<std::mutex> lock (curve().getPointsMutex());
        for (const auto& p : curve().getPoints())
            out.emplace_back (p->x, p->y);
        return out;
    }

    void setY (std::size_t j, float y)
    {
        {
            const std::lock_guard<std::mutex> lock (curve().getPointsMutex());
            curve().getPoints().at (j)->y = y;
        }
        // Runs after the inner scope has released the mutex: std::mutex is not recursive, so code
        // reached from here could not lock it again while it was held.
        curveEditor().resized();
    }

    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), false); }
};

// Offsets from a mark's centre that all lie on the visible mark.
const juce::Point<float> kOnTheMark[] = { { 0, 0 }, { 5, 0 }, { -5, 0 }, { 0, 5 }, { 0, -5 }, { 3.5f, 3.5f }, { -3.5f, -3.5f } };
} // namespace

TEST_F (CurveMarks, EndPointsAreGrabbedAnywhereOnTheirMarks)
{
    const float areaHeight = static_cast<float> (curveEditor().getEditArea().getHeight());

    // The default curve's right end point sits at (554, 159) in the window, on the edit area's right edge.
    EXPECT_EQ (markOf (1), juce::Point<float> (554.0f, 159.0f));

    for (const std::size_t end : { std::size_t { 0 }, std::size_t { 1 } })
        for (const auto offset : kOnTheMark)
        {
            SCOPED_TRACE (testing::Message() << "end point " << end << ", pressed at " << offset.toString());
            const auto start = markOf (end);
            PeerMouse (*editor).drag (start + offset, start + offset + juce::Point<float> (0.0f, 20.0f));

            const auto after = points();
            ASSERT_EQ (after.size(), 2u) << "a press on the mark added a point";
            EXPECT_FLOAT_EQ (after[end].first, end == 0 ? 0.0f : 1.0f);
            // The point lands under the pointer and does not keep the offset of the press: pressed
            // 5 pixels below the centre and dragged 20, it ends 25 pixels down, at 0.5 + 25 / 224
            // = 0.612.
            EXPECT_NEAR (after[end].second, 0.5f + (offset.y + 20.0f) / areaHeight, 1.0e-3f);
            // Back to the middle for the next offset. Left alone, the seven drags would add up to
            // 140 pixels, while only 112 lie between the middle and the bottom edge.
            setY (end, 0.5f);
        }
}

TEST_F (CurveMarks, APointOnTheBottomEdgeIsDrawnWholeAndCanBeDeletedFromItsMark)
{
    // A new point dragged down to the bottom edge (y = 1).
    const auto area = editor->getLocalArea (&curveEditor(), curveEditor().getEditArea()).toFloat();
    // The press, 30 pixels below the flat curve, hits no mark and so adds a point. The pointer
    // then leaves the area, and y stops at 1.
    PeerMouse (*editor).drag ({ area.getCentreX(), area.getCentreY() + 30.0f }, { area.getCentreX(), area.getBottom() + 100.0f });
    ASSERT_EQ (points().size(), 3u);
    EXPECT_FLOAT_EQ (points()[1].second, 1.0f);

    const auto mark = markOf (1);
    const auto editorBox = editor->getLocalArea (&curveEditor(), curveEditor().getLocalBounds()).toFloat();
    // The edit area ends 238 pixels down the 244-pixel-high curve editor, which leaves exactly the
    // 6 pixels that a mark on the edge needs.
    EXPECT_LE (mark.y + kMarkRadius, editorBox.getBottom()) << "the mark reaches outside the curve editor";

    // Every row of the mark below its centre is drawn: compare with the picture after deleting it.
    const auto withPoint = snapshot();
    PeerMouse (*editor).click (mark + juce::Point<float> (0.0f, 4.0f), false);
    ASSERT_EQ (points().size(), 2u) << "a right press on the mark's lower half deleted nothing";
    const auto without = snapshot();

    const int cx = juce::roundToInt (mark.x);
    const int cy = juce::roundToInt (mark.y);
    for (int row = cy + 4; row < cy + static_cast<int> (kMarkRadius); ++row)
        EXPECT_NE (withPoint.getPixelAt (cx, row), without.getPixelAt (cx, row)) << "row " << row - cy << " below the centre";

    // And its centre, on the edge itself, takes a right press too.
    PeerMouse (*editor).drag ({ area.getCentreX(), area.getCentreY() + 30.0f }, { area.getCentreX(), area.getBottom() + 100.0f });
    ASSERT_EQ (points().size(), 3u);
    PeerMouse (*editor).click (markOf (1), false);
    EXPECT_EQ (points().size(), 2u);
}

TEST_F (CurveMarks, APressBesideTheAreaThatHitsNothingAddsNothing)
{
    const auto area = editor->getLocalArea (&curveEditor(), curveEditor().getEditArea()).toFloat();
    PeerMouse mouse (*editor);
    mouse.click ({ area.getCentreX(), area.getBottom() + 3.0f });
    // The right end's mark sits half way down the area, 92 pixels below this press, so only the
    // margin is hit.
    mouse.click ({ area.getRight() + 3.0f, area.getY() + 20.0f });
    mouse.click ({ area.getX() - 3.0f, area.getBottom() - 10.0f }, false);
    EXPECT_EQ (points().size(), 2u);
}
