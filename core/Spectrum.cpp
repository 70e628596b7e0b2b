/*
 * Turns frames of samples into magnitude spectra. The constructor prepares a scaled window and its
 * noise bandwidth once; both transform methods then window a frame, pad it with zeros and
 * transform it in the object's own buffers. An object can therefore serve only one call at a time.
 */
#include "Spectrum.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Magnitudes here never come near the range where the plain formula overflows.
    inline float magnitudeOf (float re, float im) noexcept { return std::sqrt (re * re + im * im); }
} // namespace

Spectrum::Spectrum (int frameOrder_, int transformOrder_)
    : frameOrder (frameOrder_),
      transformOrder (std::max (transformOrder_, frameOrder_)),
      frameLength (1 << frameOrder),
      transformLength (1 << transformOrder),
      fft (transformOrder),
      window (static_cast<std::size_t> (frameLength)),
      real (static_cast<std::size_t> (transformLength)),
      imag (static_cast<std::size_t> (transformLength))
{
    // Symmetric Hamming window; sums in double so long windows keep their precision.
    double sum = 0.0;
    double sumOfSquares = 0.0;
    const double step = 6.283185307179586 / static_cast<double> (std::max (frameLength - 1, 1));
    for (int i = 0; i < frameLength; ++i)
    {
        // The divisor frameLength - 1 makes the first and last weights equal, both 0.08; the peak
        // lies in the middle.
        const auto w = static_cast<float> (0.54 - 0.46 * std::cos (step * static_cast<double> (i)));
        window[static_cast<std::size_t> (i)] = w;
        sum += w;
        sumOfSquares += static_cast<double> (w) * w;
    }

    // The mean is taken over the transform length, so padding lowers it and raises the scaled
    // window. A 1024-sample frame in 4096 points has a mean near 0.54 / 4 = 0.135, and enbw grows
    // from about 1.36 to about 5.45 bins.
    const auto mean = static_cast<float> (sum / transformLength);
    enbw = static_cast<float> (sumOfSquares / transformLength) / (mean * mean);
    for (auto& w : window)
        w /= mean;
}

void Spectrum::magnitude (const float* frame, float* out) noexcept
{
    // The transform works in place, so the buffers still hold the last result; clearing them also
    // provides the padding after the frame.
    std::fill (real.begin(), real.end(), 0.0f);
    std::fill (imag.begin(), imag.end(), 0.0f);
    for (int i = 0; i < frameLength; ++i)
        real[static_cast<std::size_t> (i)] = window[static_cast<std::size_t> (i)] * frame[i];

    fft.forward (real.data, imag.data);

    const int half = transformLength / 2;
    for (int k = 0; k < half; ++k)
        out[k] = magnitudeOf (real[static_cast<std::size_t> (k)], imag[static_cast<std::size_t> (k)]);
    // Bin 0 has no mirror in the upper half, so halving it offsets a caller's doubling for that
    // half.
    out[0] *= 0.5f;
}

void Spectrum::magnitudePair (Spectrum& first, const float* firstFrame, float* firstOut,
                              const Spectrum& second, const float* secondFrame, float* secondOut) noexcept
{
    // Only the window and frame length of second are read, so its buffers stay untouched.
    float* re = first.real.data;
    float* im = first.imag.data;
    const int length = first.transformLength;

    std::fill_n (re, length, 0.0f);
    std::fill_n (im, length, 0.0f);
    for (int i = 0; i < first.frameLength; ++i)
        re[i] = first.window[static_cast<std::size_t> (i)] * firstFrame[i];
    for (int i = 0; i < second.frameLength; ++i)
        im[i] = second.window[static_cast<std::size_t> (i)] * secondFrame[i];

    first.fft.forward (re, im);

    // With Z = A + iB for real-input spectra A and B: A = (Z[k] + conj Z[-k]) / 2 and
    // B = (Z[k] - conj Z[-k]) / 2i.
    const int half = length / 2;
    for (int k = 0; k < half; ++k)
    {
        // The mask maps k = 0 onto itself instead of onto length, one past the end; with length 8,
        // bin 3 pairs with bin 5. It relies on the length being a power of two.
        const int m = (length - k) & (length - 1);
        const float aRe = 0.5f * (re[k] + re[m]);
        const float aIm = 0.5f * (im[k] - im[m]);
        const float bRe = 0.5f * (im[k] + im[m]);
        const float bIm = 0.5f * (re[m] - re[k]);
        firstOut[k] = magnitudeOf (aRe, aIm);
        secondOut[k] = magnitudeOf (bRe, bIm);
    }
    firstOut[0] *= 0.5f;
    secondOut[0] *= 0.5f;
}
