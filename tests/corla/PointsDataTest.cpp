/*
 * Checks how a curve's points are stored as properties of a ValueTree and read back. Saving is
 * pinned by key order, value type and exact XML text, so a change to the stored format shows up
 * here. Loading is checked through a full round trip, on damaged trees and on a tree that was
 * saved twice. The same key prefix is used throughout, so one tree can be passed from save to
 * load.
 */
#include "CurveTestSupport.h"

#include <corla/PointsData.h>

#include <gtest/gtest.h>

namespace
{
const juce::String kPrefix ("wave_shaper");

corla::PointsData threePoints()
{
    auto data = corla_test::makePoints ({ { 0.0f, 0.25f, 0.5f, 0.5f }, { 0.4f, 0.75f, 0.2f, 0.9f }, { 1.0f, 0.5f } });
    data.edits[0].d = true;
    data.edits[0].h = false;
    data.edits[1].rd = true;
    data.edits[2].rv = false;
    return data;
}
} // namespace

TEST (PointsData, SaveWritesTheKeysInOrder)
{
    // Three points give 2 + 3 * 10 = 32 properties: the curve flag, the size, then ten keys for
    // each point. The order matters because it becomes the attribute order in XML.
    juce::ValueTree tree ("Varnolith");
    threePoints().save (tree, kPrefix);

    const juce::StringArray perPoint { "x", "y", "d", "h", "v", "rx", "ry", "rd", "rh", "rv" };
    juce::StringArray expected { "points_datawave_shaper", "wave_shapersize" };
    for (int i = 0; i < 3; ++i)
        for (const auto& key : perPoint)
            expected.add ("wave_shaper" + juce::String (i) + key);

    // Stops here on a wrong count, as the loop below reads the names by index.
    ASSERT_EQ (tree.getNumProperties(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), expected[i]) << i;

    // The types are checked on the tree before any XML, since attributes are text and no longer
    // tell a bool from an int.
    EXPECT_TRUE (tree["points_datawave_shaper"].isBool());
    EXPECT_TRUE (tree["wave_shapersize"].isInt());
    EXPECT_EQ ((int)tree["wave_shapersize"], 3);
    EXPECT_TRUE (tree["wave_shaper1x"].isDouble());
    // The float is widened, not rounded to decimal: 0.4f becomes about 0.400000006, so comparing
    // with 0.4 would fail.
    EXPECT_DOUBLE_EQ ((double)tree["wave_shaper1x"], (double)0.4f);
    EXPECT_DOUBLE_EQ ((double)tree["wave_shaper1ry"], (double)0.9f);
    EXPECT_TRUE (tree["wave_shaper0d"].isBool());
    EXPECT_TRUE ((bool)tree["wave_shaper0d"]);
    EXPECT_FALSE ((bool)tree["wave_shaper0h"]);
    EXPECT_TRUE ((bool)tree["wave_shaper1rd"]);
    EXPECT_FALSE ((bool)tree["wave_shaper2rv"]);
}

TEST (PointsData, XmlOfTheDefaultCurveIsPinned)
{
    juce::ValueTree tree ("Varnolith");
    corla::PointsData::defaultCurve().save (tree, kPrefix);

    // Compares the whole text, so a new default, another key order or a different number format
    // each fails the test. Bools appear as 1 and 0, and whole coordinates keep their decimal, as
    // in 0.0.
    const juce::String expected =
        "<Varnolith points_datawave_shaper=\"1\" wave_shapersize=\"2\""
        " wave_shaper0x=\"0.0\" wave_shaper0y=\"0.5\" wave_shaper0d=\"1\" wave_shaper0h=\"0\" wave_shaper0v=\"1\""
        " wave_shaper0rx=\"0.5\" wave_shaper0ry=\"0.5\" wave_shaper0rd=\"0\" wave_shaper0rh=\"1\" wave_shaper0rv=\"1\""
        " wave_shaper1x=\"1.0\" wave_shaper1y=\"0.5\" wave_shaper1d=\"1\" wave_shaper1h=\"0\" wave_shaper1v=\"1\""
        " wave_shaper1rx=\"0.5\" wave_shaper1ry=\"0.5\" wave_shaper1rd=\"0\" wave_shaper1rh=\"1\" wave_shaper1rv=\"1\"/>";

    const auto xml = tree.createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), expected);
}

TEST (PointsData, LoadGivesBackWhatSaveWrote)
{
    juce::ValueTree tree ("Varnolith");
    const auto original = threePoints();
    original.save (tree, kPrefix);

    // Through XML text, as a state file would carry it.
    const auto reloaded = juce::ValueTree::fromXml (tree.toXmlString());
    // After the trip through text each property is a string, so load has to convert it back to a
    // number or flag.
    const auto data = corla::PointsData::load (reloaded, kPrefix);

    ASSERT_EQ (data.edits.size(), original.edits.size());
    for (size_t i = 0; i < data.edits.size(); ++i)
    {
        const auto& a = data.edits[i];
        const auto& b = original.edits[i];
        // Exact equality is intended: the text must carry enough digits for each coordinate to
        // return to the same float.
        EXPECT_EQ (a.x, b.x) << i;
        EXPECT_EQ (a.y, b.y) << i;
        EXPECT_EQ (a.rx, b.rx) << i;
        EXPECT_EQ (a.ry, b.ry) << i;
        EXPECT_EQ (a.d, b.d) << i;
        EXPECT_EQ (a.h, b.h) << i;
        EXPECT_EQ (a.v, b.v) << i;
        EXPECT_EQ (a.rd, b.rd) << i;
        EXPECT_EQ (a.rh, b.rh) << i;
        EXPECT_EQ (a.rv, b.rv) << i;
    }
}

// Only the number of loaded points is checked. The size acts as an upper limit, and reading ends
// earlier at the first point that is missing. A damaged y value still leaves its point in the
// count.
TEST (PointsData, LoadOfMissingOrDamagedEntries)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::ValueTree&)> damage;
        size_t expectedCount;
    };

    const std::vector<Case> cases {
        { "intact", [] (juce::ValueTree&) {}, 3 },
        { "no curve flag", [] (juce::ValueTree& t) { t.removeProperty ("points_datawave_shaper", nullptr); }, 0 },
        { "no size reads as none", [] (juce::ValueTree& t) { t.removeProperty ("wave_shapersize", nullptr); }, 0 },
        { "negative size", [] (juce::ValueTree& t) { t.setProperty ("wave_shapersize", -4, nullptr); }, 0 },
        { "smaller size reads fewer", [] (juce::ValueTree& t) { t.setProperty ("wave_shapersize", 2, nullptr); }, 2 },
        { "huge size stops at the first missing point", [] (juce::ValueTree& t) { t.setProperty ("wave_shapersize", 2000000000, nullptr); }, 3 },
        { "text where a number belongs", [] (juce::ValueTree& t) { t.setProperty ("wave_shaper1y", "abc", nullptr); }, 3 },
    };

    for (const auto& c : cases)
    {
        // Each case damages a fresh tree, so the cases do not affect one another.
        juce::ValueTree tree ("Varnolith");
        threePoints().save (tree, kPrefix);
        c.damage (tree);
        EXPECT_EQ (corla::PointsData::load (tree, kPrefix).edits.size(), c.expectedCount) << c.name;
    }
}

TEST (PointsData, SavingFewerPointsKeepsTheOlderKeys)
{
    juce::ValueTree tree ("Varnolith");
    // The longer curve has to be saved first, so that points 3 and 4 leave keys behind when three
    // points are saved over it.
    corla_test::makePoints ({ { 0.0f, 0.1f }, { 0.2f, 0.2f }, { 0.4f, 0.3f }, { 0.6f, 0.4f }, { 1.0f, 0.5f } }).save (tree, kPrefix);
    threePoints().save (tree, kPrefix);

    EXPECT_EQ ((int)tree["wave_shapersize"], 3);
    EXPECT_TRUE (tree.hasProperty ("wave_shaper4x"));
    // The five-point curve's last keys are still in the tree, so it is the rewritten size that
    // keeps load from returning them.
    EXPECT_EQ (corla::PointsData::load (tree, kPrefix).edits.size(), 3u);
}
