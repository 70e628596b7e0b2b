#pragma once

#include <cmath>

// Symmetric cosine windows multiplied into a vector in place. For N points the
// window is w[n] = a - (1 - a) cos (2 pi n / (N - 1)), computed in double, so
// both ends carry the smallest weight and the middle the largest. A length of
// 1 leaves the sample unchanged; 0 or below does nothing. noexcept, no
// allocation, audio-thread safe.
namespace vesk::sig
{
namespace detail
{
    inline void cosineWindowInPlace (float* srcDst, int len, double a) noexcept
    {
        if (len < 2)
            return;

        // The window is symmetric: each weight serves its mirror too, at half the cosines.
        const double step = 6.283185307179586476925 / static_cast<double> (len - 1);
        for (int n = 0, m = len - 1; n <= m; ++n, --m)
        {
            const double w = a - (1.0 - a) * std::cos (step * n);
            srcDst[n] = static_cast<float> (srcDst[n] * w);
            if (m != n)
                srcDst[m] = static_cast<float> (srcDst[m] * w);
        }
    }
} // namespace detail

/** srcDst[n] *= 0.54 - 0.46 cos (2 pi n / (len - 1)). */
inline void winHammingInPlace (float* srcDst, int len) noexcept
{
    detail::cosineWindowInPlace (srcDst, len, 0.54);
}

/** srcDst[n] *= 0.5 - 0.5 cos (2 pi n / (len - 1)); both ends become 0. */
inline void winHannInPlace (float* srcDst, int len) noexcept
{
    detail::cosineWindowInPlace (srcDst, len, 0.5);
}
} // namespace vesk::sig
