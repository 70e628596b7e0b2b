#include "support/WaveEditorMouse.h"

#include <corla/WaveEditor.h>

#include <gtest/gtest.h>

using wave_editor_test::Mouse;
using wave_editor_test::pointsOf;
using wave_editor_test::waitForSampler;

namespace
{
constexpr std::size_t kTableSize = 4096;
const juce::Rectangle<int> kArea { 65, 8, 308, 236 };

corla::PointsData defaultCurve()
{
    corla::PointsData data;
    corla::PointsData::Edit end;
    end.d = true;
    end.h = false;
    end.v = true;
    end.y = 0.5f;
    end.rd = false;
    end.rh = end.rv = true;
    end.rx = end.ry = 0.5f;
    end.x = 0.0f;
    data.edits.push_back (end);
    end.x = 1.0f;
    data.edits.push_back (end);
    return data;
}

struct Fixture
{
    Fixture() : shaper (defaultCurve(), kTableSize), editor (shaper), mouse (editor)
    {
        editor.setBounds (0, 0, 439, 244);
        editor.setEditArea (kArea);
        waitForSampler (shaper);
    }

    corla::WaveShaper<float> shaper;
    corla::WaveEditor<float> editor;
    Mouse mouse;
};

// The table entry at x, as the sampler holds it (1 - curve value).
float tableAt (corla::WaveShaper<float>& shaper, float x) { return shaper.tableValue (x); }

void expectPoints (corla::WaveShaper<float>& shaper, std::vector<std::pair<float, float>> expected)
{
    const auto points = pointsOf (shaper);
    ASSERT_EQ (points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR (points[i].first, expected[i].first, 1.0e-3f) << "point " << i;
        EXPECT_NEAR (points[i].second, expected[i].second, 1.0e-3f) << "point " << i;
    }
}
} // namespace

TEST (WaveEditor, ScreenMappingFollowsTheEditArea)
{
    Fixture f;
    const auto& screen = f.editor.getScreenPoints();
    ASSERT_EQ (screen.size(), 2u);
    EXPECT_EQ (screen[0], juce::Point<float> (65.0f, 8.0f + 118.0f));
    EXPECT_EQ (screen[1], juce::Point<float> (373.0f, 126.0f));
    ASSERT_EQ (f.editor.getScreenRelays().size(), 1u);
    EXPECT_EQ (f.editor.getScreenRelays()[0], juce::Point<float> (219.0f, 126.0f));
}

TEST (WaveEditor, SamplingRangeCoversTheSegmentsWithAMargin)
{
    corla::detail::EditPoints<float> points;
    for (const float x : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        points.push_back (std::make_unique<corla::detail::EditPoint<float>>());
        points.back()->x = x;
    }

    struct Case
    {
        int first;
        int last;
        std::size_t start;
        std::size_t end;
    };
    for (const auto c : { Case { 1, 2, 1022, 2048 }, Case { -1, 0, 0, 1 }, Case { 2, 5, 2046, 4095 }, Case { 0, 3, 0, 4095 } })
    {
        const auto range = corla::detail::samplingRange<float> (points, c.first, c.last, kTableSize);
        ASSERT_TRUE (range.has_value());
        EXPECT_EQ (range->first, c.start) << c.first << ".." << c.last;
        EXPECT_EQ (range->second, c.end) << c.first << ".." << c.last;
    }

    points.front()->x = std::nanf ("");
    points.back()->x = 7.0f;
    const auto wild = corla::detail::samplingRange<float> (points, 0, 3, kTableSize);
    EXPECT_EQ (wild->first, 0u);
    EXPECT_EQ (wild->second, kTableSize - 1);
    EXPECT_FALSE ((corla::detail::samplingRange<float> ({}, 0, 1, kTableSize).has_value()));
}

TEST (WaveEditor, AddDragDeleteStraightenSequence)
{
    Fixture f;
    auto& m = f.mouse;

    // A left press away from every candidate adds a point there and grabs it.
    m.enter (m.toScreen (0.5f, 0.25f));
    m.press (m.toScreen (0.5f, 0.25f), Mouse::left());
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 0.5f, 0.25f }, { 1.0f, 0.5f } });
    EXPECT_TRUE (f.editor.isGrabbing());
    EXPECT_TRUE (f.shaper.isAnyListenerUpdating());

    // Dragging moves it; past the top edge its y stops at 0.
    m.drag (m.toScreen (0.4f, 0.1f), Mouse::left());
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 0.4f, 0.1f }, { 1.0f, 0.5f } });
    m.drag (m.toScreen (0.4f, -0.3f), Mouse::left());
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 0.4f, 0.0f }, { 1.0f, 0.5f } });

    // Moving back starts at once because the pointer was clamped to the area.
    m.drag (m.toScreen (0.4f, -0.2f), Mouse::left());
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 0.4f, 0.1f }, { 1.0f, 0.5f } });

    // With Shift a drag moves at a fifth of the pointer's speed.
    m.drag (m.toScreen (0.5f, -0.2f), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 0.42f, 0.1f }, { 1.0f, 0.5f } });

    // The release refills the neighbourhood (here the whole table) and stops the live evaluation.
    m.release (m.toScreen (0.5f, -0.2f));
    EXPECT_FALSE (f.editor.isGrabbing());
    EXPECT_FALSE (f.shaper.isAnyListenerUpdating());
    ASSERT_TRUE (waitForSampler (f.shaper));
    for (const float x : { 0.1f, 0.21f, 0.42f, 0.7f, 0.95f })
        EXPECT_NEAR (tableAt (f.shaper, x), f.shaper.directValue (x), 2.0e-3f) << x;

    // A right press on the point deletes it and asks for the refill of the segment it leaves.
    m.rightClick (m.toScreen (0.42f, 0.1f));
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 1.0f, 0.5f } });
    ASSERT_TRUE (waitForSampler (f.shaper));
    EXPECT_NEAR (tableAt (f.shaper, 0.42f), 0.5f, 1.0e-3f);

    // End points of the default curve cannot be deleted; a curve of two never loses a point.
    m.rightClick (m.toScreen (0.0f, 0.5f));
    m.rightClick (m.toScreen (0.995f, 0.5f));
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 1.0f, 0.5f } });

    // Bend the segment by its relay point, then straighten it with a right press.
    m.leftDrag (m.toScreen (0.5f, 0.5f), { m.toScreen (0.6f, 0.3f), m.toScreen (0.8f, 0.2f) });
    {
        const std::lock_guard<std::mutex> lock (f.shaper.getPointsMutex());
        const auto& relay = *f.shaper.getPoints()[0]->relay;
        EXPECT_NEAR (relay.x, 0.8f, 1.0e-3f);
        // The segment is flat, so the relay's box has no height and its y is pinned.
        EXPECT_FLOAT_EQ (relay.y, 1.0f);
    }
    ASSERT_TRUE (waitForSampler (f.shaper));
    EXPECT_NEAR (tableAt (f.shaper, 0.5f), f.shaper.directValue (0.5f), 2.0e-3f);

    const auto relayScreen = f.editor.getScreenRelays()[0];
    m.rightClick (relayScreen);
    {
        const std::lock_guard<std::mutex> lock (f.shaper.getPointsMutex());
        EXPECT_FLOAT_EQ (f.shaper.getPoints()[0]->relay->x, 0.5f);
        EXPECT_FLOAT_EQ (f.shaper.getPoints()[0]->relay->y, 0.5f);
    }
    ASSERT_TRUE (waitForSampler (f.shaper));
    EXPECT_NEAR (tableAt (f.shaper, 0.5f), 0.5f, 1.0e-3f);
}

TEST (WaveEditor, EndPointsMoveOnlyUpAndDownWithTheirXLinePinned)
{
    Fixture f;
    auto& m = f.mouse;
    m.enter (m.toScreen (0.0f, 0.5f));
    m.press (m.toScreen (0.0f, 0.5f), Mouse::left());
    m.drag (m.toScreen (0.3f, 0.2f), Mouse::left());
    expectPoints (f.shaper, { { 0.0f, 0.2f }, { 1.0f, 0.5f } });
    m.release (m.toScreen (0.3f, 0.2f));
}

TEST (WaveEditor, ReleaseRefillsOnlyAroundTheEdit)
{
    Fixture f;
    auto& m = f.mouse;

    // Points at 0, 0.5 and 1.
    m.leftDrag (m.toScreen (0.5f, 0.3f), {});
    ASSERT_TRUE (waitForSampler (f.shaper));
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 0.5f, 0.3f }, { 1.0f, 0.5f } });

    // Change the last point behind the editor's back, without a refill: the table keeps its old
    // right half until someone asks for it.
    {
        const std::lock_guard<std::mutex> lock (f.shaper.getPointsMutex());
        f.shaper.getPoints()[2]->y = 0.9f;
    }
    const float staleRight = tableAt (f.shaper, 0.75f);
    ASSERT_NEAR (staleRight, 1.0f - 0.4f, 1.0e-3f);

    // Dragging the first point refills entries 0 to 2048 only: x = 0 up to the middle point plus one.
    m.leftDrag (m.toScreen (0.0f, 0.5f), { m.toScreen (0.0f, 0.1f) });
    ASSERT_TRUE (waitForSampler (f.shaper));
    for (const float x : { 0.0f, 0.2f, 0.4f, 0.49f })
        EXPECT_NEAR (tableAt (f.shaper, x), f.shaper.directValue (x), 2.0e-3f) << x;
    EXPECT_NEAR (tableAt (f.shaper, 0.75f), staleRight, 1.0e-4f);
    EXPECT_NEAR (tableAt (f.shaper, 0.52f), 1.0f - (0.3f + 0.04f * 0.2f), 2.0e-3f);
}

TEST (WaveEditor, DraggingPastANeighbourReordersAndRefillsBothPlaces)
{
    Fixture f;
    auto& m = f.mouse;
    m.leftDrag (m.toScreen (0.25f, 0.3f), {});
    m.leftDrag (m.toScreen (0.75f, 0.7f), {});
    ASSERT_TRUE (waitForSampler (f.shaper));

    m.leftDrag (m.toScreen (0.25f, 0.3f), { m.toScreen (0.5f, 0.3f), m.toScreen (0.9f, 0.3f) });
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 0.75f, 0.7f }, { 0.9f, 0.3f }, { 1.0f, 0.5f } });
    ASSERT_TRUE (waitForSampler (f.shaper));
    for (const float x : { 0.1f, 0.3f, 0.6f, 0.8f, 0.95f })
        EXPECT_NEAR (tableAt (f.shaper, x), f.shaper.directValue (x), 2.0e-3f) << x;
}

TEST (WaveEditor, AltPressOnAPointAddsANewOne)
{
    Fixture f;
    auto& m = f.mouse;
    m.leftDrag (m.toScreen (0.5f, 0.5f), {}, {}); // on the relay point: grabs it, nothing added
    EXPECT_EQ (pointsOf (f.shaper).size(), 2u);

    m.leftDrag (m.toScreen (0.0f, 0.5f), { m.toScreen (0.2f, 0.4f) }, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 0.2f, 0.4f }, { 1.0f, 0.5f } });
}

TEST (WaveEditor, HitRadiusDecidesBetweenGrabAndAdd)
{
    Fixture f;
    auto& m = f.mouse;
    // 0.05 below point 0 (in unit-square units) is a miss and adds a point.
    m.leftDrag (m.toScreen (0.0f, 0.55f), {});
    EXPECT_EQ (pointsOf (f.shaper).size(), 3u);
    // 0.03 below point 2 is a hit and drags it (the area's right edge itself lies outside).
    m.leftDrag (m.toScreen (0.995f, 0.53f), { m.toScreen (0.995f, 0.6f) });
    ASSERT_EQ (pointsOf (f.shaper).size(), 3u);
    EXPECT_NEAR (pointsOf (f.shaper)[2].second, 0.6f, 1.0e-3f);
}

TEST (WaveEditor, PressesOnTheEdgesGrabAndPressesOutsideAddNothing)
{
    Fixture f;
    auto& m = f.mouse;
    // The right edge belongs to the area: its end point lies there.
    m.leftDrag (m.toScreen (1.0f, 0.5f), { m.toScreen (1.0f, 0.2f) });
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 1.0f, 0.2f } });
    // Just outside the area a press still takes the mark it hits...
    m.leftDrag (m.toScreen (1.0f, 0.2f) + juce::Point<float> (4.0f, 0.0f), { m.toScreen (1.0f, 0.5f) + juce::Point<float> (4.0f, 0.0f) });
    expectPoints (f.shaper, { { 0.0f, 0.5f }, { 1.0f, 0.5f } });
    // ...but adds nothing where it hits nothing.
    m.enter ({ 10.0f, 10.0f });
    m.press ({ 10.0f, 10.0f }, Mouse::left());
    EXPECT_FALSE (f.editor.isGrabbing());
    m.release ({ 10.0f, 10.0f });
    EXPECT_EQ (pointsOf (f.shaper).size(), 2u);
}

TEST (WaveEditor, EmptyCurveClearsTheScreenLists)
{
    Fixture f;
    {
        const std::lock_guard<std::mutex> lock (f.shaper.getPointsMutex());
        f.shaper.getPoints().clear();
    }
    f.shaper.refillAll(); // valueChanged: the editor recomputes its lists
    EXPECT_TRUE (f.editor.getScreenPoints().empty());
    EXPECT_TRUE (f.editor.getScreenRelays().empty());

    // Presses on an empty curve add a point; painting copes either way.
    auto& m = f.mouse;
    m.rightClick (m.toScreen (0.5f, 0.5f));
    juce::Image image (juce::Image::ARGB, 439, 244, true);
    juce::Graphics g (image);
    f.editor.paint (g);
}

TEST (WaveEditor, PaintsTheDefaultCurveAcrossTheArea)
{
    Fixture f;
    juce::Image image (juce::Image::ARGB, 439, 244, true);
    {
        juce::Graphics g (image);
        f.editor.paint (g);
    }
    // The white 2-pixel line at y = 126 from x = 65 to 373, nothing far above it.
    for (const int x : { 80, 150, 219, 300, 360 })
    {
        EXPECT_GT (image.getPixelAt (x, 126).getAlpha(), 100) << x;
        EXPECT_EQ (image.getPixelAt (x, 60).getAlpha(), 0) << x;
    }
    EXPECT_EQ (image.getPixelAt (20, 126).getAlpha(), 0);
}
