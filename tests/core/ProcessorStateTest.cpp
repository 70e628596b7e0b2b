/*
 * Checks how the processor saves and restores its parameters and its shaper curve, including
 * states that are incomplete, damaged or not its own. Most tests load or save a binary state, then
 * look at the raw parameter values, the saved XML or the points in the engine. The engine is there
 * only after a prepare, so a curve loaded earlier has to wait in the state tree until then. The
 * last test covers the rule that lets the formant slider move the whole curve.
 */
#include "CurveState.h"
#include "PluginProcessor.h"
#include "support/ProcessorHarness.h"
#include "support/StateBytes.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// A state written by hand in the stored format: JUCE's binary XML wrapper around the tree.
const char* const kHandWrittenState =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Varnolith parameter_version=\"260\" points_datawave_shaper=\"1\" wave_shapersize=\"3\""
    " wave_shaper0x=\"0.0\" wave_shaper0y=\"0.5\" wave_shaper0d=\"1\" wave_shaper0h=\"0\" wave_shaper0v=\"1\""
    " wave_shaper0rx=\"0.5\" wave_shaper0ry=\"0.5\" wave_shaper0rd=\"0\" wave_shaper0rh=\"1\" wave_shaper0rv=\"1\""
    " wave_shaper1x=\"0.4\" wave_shaper1y=\"0.25\" wave_shaper1d=\"0\" wave_shaper1h=\"1\" wave_shaper1v=\"1\""
    " wave_shaper1rx=\"0.25\" wave_shaper1ry=\"0.75\" wave_shaper1rd=\"0\" wave_shaper1rh=\"1\" wave_shaper1rv=\"1\""
    " wave_shaper2x=\"1.0\" wave_shaper2y=\"0.5\" wave_shaper2d=\"1\" wave_shaper2h=\"0\" wave_shaper2v=\"1\""
    " wave_shaper2rx=\"0.5\" wave_shaper2ry=\"0.5\" wave_shaper2rd=\"0\" wave_shaper2rh=\"1\" wave_shaper2rv=\"1\">\n"
    "  <PARAM id=\"low_latency_mode\" value=\"1.0\"/>\n"
    "  <PARAM id=\"new_quality\" value=\"3.0\"/>\n"
    "  <PARAM id=\"detection_hz_low\" value=\"80.0\"/>\n"
    "  <PARAM id=\"detection_hz_high\" value=\"600.0\"/>\n"
    "  <PARAM id=\"noisegate_threshold\" value=\"-45.0\"/>\n"
    "  <PARAM id=\"zerocross_threshold\" value=\"20.0\"/>\n"
    "  <PARAM id=\"gain\" value=\"6.0\"/>\n"
    "  <PARAM id=\"formant\" value=\"0.25\"/>\n"
    "  <PARAM id=\"pitch\" value=\"0.75\"/>\n"
    "</Varnolith>\n";

using testing_support::wrapStateXml;

juce::MemoryBlock save (VarnolithAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void load (VarnolithAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Gives null when the block does not hold a wrapped XML state. Most callers use the result
// directly, so they must pass blocks that came from a successful save.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

// The id has to name an existing parameter: JUCE returns a null pointer for an unknown one, and it
// is dereferenced here.
float value (VarnolithAudioProcessor& processor, const std::string& id)
{
    return processor.parameters.getRawParameterValue (juce::String (id))->load();
}

// Reads the live curve from the engine, so the processor must have been prepared first.
std::vector<std::pair<float, float>> pointsOf (VarnolithAudioProcessor& processor)
{
    std::vector<std::pair<float, float>> points;
    for (const auto& e : processor.engine->shaper.copyPoints().edits)
        points.emplace_back (e.x, e.y);
    return points;
}

juce::StringArray attributeNames (const juce::XmlElement& xml)
{
    juce::StringArray names;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.add (xml.getAttributeName (i));
    return names;
}
} // namespace

TEST (ProcessorState, HandWrittenStateLoadsAndSavesTheSameKeys)
{
    VarnolithAudioProcessor processor;
    load (processor, wrapStateXml (kHandWrittenState));

    EXPECT_FLOAT_EQ (value (processor, "new_quality"), 3.0f);
    EXPECT_FLOAT_EQ (value (processor, "detection_hz_low"), 80.0f);
    EXPECT_FLOAT_EQ (value (processor, "pitch"), 0.75f);
    EXPECT_FLOAT_EQ (value (processor, "low_latency_mode"), 1.0f);

    // The name lists are compared in order, so this fails on a missing key, an extra key or a
    // changed sequence. No engine exists yet, which means the curve keys have to come through from
    // the loaded tree.
    const auto original = juce::parseXML (kHandWrittenState);
    const auto saved = xmlOf (save (processor));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (attributeNames (*saved), attributeNames (*original));
    EXPECT_EQ (saved->getNumChildElements(), 9);

    // Loaded before the first prepare, the curve reaches the first engine.
    testing_support::prepare (processor, kRate, kBlock);
    const auto points = pointsOf (processor);
    ASSERT_EQ (points.size(), 3u);
    EXPECT_FLOAT_EQ (points[1].first, 0.4f);
    EXPECT_FLOAT_EQ (points[1].second, 0.25f);
    EXPECT_EQ (processor.engine->detector.zeroCrossThreshold.load(), 20);
    EXPECT_FLOAT_EQ (processor.engine->detector.noiseGateThreshold.load(), -45.0f);
    EXPECT_FLOAT_EQ (processor.gainDecibels.load(), 6.0f);
}

TEST (ProcessorState, RoundTripBeforeAndAfterTheFirstPrepare)
{
    // Without a prepare there is no engine to take a curve from, and the saved state has no curve
    // keys. After a prepare it carries the default curve of two points.
    for (const bool prepared : { false, true })
    {
        VarnolithAudioProcessor source;
        if (prepared)
            testing_support::prepare (source, kRate, kBlock);
        testing_support::setParameter (source, "gain", 12.5f);
        testing_support::setParameter (source, "new_quality", 4.0f);
        const auto bytes = save (source);

        VarnolithAudioProcessor target;
        load (target, bytes);
        EXPECT_FLOAT_EQ (value (target, "gain"), 12.5f) << prepared;
        EXPECT_FLOAT_EQ (value (target, "new_quality"), 4.0f) << prepared;
        // The target is not prepared in either pass, so its save must pass on what it loaded,
        // including curve keys it has not used yet.
        EXPECT_EQ (xmlOf (save (target))->toString(), xmlOf (bytes)->toString()) << prepared;

        const auto xml = xmlOf (bytes);
        EXPECT_EQ (xml->getIntAttribute ("parameter_version"), 260);
        EXPECT_EQ (xml->hasAttribute ("points_datawave_shaper"), prepared);
        if (prepared)
        {
            EXPECT_EQ (xml->getIntAttribute ("wave_shapersize"), 2);
            EXPECT_TRUE (xml->hasAttribute ("wave_shaper1rv"));
        }
    }
}

TEST (ProcessorState, FewerPointsKeepStaleKeysButReadTheStoredCount)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, kRate, kBlock);

    corla::PointsData five = corla::PointsData::defaultCurve();
    for (float x : { 0.25f, 0.5f, 0.75f })
    {
        corla::PointsData::Edit e;
        e.x = x;
        e.y = 0.3f;
        // Inserting before the last element keeps the two end points at the ends and the new
        // points in order of rising x.
        five.edits.insert (five.edits.end() - 1, e);
    }
    processor.engine->shaper.replacePoints (five);
    EXPECT_EQ (xmlOf (save (processor))->getIntAttribute ("wave_shapersize"), 5);

    // Built from the first, fourth and fifth point. The save overwrites the keys of points 0 to 2
    // and leaves those of 3 and 4 from the earlier save in the tree.
    const corla::PointsData three { { five.edits[0], five.edits[3], five.edits[4] } };
    processor.engine->shaper.replacePoints (three);
    const auto bytes = save (processor);
    const auto xml = xmlOf (bytes);
    EXPECT_EQ (xml->getIntAttribute ("wave_shapersize"), 3);
    EXPECT_TRUE (xml->hasAttribute ("wave_shaper4x"));

    VarnolithAudioProcessor fresh;
    load (fresh, bytes);
    testing_support::prepare (fresh, kRate, kBlock);
    // A loader that went by the keys present instead of wave_shapersize would find five points
    // here.
    EXPECT_EQ (pointsOf (fresh).size(), 3u);
}

TEST (ProcessorState, StatesWithoutAUsableCurveKeepTheCurrentOne)
{
    // In order: no curve at all, too few points, a huge count without any points, a y that is not
    // a number, and an x outside 0 to 1. The huge count must be refused before memory is reserved
    // or a loop runs for it.
    const char* const broken[] = {
        "<Varnolith><PARAM id=\"gain\" value=\"3.0\"/></Varnolith>",
        "<Varnolith points_datawave_shaper=\"1\" wave_shapersize=\"1\" wave_shaper0x=\"0.5\" wave_shaper0y=\"0.5\"><PARAM id=\"gain\" value=\"3.0\"/></Varnolith>",
        "<Varnolith points_datawave_shaper=\"1\" wave_shapersize=\"2000000000\"><PARAM id=\"gain\" value=\"3.0\"/></Varnolith>",
        "<Varnolith points_datawave_shaper=\"1\" wave_shapersize=\"2\" wave_shaper0x=\"0\" wave_shaper0y=\"nan\" wave_shaper0rx=\"0.5\" wave_shaper0ry=\"0.5\""
        " wave_shaper1x=\"1\" wave_shaper1y=\"0.5\" wave_shaper1rx=\"0.5\" wave_shaper1ry=\"0.5\"><PARAM id=\"gain\" value=\"3.0\"/></Varnolith>",
        "<Varnolith points_datawave_shaper=\"1\" wave_shapersize=\"2\" wave_shaper0x=\"0\" wave_shaper0y=\"0.5\" wave_shaper0rx=\"0.5\" wave_shaper0ry=\"0.5\""
        " wave_shaper1x=\"7\" wave_shaper1y=\"0.5\" wave_shaper1rx=\"0.5\" wave_shaper1ry=\"0.5\"><PARAM id=\"gain\" value=\"3.0\"/></Varnolith>",
    };

    for (const auto* text : broken)
    {
        VarnolithAudioProcessor processor;
        load (processor, wrapStateXml (text));
        // A bad curve does not spoil the rest of the state: the parameter next to it is still
        // taken over.
        EXPECT_FLOAT_EQ (value (processor, "gain"), 3.0f) << text;
        testing_support::prepare (processor, kRate, kBlock);
        const auto points = pointsOf (processor);
        ASSERT_EQ (points.size(), 2u) << text;
        // The default curve has two points at y = 0.5. The count alone could not tell it from the
        // state with a NaN, which also stores two points, so the height is checked too.
        EXPECT_FLOAT_EQ (points[0].second, 0.5f) << text;
    }
}

TEST (ProcessorState, LoadingWhileAnEngineRunsRestoresTheCurve)
{
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, kRate, kBlock);
    load (processor, wrapStateXml (kHandWrittenState));
    // No second prepare happens here, so the load itself has to hand the curve to the running
    // engine.
    EXPECT_EQ (pointsOf (processor).size(), 3u);

    // and a rebuild keeps it
    processor.reassignParameter();
    EXPECT_EQ (pointsOf (processor).size(), 3u);
}

TEST (ProcessorState, NonFiniteStoredValuesFallBackToDefaults)
{
    VarnolithAudioProcessor processor;
    // 1e400 is a valid number in text but too large for a double, so it ends up as infinity. The
    // finite quality beside the bad values must still load.
    load (processor, wrapStateXml ("<Varnolith><PARAM id=\"gain\" value=\"nan\"/><PARAM id=\"pitch\" value=\"inf\"/>"
                                   "<PARAM id=\"formant\" value=\"1e400\"/><PARAM id=\"new_quality\" value=\"2\"/></Varnolith>"));
    EXPECT_FLOAT_EQ (value (processor, "gain"), 0.0f);
    EXPECT_FLOAT_EQ (value (processor, "pitch"), 0.5f);
    EXPECT_FLOAT_EQ (value (processor, "formant"), 0.5f);
    EXPECT_FLOAT_EQ (value (processor, "new_quality"), 2.0f);
}

TEST (ProcessorState, RejectedInputsLeaveTheTreeUnchanged)
{
    VarnolithAudioProcessor processor;
    // A gain other than the default makes a reset to defaults show up as a change, just like a
    // value taken from a rejected state.
    testing_support::setParameter (processor, "gain", 9.0f);
    const auto before = xmlOf (save (processor))->toString();

    // In order: no data, bytes without the wrapper, a foreign root tag, an unclosed root, 100000
    // nested open tags, and the right root name in the wrong case. The deep nesting matters
    // because a parser that recurses for each element could run out of stack on it.
    const juce::MemoryBlock rejected[] = {
        juce::MemoryBlock(),
        juce::MemoryBlock ("random bytes that are not a state", 33),
        wrapStateXml ("<Other><PARAM id=\"gain\" value=\"1.0\"/></Other>"),
        wrapStateXml ("<Varnolith><PARAM id=\"gain\" value=\"1.0\"/>"),
        wrapStateXml (juce::String::repeatedString ("<a>", 100000)),
        wrapStateXml ("<VARNOLITH><PARAM id=\"gain\" value=\"1.0\"/></VARNOLITH>"),
    };
    for (const auto& bytes : rejected)
    {
        // The query and the load itself have to agree: what is reported as not loadable must also
        // leave the tree as it was.
        EXPECT_FALSE (processor.isLoadableState (bytes.getData(), static_cast<int> (bytes.getSize())));
        load (processor, bytes);
        EXPECT_EQ (xmlOf (save (processor))->toString(), before);
    }

    const auto saved = save (processor);
    // The counterpart to the loop: without it, a check that refused everything would pass.
    EXPECT_TRUE (processor.isLoadableState (saved.getData(), static_cast<int> (saved.getSize())));
}

// The slider position runs against the curve: in these rows the position reached and the y of the
// outer points add up to 1.
TEST (CurveState, TheFormantSliderRuleMovesTheCurveAsFarAsEveryPointCan)
{
    struct Case
    {
        std::vector<std::pair<float, bool>> points; // y, movable vertically
        double position;
        double reached;
        std::vector<float> movedY;
    };
    // In the third row, going from 0.5 to 0.3 asks for a rise of 0.2, but the point at 0.9 has
    // only 0.1 left, so all points rise by 0.1 and the position ends at 0.4. In the fourth, a fall
    // of 0.3 is cut to 0.2 by the fixed point at 0.2, which itself stays where it is.
    const Case cases[] = {
        { { { 0.5f, true }, { 0.5f, true } }, 0.3, 0.3, { 0.7f, 0.7f } },                        // formant factor 0.8
        { { { 0.5f, true }, { 0.5f, true } }, 0.5, 0.5, { 0.5f, 0.5f } },                        // already there
        { { { 0.5f, true }, { 0.9f, true }, { 0.5f, true } }, 0.3, 0.4, { 0.6f, 1.0f, 0.6f } },  // the low point stops it
        { { { 0.5f, true }, { 0.2f, false }, { 0.5f, true } }, 0.8, 0.7, { 0.3f, 0.2f, 0.3f } }, // a fixed point limits too
    };
    for (const auto& c : cases)
    {
        corla::PointsData curve;
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            corla::PointsData::Edit e;
            // Spreads the points evenly from 0 to 1; this needs at least two points, as one would
            // divide by zero.
            e.x = static_cast<float> (i) / static_cast<float> (c.points.size() - 1);
            e.y = c.points[i].first;
            e.v = c.points[i].second;
            curve.edits.push_back (e);
        }
        corla::WaveShaper<float> shaper (curve, 64);

        // Returns the position actually reached, which may fall short of the one asked for, and
        // changes the curve in the shaper. The points are therefore copied out only after this
        // call.
        EXPECT_NEAR (CurveState::followFormant (shaper, c.position), c.reached, 1.0e-6) << c.position;
        const auto moved = shaper.copyPoints();
        for (std::size_t i = 0; i < c.movedY.size(); ++i)
            EXPECT_NEAR (moved.edits[i].y, c.movedY[i], 1.0e-6f) << c.position << " point " << i;
    }
}
