#pragma once

namespace vesk::sig
{
/** The instruction sets the kernels can use on this processor. */
struct CpuFeatures
{
    bool avx2Fma = false;
};

/** Features of the running processor, detected once; any thread. */
inline const CpuFeatures& cpuFeatures() noexcept
{
    static const CpuFeatures features = [] {
        CpuFeatures f;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        __builtin_cpu_init();
        f.avx2Fma = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#endif
        return f;
    }();
    return features;
}

/** Picks the code paths for this processor; call once before real-time use (any thread). */
inline void init() noexcept
{
    (void)cpuFeatures();
}
} // namespace vesk::sig
