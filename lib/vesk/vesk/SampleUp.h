#pragma once

#include <cstring>

namespace vesk::sig
{
/** Up-sampling by zero insertion: dst[k * factor + phase] = src[k], every other output 0.
    Writes srcLen * factor samples and returns that count; src and dst must not overlap.
    factor below 1 writes nothing and returns 0; a phase outside [0, factor) is taken as 0.
    phase is left as it was, ready for the next block. noexcept, audio-thread safe. */
inline int sampleUp (const float* src, int srcLen, float* dst, int factor, int& phase) noexcept
{
    if (factor < 1)
        return 0;

    if (phase < 0 || phase >= factor)
        phase = 0;

    if (srcLen <= 0)
        return 0;

    const int dstLen = srcLen * factor;
    if (factor > 1)
        std::memset (dst, 0, static_cast<std::size_t> (dstLen) * sizeof (float));

    for (int k = 0; k < srcLen; ++k)
        dst[k * factor + phase] = src[k];

    return dstLen;
}
} // namespace vesk::sig
