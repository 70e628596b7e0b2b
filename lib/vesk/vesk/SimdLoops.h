#pragma once

#include <emmintrin.h>

// Element-wise loop skeletons shared by the vector kernels: four lanes of SSE2
// (always present on x86-64) and a scalar tail. Each index is read before it
// is written, so every kernel built on them may run in place.
namespace vesk::sig::detail
{
template <typename VecOp, typename ScalarOp>
inline void unaryLoop (const float* src, float* dst, int len, VecOp vecOp, ScalarOp scalarOp) noexcept
{
    int i = 0;
    for (; i + 4 <= len; i += 4)
        _mm_storeu_ps (dst + i, vecOp (_mm_loadu_ps (src + i)));
    for (; i < len; ++i)
        dst[i] = scalarOp (src[i]);
}

template <typename VecOp, typename ScalarOp>
inline void binaryLoop (const float* a, const float* b, float* dst, int len, VecOp vecOp, ScalarOp scalarOp) noexcept
{
    int i = 0;
    for (; i + 4 <= len; i += 4)
        _mm_storeu_ps (dst + i, vecOp (_mm_loadu_ps (a + i), _mm_loadu_ps (b + i)));
    for (; i < len; ++i)
        dst[i] = scalarOp (a[i], b[i]);
}
} // namespace vesk::sig::detail
