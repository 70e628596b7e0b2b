#include "FlexiblePitchDetector.h"

#include <vesk/Statistics.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxOrder = 14;
constexpr int kMaxLagOrder = 16;
constexpr float kShortestLagPeriod = 16.0f;
constexpr int kMaxDipSearches = 16;
constexpr float kLagDipLevel = 0.15f;
constexpr float kPeakFloor = 0.05f;
constexpr float kHarmonicTolerance = 0.06f;
constexpr double kLagGainFloor = 0.25;
constexpr float kPeriodShare = 0.8f;
constexpr float kStageBMinimumHz = 100.0f;

// A band edge as a bin index; anything that no bin can hold becomes the nearest end.
int toBin (float value, int limit) noexcept
{
    if (! (value >= 0.0f))
        return 0;
    if (! (value < static_cast<float> (limit)))
        return limit;
    return static_cast<int> (value);
}

// Climbs from i to a local peak of a; -1 when it leaves (0, limit). a needs limit + 1 entries.
int climb (const float* a, int i, int limit) noexcept
{
    while (i > 0 && i < limit)
    {
        const float l = a[i - 1];
        const float c = a[i];
        const float r = a[i + 1];
        if ((c > l && c >= r) || c == l || c == r)
            return i;
        i += (c > l) ? 1 : -1; // an unordered comparison moves left
    }
    return -1;
}

// Abscissa of the parabola through (i - 1, l), (i, c), (i + 1, r); NaN for a flat top.
float vertex (const float* a, int i) noexcept
{
    const float l = a[i - 1];
    const float c = a[i];
    const float r = a[i + 1];
    const float curvature = l - 2.0f * c + r;
    if (curvature == 0.0f)
        return std::nanf ("");
    return static_cast<float> (i) + 0.5f * (l - r) / curvature;
}

// A start bin for a climb, or -1 when the value is no usable index.
int startBin (float value, int limit) noexcept
{
    if (! (value >= 1.0f && value < static_cast<float> (limit)))
        return -1;
    return static_cast<int> (value);
}
} // namespace

FlexiblePitchDetector::FlexiblePitchDetector (int fftOrder, int extraOrder, float rate, float low, float high)
    : baseOrder (std::clamp (fftOrder, 4, kMaxOrder)),
      longOrder (std::min (baseOrder + 1, kMaxOrder)),
      paddedOrder (std::clamp (baseOrder + std::max (extraOrder, 0) + 1, longOrder, kMaxOrder)),
      baseLength (1 << baseOrder),
      longLength (1 << longOrder),
      paddedLength (1 << paddedOrder),
      sampleRate (static_cast<int> (rate)),
      detectionLow (low),
      detectionHigh (high),
      rmsLength (longLength),
      peakBegin ([this] {
          const float k = static_cast<float> (paddedLength) / static_cast<float> (sampleRate);
          return toBin (static_cast<float> (sampleRate) / (k * std::ceil (detectionHigh / k)), paddedLength / 2);
      }()),
      peakEnd ([this] {
          const float k = static_cast<float> (paddedLength) / static_cast<float> (sampleRate);
          return toBin (static_cast<float> (sampleRate) / (k * std::floor (detectionLow / k)), paddedLength / 2);
      }()),
      bandBegin ([this] {
          const float h = static_cast<float> (paddedLength / 2 - 1);
          const float q = static_cast<float> (sampleRate / 2);
          return toBin (detectionLow * h / q, paddedLength / 2);
      }()),
      bandEnd ([this] {
          const float h = static_cast<float> (paddedLength / 2 - 1);
          const float q = static_cast<float> (sampleRate / 2);
          return toBin (2.0f * detectionHigh * h / q, paddedLength / 2);
      }()),
      lagBins (std::clamp (bandEnd, paddedLength / 32, paddedLength / 2 - 1)),
      lagStep ([this] {
          // Sampled at whole lags, the lag function of a voice with a period of four or
          // five samples (2 kHz at 8 kHz) misses the peak at its period and reads the
          // next multiple, an octave or more low; finer lags hold the peak.
          int step = 1;
          const float shortest = static_cast<float> (sampleRate) / detectionHigh;
          while (shortest * static_cast<float> (step) < kShortestLagPeriod && (paddedLength * step) < (1 << kMaxLagOrder))
              step *= 2;
          return step;
      }()),
      lagLength (paddedLength * lagStep),
      currentPitch ((low + high) * 0.5f),
      squareRing (static_cast<std::size_t> (rmsLength)),
      squareFrame (static_cast<std::size_t> (rmsLength)),
      longSpectrum (longOrder, paddedOrder),
      shortSpectrum (baseOrder, paddedOrder),
      lagFft (paddedOrder + static_cast<int> (std::log2 (lagStep))),
      lagReal (static_cast<std::size_t> (lagLength)),
      lagImag (static_cast<std::size_t> (lagLength)),
      bandSpectrum (static_cast<std::size_t> (paddedLength / 2)),
      lagGain (static_cast<std::size_t> (lagLength / 2)),
      longRing (static_cast<std::size_t> (longLength)),
      longFrame (static_cast<std::size_t> (longLength)),
      longMagnitude (static_cast<std::size_t> (paddedLength)),
      shortRing (static_cast<std::size_t> (baseLength)),
      shortFrame (static_cast<std::size_t> (baseLength)),
      shortMagnitude (static_cast<std::size_t> (paddedLength))
{
    // A harmonic's peak in the long spectrum has the shape of the Hamming window's transform, so
    // the lag function of a harmonic voice is its period comb times that window laid over the
    // lags: the period of a 60 Hz voice reads a fifth of what a short one does, and the ringing
    // of its first formant outweighs it. The gain undoes that, up to a limit that keeps the
    // noise of the longest lags down.
    const double step = 2.0 * 3.14159265358979 / static_cast<double> (longLength);
    for (int i = 0; i < lagLength / 2; ++i)
    {
        const double d = static_cast<double> (i) / lagStep;
        const double w = d < longLength / 2 ? 0.54 + 0.46 * std::cos (step * d) : 0.0;
        lagGain[static_cast<std::size_t> (i)] = static_cast<float> (1.0 / std::max (w, kLagGainFloor));
    }
}

void FlexiblePitchDetector::detect (const float* chunk, int length) noexcept
{
    accepted = false;
    if (length <= 0)
        return;

    longRing.push (chunk, static_cast<std::size_t> (length));
    shortRing.push (chunk, static_cast<std::size_t> (length));

    if (! measureLevel (chunk, length))
        return;

    accepted = analyse();
}

bool FlexiblePitchDetector::measureLevel (const float* chunk, int length) noexcept
{
    const int m = std::min (length, rmsLength);
    for (int i = 0; i < m; ++i)
        squareFrame[static_cast<std::size_t> (i)] = chunk[i] * chunk[i];
    squareRing.push (squareFrame.data, static_cast<std::size_t> (m));
    squareRing.copyOldestFirst (squareFrame.data);

    const float rms = std::sqrt (vesk::sig::sum (squareFrame.data, rmsLength) / static_cast<float> (rmsLength));
    const float db = rms > 0.0f ? 20.0f * std::log10 (rms) : -100.0f;
    if (! (db > -100.0f))
    {
        inputLevelDb.store (-100.0f, std::memory_order_relaxed);
        return false;
    }

    inputLevelDb.store (db, std::memory_order_relaxed);
    return db / 100.0f + 1.0f >= 0.5f; // quieter than -50 dB is not analysed
}

bool FlexiblePitchDetector::analyse() noexcept
{
    const int half = paddedLength / 2;
    const float h = static_cast<float> (half - 1);
    const float q = static_cast<float> (sampleRate / 2);

    longRing.copyOldestFirst (longFrame.data);
    shortRing.copyOldestFirst (shortFrame.data);
    // Both frames go through one transform; the short spectrum is only read by the second stage.
    vesk::sig::Spectrum::magnitudePair (longSpectrum, longFrame.data, longMagnitude.data,
                                        shortSpectrum, shortFrame.data, shortMagnitude.data);

    // Band-normalised half spectrum.
    if (bandEnd <= bandBegin)
        return false;
    float low = 0.0f, high = 0.0f;
    vesk::sig::minMax (longMagnitude.data + bandBegin, bandEnd - bandBegin, low, high);
    const float range = high - low;
    if (! (range > 0.0f && std::isfinite (range)))
        return false; // a flat band has neither peaks nor a period

    std::fill (bandSpectrum.begin(), bandSpectrum.end(), 0.0f);
    for (int i = bandBegin; i < bandEnd; ++i)
        bandSpectrum[static_cast<std::size_t> (i)] = (longMagnitude[static_cast<std::size_t> (i)] - low) / range;

    // The period comes first: the whisper test judges the peaks against the voice's harmonic spacing.
    const bool hasLag = computeLag (bandSpectrum.data, lagReal.data);
    const float period = hasLag ? findPeriod (lagReal.data) : 0.0f;
    const bool hasPeriod = std::isfinite (period) && period > 0.0f;

    const int peaks = countPeaks (low, range, hasPeriod ? period : 0.0f);
    zeroCrossCount.store (peaks, std::memory_order_relaxed);
    if (peaks > zeroCrossThreshold.load (std::memory_order_relaxed))
        return false; // whispered or unvoiced
    if (! hasPeriod)
        return false;

    // Refine on the long spectrum around the period's frequency.
    const int first = startBin (static_cast<float> (sampleRate) / period / q * h, half);
    const int peak = first < 0 ? -1 : climb (longMagnitude.data, first, half);
    if (peak < 0)
        return false;

    const float refined = vertex (longMagnitude.data, peak) * q / h;
    if (! (refined > detectionLow && refined < detectionHigh))
        return false;

    currentPitch = refined;

    if (currentPitch <= kStageBMinimumHz)
        return true;

    // Second stage: the short frame follows fast pitch movement more closely.
    const int shortFirst = startBin (currentPitch / q * h, half);
    const int shortPeak = shortFirst < 0 ? -1 : climb (shortMagnitude.data, shortFirst, half);
    if (shortPeak >= 0)
    {
        const float f = vertex (shortMagnitude.data, shortPeak) * q / h;
        if (std::isfinite (f) && f > detectionLow && f < detectionHigh)
            currentPitch = f;
    }
    return true;
}

int FlexiblePitchDetector::countPeaks (float low, float range, float period) noexcept
{
    // A peak is a bin that the normalised spectrum (floored at kPeakFloor) rises or stays level
    // into and falls after. A voice has one peak per harmonic, so a plain count grows as its pitch
    // falls (a 60 Hz voice brings 70 harmonics into the band, a 600 Hz one 7); only the peaks
    // that stand off the harmonic spacing of the period count, which noise and whisper are full
    // of and a voice of any pitch is not. Without a period every peak counts.
    const int t = paddedLength / 4;
    const auto level = [&] (int i) {
        const float v = (longMagnitude[static_cast<std::size_t> (i)] - low) / range;
        return v < kPeakFloor ? kPeakFloor : v;
    };

    const int begin = std::max (peakBegin, 1);
    const int end = std::min (peakEnd, t - 1);
    if (end <= begin)
        return 0;

    // Harmonic spacing in bins; a gap between neighbouring peaks fits it when it lies within a
    // sixteenth of the spacing of a whole number of harmonics. Weak harmonics under the floor
    // leave gaps of several spacings.
    const float spacing = period > 0.0f ? static_cast<float> (paddedLength) / period : 0.0f;
    const auto offHarmonic = [spacing] (float gap) {
        if (! (spacing > 0.0f))
            return true;
        const float harmonics = gap / spacing;
        const float nearest = std::round (harmonics);
        return nearest < 1.0f || std::abs (harmonics - nearest) > kHarmonicTolerance;
    };

    int count = 0;
    float lastPeak = 0.0f; // the first peak is measured from the spectrum's origin
    float previous = level (begin - 1);
    float current = level (begin);
    bool fellBefore = previous > current;
    for (int j = begin; j < end; ++j)
    {
        const float next = level (j + 1);
        const bool fallsAfter = current > next;
        if (fallsAfter && ! fellBefore)
        {
            // Between bins: whole bins alone would put a 60 Hz voice's gaps (11.15 bins) a tenth off.
            const float curvature = previous - 2.0f * current + next;
            const float offset = curvature < 0.0f ? std::clamp (0.5f * (previous - next) / curvature, -0.5f, 0.5f) : 0.0f;
            const float at = static_cast<float> (j) + offset;
            count += offHarmonic (at - lastPeak) ? 1 : 0;
            lastPeak = at;
        }
        fellBefore = fallsAfter;
        previous = current;
        current = next;
    }
    return count;
}

bool FlexiblePitchDetector::computeLag (const float* halfSpectrum, float* lag) noexcept
{
    // Two unscaled inverse transforms, each keeping only the real part, turn the mirrored half
    // spectrum x into (S / 2) (x[m] + x[-m]); with x mirrored about S / 2 - 1/2 that is
    // S / 2 (h[m] + h[m - 1]) and S h[0] at m = 0. Only the first lagBins entries survive the
    // window below, and the sequence is even, so the forward transform sees w[m] for m <= lagBins.
    // A transform lagStep times as long, the sequence zero-padded in its middle, interpolates the
    // lag function to lagStep entries per sample.
    const int s = lagLength;
    const int kept = lagBins;
    const float scale = static_cast<float> (paddedLength) * 0.5f;

    float* re = lagReal.data;
    float* im = lagImag.data;
    std::fill_n (re, s, 0.0f);
    std::fill_n (im, s, 0.0f);
    re[0] = static_cast<float> (paddedLength) * halfSpectrum[0];
    for (int m = 1; m < kept; ++m)
    {
        const float z = scale * (halfSpectrum[m] + halfSpectrum[m - 1]);
        re[m] = z;
        re[s - m] = z;
    }
    re[s - kept] = scale * (halfSpectrum[kept] + halfSpectrum[kept - 1]);

    lagFft.forward (re, im);

    float low = 0.0f, high = 0.0f;
    vesk::sig::minMax (re, s, low, high);
    const float range = high - low;
    if (! (range > 0.0f && std::isfinite (range)))
        return false;

    for (int i = 0; i < s; ++i)
        lag[i] = (re[i] - low) / range;
    lagZero = -low / range;
    return true;
}

float FlexiblePitchDetector::findPeriod (const float* lag) const noexcept
{
    // Walk the bound down through the deep dips of the lag function; the period lies above the
    // first of them, within the detection range.
    const int half = lagLength / 2;
    int bound = std::min (peakEnd * lagStep, half);
    for (int search = 0; search < kMaxDipSearches && bound > 0; ++search)
    {
        int index = 0;
        const float dip = vesk::sig::minIndex (lag, bound, index);
        if (dip >= kLagDipLevel || search == kMaxDipSearches - 1)
            break;
        bound = index;
    }
    if (bound <= 0 || bound >= half)
        return 0.0f;

    // The period is the shortest lag whose weighed peak comes near the strongest one: its
    // multiples weigh about as much as the period itself.
    const int last = std::min (half - 1, (peakEnd + peakEnd / 8 + 2) * lagStep);
    const auto weighed = [&] (int d) { return (lag[d] - lagZero) * lagGain[static_cast<std::size_t> (d)]; };
    float strongest = 0.0f;
    for (int d = bound; d < last; ++d)
        strongest = std::max (strongest, weighed (d));
    if (! (strongest > 0.0f))
        return 0.0f;

    int best = bound;
    while (best < last && weighed (best) < kPeriodShare * strongest)
        ++best;

    const int peak = climb (lag, best, half);
    if (peak < 0)
        return 0.0f;
    return vertex (lag, peak) / static_cast<float> (lagStep);
}
