#pragma once

#include <cmath>

namespace vesk::sig
{
/** Taps of one biquad section in the order b0 b1 b2 a0 a1 a2; a0 need not be 1. */
struct BiquadTaps
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
};

/** One IIR biquad section whose state carries over from call to call:
    a0 y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
    Runs in double precision (transposed direct form II). Processing is noexcept and
    audio-thread safe; setting taps and resetting belong to the thread that processes. */
class Biquad
{
public:
    /** A pass-through section with zero state. */
    Biquad() noexcept = default;

    /** A section with the given taps and zero state (the filter starts from silence). */
    explicit Biquad (const BiquadTaps& taps) noexcept { setTaps (taps); }

    /** Replaces the taps, keeping the state; a0 of 0 or any non-finite tap makes the section pass-through. */
    void setTaps (const BiquadTaps& taps) noexcept
    {
        const bool usable = taps.a0 != 0.0f && std::isfinite (taps.a0) && std::isfinite (taps.b0)
                            && std::isfinite (taps.b1) && std::isfinite (taps.b2)
                            && std::isfinite (taps.a1) && std::isfinite (taps.a2);
        const BiquadTaps t = usable ? taps : BiquadTaps {};
        const double a0 = t.a0;
        b0 = t.b0 / a0;
        b1 = t.b1 / a0;
        b2 = t.b2 / a0;
        a1 = t.a1 / a0;
        a2 = t.a2 / a0;
    }

    /** Clears the state, as if the input had been silent forever. */
    void reset() noexcept { s1 = s2 = 0.0; }

    /** Filters len samples from src into dst (src may equal dst); len <= 0 does nothing.
        A state made non-finite by NaN or infinite input is cleared at the end of the call. */
    void process (const float* src, float* dst, int len) noexcept
    {
        double z1 = s1, z2 = s2;
        for (int i = 0; i < len; ++i)
        {
            const double x = src[i];
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            dst[i] = static_cast<float> (y);
        }

        const bool finite = std::isfinite (z1) && std::isfinite (z2);
        s1 = finite ? z1 : 0.0;
        s2 = finite ? z2 : 0.0;
    }

    /** Filters srcDst in place. */
    void processInPlace (float* srcDst, int len) noexcept { process (srcDst, srcDst, len); }

private:
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
};
} // namespace vesk::sig
