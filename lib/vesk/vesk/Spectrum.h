#pragma once

#include "Fft.h"
#include "FixedArray.h"
#include "Windows.h"

#include <algorithm>
#include <cmath>

namespace vesk::sig
{
/** Hamming-windowed, zero-padded magnitude spectrum of a frame: the window is scaled to a mean
    of 1 over the transform length, so a full-scale sine reads about its amplitude. */
class Spectrum
{
public:
    Spectrum (int frameOrder_, int transformOrder_)
        : frameOrder (frameOrder_),
          transformOrder (std::max (transformOrder_, frameOrder_)),
          frameLength (1 << frameOrder),
          transformLength (1 << transformOrder),
          fft (transformOrder),
          window (static_cast<std::size_t> (frameLength)),
          real (static_cast<std::size_t> (transformLength)),
          imag (static_cast<std::size_t> (transformLength))
    {
        std::fill (window.begin(), window.end(), 1.0f);
        winHammingInPlace (window.data, frameLength);

        // Sums in double so long windows keep their precision.
        double sum = 0.0;
        double sumOfSquares = 0.0;
        for (const float w : window)
        {
            sum += w;
            sumOfSquares += static_cast<double> (w) * w;
        }

        const auto mean = static_cast<float> (sum / transformLength);
        enbw = static_cast<float> (sumOfSquares / transformLength) / (mean * mean);
        for (auto& w : window)
            w /= mean;
    }

    /** Writes transformLength / 2 magnitudes of frame (frameLength samples); DC is halved.
        Any thread that owns the object; allocates nothing. */
    void magnitude (const float* frame, float* out) noexcept
    {
        std::fill (real.begin(), real.end(), 0.0f);
        std::fill (imag.begin(), imag.end(), 0.0f);
        for (int i = 0; i < frameLength; ++i)
            real[static_cast<std::size_t> (i)] = window[static_cast<std::size_t> (i)] * frame[i];

        fft.forward (real.data, imag.data);

        const int half = transformLength / 2;
        for (int k = 0; k < half; ++k)
            out[k] = magnitudeOf (real[static_cast<std::size_t> (k)], imag[static_cast<std::size_t> (k)]);
        out[0] *= 0.5f;
    }

    /** The magnitudes of two frames with one transform: first's frame in the real part, second's
        in the imaginary part, separated by the conjugate symmetry of real-input spectra. Both must
        share the transform length; first's buffers do the work. */
    static void magnitudePair (Spectrum& first, const float* firstFrame, float* firstOut,
                               const Spectrum& second, const float* secondFrame, float* secondOut) noexcept
    {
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

    const int frameOrder;
    const int transformOrder;
    const int frameLength;
    const int transformLength;
    /** Equivalent noise bandwidth of the window in bins, for scaling noise-like spectra. */
    float enbw = 1.0f;
    vesk::simd::ipp::fft<float> fft;
    vesk::container::fixed_array<float> window;
    vesk::container::fixed_array<float> real;
    vesk::container::fixed_array<float> imag;

private:
    // Magnitudes here never come near the range where the plain formula overflows.
    static float magnitudeOf (float re, float im) noexcept { return std::sqrt (re * re + im * im); }
};
} // namespace vesk::sig
