#pragma once

#include <vesk/FixedArray.h>
#include <vesk/Fft.h>

/** Hamming-windowed, zero-padded magnitude spectrum of a frame: the window is scaled to a mean
    of 1 over the transform length, so a full-scale sine reads about its amplitude. */
class Spectrum
{
public:
    Spectrum (int frameOrder, int transformOrder);

    /** Writes transformLength / 2 magnitudes of frame (frameLength samples); DC is halved.
        Any thread that owns the object; allocates nothing. */
    void magnitude (const float* frame, float* out) noexcept;

    /** The magnitudes of two frames with one transform: first's frame in the real part, second's
        in the imaginary part, separated by the conjugate symmetry of real-input spectra. Both must
        share the transform length; first's buffers do the work. */
    static void magnitudePair (Spectrum& first, const float* firstFrame, float* firstOut,
                               const Spectrum& second, const float* secondFrame, float* secondOut) noexcept;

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
};
