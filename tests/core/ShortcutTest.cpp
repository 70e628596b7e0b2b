/*
 * Takes a synthetic voice through two spectral steps twice, once the long way and once through the
 * combined call, and compares the results bin by bin. The first test covers a pair of magnitude
 * spectra, the second the lag function computed from a band-normalised spectrum. The second reads
 * its lengths, band limits and lag limit from the detector itself, so both ways work on the same
 * bins.
 */
#include "FlexiblePitchDetector.h"
#include <vesk/Spectrum.h>
#include <measure/SyntheticVoice.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The engine computes some steps more cheaply than they are described; each shortcut here is
// checked against the plain computation on a real voice spectrum.

namespace
{
constexpr int kFftOrder = 10;
constexpr int kExtraOrder = 2;

// Cuts the voice to length samples, or fills up with zeros past its end. 0.2 s at 44100 Hz is 8820
// samples, so a 2048-sample frame is voice throughout.
std::vector<float> voiceFrame (int length, double rate)
{
    auto voice = measure::makeVoice (rate, { { 0.2, 180.0, 200.0 } }).samples;
    voice.resize (static_cast<std::size_t> (length));
    return voice;
}

// Walks the length of a, so b must be at least as long.
float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float d = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max (d, std::abs (a[i] - b[i]));
    return d;
}

float largest (const std::vector<float>& a)
{
    float m = 0.0f;
    for (const float v : a)
        m = std::max (m, std::abs (v));
    return m;
}
} // namespace

TEST (EngineShortcuts, OneTransformGivesBothSpectra)
{
    vesk::sig::Spectrum longSpectrum (11, 13);
    vesk::sig::Spectrum shortSpectrum (10, 13);
    const auto longFrame = voiceFrame (2048, 44100.0);
    // The short frame is the later half of the long one, samples 1024 to 2047. Both spectra are
    // padded to order 13, so half is the bin count of either.
    const std::vector<float> shortFrame (longFrame.begin() + 1024, longFrame.end());
    const int half = longSpectrum.transformLength / 2;

    std::vector<float> longPlain (static_cast<std::size_t> (half)), shortPlain (static_cast<std::size_t> (half));
    longSpectrum.magnitude (longFrame.data(), longPlain.data());
    shortSpectrum.magnitude (shortFrame.data(), shortPlain.data());

    std::vector<float> longPaired (static_cast<std::size_t> (half)), shortPaired (static_cast<std::size_t> (half));
    vesk::sig::Spectrum::magnitudePair (longSpectrum, longFrame.data(), longPaired.data(), shortSpectrum, shortFrame.data(),
                                        shortPaired.data());

    // Float rounding of an 8192-point transform, relative to the spectrum's peak.
    EXPECT_LT (largestDifference (longPlain, longPaired), 1.0e-5f * largest (longPlain));
    EXPECT_LT (largestDifference (shortPlain, shortPaired), 1.0e-5f * largest (shortPlain));
}

TEST (EngineShortcuts, LagFunctionWithoutTheTwoInverseTransforms)
{
    FlexiblePitchDetector detector (kFftOrder, kExtraOrder, 44100.0f, 50.0f, 800.0f);
    const int s = detector.paddedLength;
    const int half = s / 2;

    // A band-normalised half spectrum of a voice.
    vesk::sig::Spectrum spectrum (detector.longOrder, detector.paddedOrder);
    const auto frame = voiceFrame (detector.longLength, 44100.0);
    std::vector<float> magnitude (static_cast<std::size_t> (half));
    spectrum.magnitude (frame.data(), magnitude.data());
    const auto lo = *std::min_element (magnitude.begin() + detector.bandBegin, magnitude.begin() + detector.bandEnd);
    const auto hi = *std::max_element (magnitude.begin() + detector.bandBegin, magnitude.begin() + detector.bandEnd);
    // Bins outside the band stay 0, while those inside are stretched to 0..1 by the band's own
    // extremes. That needs hi above lo, which the harmonics of a voice provide.
    std::vector<float> band (static_cast<std::size_t> (half), 0.0f);
    for (int i = detector.bandBegin; i < detector.bandEnd; ++i)
        band[static_cast<std::size_t> (i)] = (magnitude[static_cast<std::size_t> (i)] - lo) / (hi - lo);

    // The plain way: mirror, inverse, drop the imaginary part, inverse again, keep the short lags,
    // forward, normalise.
    vesk::simd::ipp::fft<float> fft (detector.paddedOrder);
    std::vector<float> re (static_cast<std::size_t> (s)), im (static_cast<std::size_t> (s), 0.0f);
    // With half = 4 the result is b0 b1 b2 b3 b3 b2 b1 b0. The symmetry lies between two bins and
    // not around bin 0, so the inverse has an imaginary part that must be dropped explicitly.
    for (int i = 0; i < half; ++i)
    {
        re[static_cast<std::size_t> (i)] = band[static_cast<std::size_t> (i)];
        re[static_cast<std::size_t> (half + i)] = band[static_cast<std::size_t> (half - 1 - i)];
    }
    fft.inverse (re.data(), im.data());
    std::fill (im.begin(), im.end(), 0.0f);
    fft.inverse (re.data(), im.data());
    // The lags are circular, so the short negative ones sit at the end. With s = 8 and lagBins =
    // 2, entries 0, 1, 6 and 7 survive.
    std::fill (re.begin() + detector.lagBins, re.end() - detector.lagBins, 0.0f);
    std::fill (im.begin(), im.end(), 0.0f);
    fft.forward (re.data(), im.data());
    // Scaling to 0..1 cancels any constant gain of the three transforms, which lets the comparison
    // below use an absolute tolerance.
    const auto [mn, mx] = std::minmax_element (re.begin(), re.end());
    const float low = *mn, range = *mx - *mn;
    std::vector<float> plain (static_cast<std::size_t> (s));
    for (int i = 0; i < s; ++i)
        plain[static_cast<std::size_t> (i)] = (re[static_cast<std::size_t> (i)] - low) / range;

    std::vector<float> cheap (static_cast<std::size_t> (s));
    ASSERT_TRUE (detector.computeLag (band.data(), cheap.data()));
    EXPECT_LT (largestDifference (plain, cheap), 1.0e-4f);

    // And the period it leads to is a voice period, not an artefact of the shortcut.
    const auto peak = std::max_element (cheap.begin() + 100, cheap.begin() + 882) - cheap.begin();
    // The search starts at lag 100 to pass over the peak around lag 0, and ends at 881, about 50
    // Hz. The glide from 180 to 200 Hz gets 10 Hz of room on either side, so lags 210 to 259 pass.
    EXPECT_NEAR (44100.0 / static_cast<double> (peak), 190.0, 20.0);
}
