/*
 * Feeds FlexiblePitchDetector synthetic voices, recordings, noise, silence and degenerate signals
 * in chunks and checks when it accepts a pitch and when it holds the old one. The tracking tests
 * share runDetector, which compares the detector with a per-sample truth track and returns a tally
 * that the tests hold against fixed limits. The remaining tests drive the detector directly and
 * read its published level, crossing count and pitch.
 */
#include "FlexiblePitchDetector.h"
#include <measure/F0Tracker.h>
#include <measure/Recordings.h>
#include <measure/SyntheticVoice.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
constexpr int kChunk = 256;
constexpr int kFftOrder = 10;
constexpr int kExtraOrder = 2;
constexpr float kLow = 50.0f;
constexpr float kHigh = 800.0f;
// A gross error is a deviation of more than 20 %: for a true 200 Hz, estimates below 160 Hz or
// above 240 Hz count, which includes octave errors.
constexpr double kGrossError = 0.2;
// The limits are shares of a count, so small tallies allow no miss at all: 3 % of 33 accepted
// chunks is 0.99, and a single gross error already exceeds it.
constexpr double kGrossLimit = 0.03;
constexpr double kTrackedLimit = 0.02;

// Per chunk: the truth at the centre of the short frame (0 when any of the long frame is unvoiced).
struct ChunkTally
{
    int voiced = 0;
    int accepted = 0;
    int gross = 0;
    int unvoiced = 0;
    int unvoicedTracked = 0;
};

// The truth must hold one value per sample of x, in Hz, with 0 for unvoiced or unknown. Trailing
// samples that do not fill a chunk are left out.
ChunkTally runDetector (const std::vector<float>& x, const std::vector<float>& truth, double rate, int threshold)
{
    FlexiblePitchDetector detector (kFftOrder, kExtraOrder, static_cast<float> (rate), kLow, kHigh);
    detector.zeroCrossThreshold = threshold;
    ChunkTally tally;
    const int longLength = detector.longLength;

    for (int start = 0; start + kChunk <= static_cast<int> (x.size()); start += kChunk)
    {
        // Taken before the call, so that a pitch change during an unvoiced chunk shows even if the
        // chunk is not reported as accepted.
        const float before = detector.getCurrentPitch();
        detector.detect (x.data() + start, kChunk);
        const int end = start + kChunk;
        // Until a full long frame has been fed, the frame would reach back before the first sample
        // and the truth index below would be negative.
        if (end < longLength)
            continue;

        // Frames that are partly voiced set neither case and go into no count, as there is no
        // clear right answer at a transition.
        bool allVoiced = true, anyVoiced = false;
        for (int i = end - longLength; i < end; ++i)
        {
            allVoiced = allVoiced && truth[static_cast<std::size_t> (i)] > 0.0f;
            anyVoiced = anyVoiced || truth[static_cast<std::size_t> (i)] > 0.0f;
        }

        if (allVoiced)
        {
            ++tally.voiced;
            if (detector.acceptedLastChunk())
            {
                ++tally.accepted;
                // The estimate is compared with the truth half a base frame back, not at the
                // chunk's end; on a glide the newest sample would already have a different pitch.
                const double f = truth[static_cast<std::size_t> (end - detector.baseLength / 2)];
                if (std::abs (detector.getCurrentPitch() / f - 1.0) > kGrossError)
                    ++tally.gross;
            }
        }
        else if (! anyVoiced)
        {
            ++tally.unvoiced;
            if (detector.acceptedLastChunk() || detector.getCurrentPitch() != before)
                ++tally.unvoicedTracked;
        }
    }
    return tally;
}

void print (const char* what, double rate, int threshold, const ChunkTally& t)
{
    // The divisors are kept at 1 or more, so a run without voiced or accepted chunks prints 0 %
    // instead of dividing by zero.
    std::printf ("%-22s %.0f  threshold %2d: voiced %4d, accepted %5.1f %%, gross %4.2f %% of accepted, "
                 "unvoiced %4d, tracked %d\n",
                 what, rate, threshold, t.voiced, 100.0 * t.accepted / std::max (t.voiced, 1),
                 100.0 * t.gross / std::max (t.accepted, 1), t.unvoiced, t.unvoicedTracked);
}
} // namespace

TEST (PitchDetector, SyntheticVoicesAreTrackedAndGapsHeld)
{
    // Glides over 80..700 Hz with a silent gap and a whispered (noise) gap between them.
    const std::vector<measure::VoiceSegment> segments {
        { 0.9, 80.0, 170.0 }, { 0.25, 0.0, 0.0 }, { 0.9, 170.0, 360.0 }, { 0.3, 0.0, 0.0, 0.05 }, { 0.9, 360.0, 700.0 }
    };
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const bool bright : { true, false })
        {
            const auto voice = measure::makeVoice (rate, segments, bright ? measure::brightVoice() : measure::darkVoice());
            for (const int threshold : { 10, 30 })
            {
                const auto tally = runDetector (voice.samples, voice.f0, rate, threshold);
                print (bright ? "synthetic, bright" : "synthetic, dark", rate, threshold, tally);

                // With nothing accepted, the gross limit below becomes 0 <= 0 and passes. This
                // check rules that out for threshold 30; at threshold 10 a run may accept nothing.
                if (threshold == 30)
                {
                    EXPECT_GT (tally.accepted, 0) << rate << " " << bright;
                }
                EXPECT_LE (tally.gross, kGrossLimit * tally.accepted) << rate << " " << bright << " " << threshold;
                EXPECT_LE (tally.unvoicedTracked, kTrackedLimit * tally.unvoiced) << rate << " " << bright << " " << threshold;
                // Makes sure the gaps are long enough to hold whole unvoiced frames; otherwise the
                // limit on tracked chunks would have nothing to test.
                EXPECT_GT (tally.unvoiced, 10);
            }
        }
    }
}

TEST (PitchDetector, RecordingsHaveFewGrossErrors)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const auto& name : measure::recordingNames())
        {
            const auto x = measure::loadRecording (name, rate);
            ASSERT_FALSE (x.empty()) << "missing " << name << " (Debian package alsa-utils)";

            // The reference tracker's confident frames are the truth; everything else counts as unknown.
            const measure::F0Tracker tracker (rate, 50.0, 800.0, 0.1);
            std::vector<float> truth (x.size(), 0.0f);
            const int hop = 64;
            // Each frame fills the 64 samples around its centre, from -32 to +31. A position
            // before the start turns into a huge value when cast to size_t, so the single upper
            // bound test covers both ends.
            for (const auto& frame : tracker.track (x, hop))
                for (int i = -hop / 2; i < hop / 2; ++i)
                    if (const auto at = static_cast<std::size_t> (frame.centre + i); at < truth.size())
                        truth[at] = static_cast<float> (frame.f0);

            for (const int threshold : { 10, 30 })
            {
                const auto tally = runDetector (x, truth, rate, threshold);
                print (name.c_str(), rate, threshold, tally);
                // The tracked count is printed but not limited here: a truth of 0 can also mean
                // that the reference tracker was unsure, so following a pitch there is no error.
                EXPECT_LE (tally.gross, kGrossLimit * tally.accepted) << name << " " << rate;
                if (threshold == 30)
                {
                    EXPECT_GT (tally.accepted, 0) << name << " " << rate;
                }
            }
        }
    }
}

TEST (PitchDetector, BandEdgesAtCommonRates)
{
    const FlexiblePitchDetector at44 (kFftOrder, kExtraOrder, 44100.0f, kLow, kHigh);
    // The 44.1 kHz values can be checked by hand: 44100 / 800 = 55.1 and 44100 / 50 = 882 for the
    // peak limits, 50 x 8192 / 44100 = 9.3 and 1600 x 8192 / 44100 = 297.2 for the band, with
    // fractions dropped. At 48 kHz the lower band edge is 8.53 and becomes 8, so it is not rounded
    // to nearest.
    EXPECT_EQ (at44.paddedLength, 8192);
    EXPECT_EQ (at44.peakBegin, 55);
    EXPECT_EQ (at44.peakEnd, 882);
    EXPECT_EQ (at44.bandBegin, 9);
    EXPECT_EQ (at44.bandEnd, 297);

    const FlexiblePitchDetector at48 (kFftOrder, kExtraOrder, 48000.0f, kLow, kHigh);
    EXPECT_EQ (at48.peakBegin, 59);
    EXPECT_EQ (at48.peakEnd, 963);
    EXPECT_EQ (at48.bandBegin, 8);
    EXPECT_EQ (at48.bandEnd, 273);
}

TEST (PitchDetector, QuietAndSilentChunksHold)
{
    constexpr double rate = 44100.0;
    FlexiblePitchDetector detector (kFftOrder, kExtraOrder, static_cast<float> (rate), kLow, kHigh);
    const float middle = detector.getCurrentPitch();
    // Before any pitch is accepted the detector reports the middle of its range, (50 + 800) / 2 =
    // 425 Hz. The tests below rely on this value to see that nothing was accepted.
    EXPECT_FLOAT_EQ (middle, 425.0f);

    // A 200 Hz voice at -60 dB: metered, not analysed.
    auto quiet = measure::makeVoice (rate, { { 0.3, 200.0, 200.0 } }).samples;
    // An RMS of 0.001 is 20 log10 (0.001) = -60 dB, the level expected below.
    const double scale = 0.001 / measure::rms (quiet);
    for (auto& s : quiet)
        s = static_cast<float> (s * scale);
    for (std::size_t start = 0; start + kChunk <= quiet.size(); start += kChunk)
        detector.detect (quiet.data() + start, kChunk);
    EXPECT_NEAR (detector.inputLevelDb.load(), -60.0f, 0.5f);
    EXPECT_EQ (detector.getCurrentPitch(), middle);
    EXPECT_EQ (detector.zeroCrossCount.load(), 0);

    // One call with a full level window of zeros pushes out the quiet voice, so the meter reads
    // exactly its floor of -100 dB.
    const std::vector<float> silence (static_cast<std::size_t> (detector.rmsLength), 0.0f);
    detector.detect (silence.data(), detector.rmsLength);
    EXPECT_EQ (detector.inputLevelDb.load(), -100.0f);
    EXPECT_EQ (detector.getCurrentPitch(), middle);
}

TEST (PitchDetector, NoiseCountsAsUnvoiced)
{
    constexpr double rate = 48000.0;
    for (const int threshold : { 0, 10, 30 })
    {
        FlexiblePitchDetector detector (kFftOrder, kExtraOrder, static_cast<float> (rate), kLow, kHigh);
        detector.zeroCrossThreshold = threshold;
        const auto noise = measure::makeNoise (0.5, rate, 0.05);
        int maxCount = 0;
        for (std::size_t start = 0; start + kChunk <= noise.size(); start += kChunk)
        {
            detector.detect (noise.data() + start, kChunk);
            maxCount = std::max (maxCount, detector.zeroCrossCount.load());
        }
        // Shows that the crossing count really went over the threshold, so the held pitch below is
        // not just the result of a detector that never got as far as counting.
        EXPECT_GT (maxCount, threshold);
        EXPECT_EQ (detector.getCurrentPitch(), 425.0f) << threshold;
    }
}

TEST (PitchDetector, DegenerateInputIsHeld)
{
    // A constant (flat band after DC), a lone impulse and a full-scale square: nothing undefined.
    constexpr double rate = 44100.0;
    FlexiblePitchDetector detector (kFftOrder, kExtraOrder, static_cast<float> (rate), kLow, kHigh);
    std::vector<float> chunk (kChunk, 0.5f);
    for (int i = 0; i < 20; ++i)
        detector.detect (chunk.data(), kChunk);
    std::fill (chunk.begin(), chunk.end(), 0.0f);
    chunk[3] = 1.0f;
    for (int i = 0; i < 20; ++i)
        detector.detect (chunk.data(), kChunk);
    // The sign flips every 8 samples, a period of 16, so 16 whole periods fit in a chunk and the
    // wave continues unbroken from one chunk to the next. Its 2756 Hz lies above the detection
    // range.
    for (int i = 0; i < kChunk; ++i)
        chunk[static_cast<std::size_t> (i)] = (i / 8) % 2 == 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 20; ++i)
        detector.detect (chunk.data(), kChunk);

    const float pitch = detector.getCurrentPitch();
    // Both comparisons are false for NaN, so this catches an undefined result as well as one
    // outside the range.
    EXPECT_TRUE (pitch > kLow && pitch < kHigh) << pitch;
}
