/*
 * Checks vesk's in-place FFT on separate real and imaginary arrays. Small orders are compared with
 * a direct double-precision DFT; larger ones rely on energy, round-trip and pure-tone properties
 * that need no reference. Plan owns the memory for one order and sends the data through the SSE2
 * or AVX2 path that the test loops select. The last test goes through the fft wrapper instead, and
 * also checks that its transforms do not allocate. Neither direction is normalised, so forward
 * followed by inverse scales the data by N.
 */
#include "VeskTestSupport.h"

#include "support/AllocationCounter.h"

#include <vesk/Fft.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr int kLargestDftOrder = 11; // O(N^2) reference beyond this costs too much under sanitizers
constexpr int kLargestOrder = 14;    // the pitch detector's largest transform
constexpr double kTwoPi = 6.283185307179586476925;

using Complex = std::complex<double>;

// A sign of -1 gives the forward transform and +1 the inverse, with no 1/N factor in either. The
// inputs may be longer than n; only the first n elements are read.
std::vector<Complex> dft (const std::vector<float>& re, const std::vector<float>& im, int n, double sign)
{
    std::vector<Complex> out (static_cast<std::size_t> (n));
    for (int k = 0; k < n; ++k)
    {
        Complex acc = 0;
        for (int t = 0; t < n; ++t)
        {
            // Whole turns are removed before the division, which keeps the angle below 2 pi and
            // its sine and cosine accurate. With n = 8, k = 3 and t = 5, 15 % 8 leaves 7, a phase
            // of 7/8 turn.
            const auto phase = static_cast<double> ((static_cast<long long> (k) * t) % n) / n;
            acc += Complex (re[t], im[t]) * std::polar (1.0, sign * kTwoPi * phase);
        }
        out[static_cast<std::size_t> (k)] = acc;
    }
    return out;
}

// Relative RMS error of (re, im) against the reference.
double relativeError (const std::vector<Complex>& ref, const std::vector<float>& re, const std::vector<float>& im)
{
    double err = 0, energy = 0;
    for (std::size_t k = 0; k < ref.size(); ++k)
    {
        err += std::norm (ref[k] - Complex (re[k], im[k]));
        energy += std::norm (ref[k]);
    }
    // A reference without energy would mean dividing by zero, so the absolute error is returned in
    // that case.
    return energy > 0 ? std::sqrt (err / energy) : std::sqrt (err);
}

// Float rounding grows roughly with the number of passes.
double errorBound (int order)
{
    // Order 11 allows 2.4e-6. The + 1 keeps the bound above zero at order 0, where the strict
    // comparisons would otherwise fail even on an exact result.
    return 2e-7 * (order + 1);
}

struct Path
{
    const char* name;
    bool avx;
};

const Path kPaths[] { { "SSE2", false }, { "AVX2", true } };

// The transform through a path chosen explicitly (the AVX path only where the processor has it).
struct Plan
{
    explicit Plan (int order)
    {
        // The order of steps is fixed: fftGetSize supplies the byte counts, the buffers are
        // created from them, and fftInit then sets up the plan in spec. Keeping spec as a member
        // makes that memory live as long as the plan pointer.
        vesk::sig::fftGetSize (order, sizes);
        spec = vesk::AlignedBuffer<std::uint8_t> (sizes.specBytes);
        work = vesk::AlignedBuffer<std::uint8_t> (sizes.workBytes);
        plan = vesk::sig::fftInit (order, spec.data());
    }

    void forward (std::vector<float>& re, std::vector<float>& im, bool avx)
    {
        vesk::sig::detail::fftForwardUsing (plan, re.data(), im.data(), work.data(), avx);
    }

    void inverse (std::vector<float>& re, std::vector<float>& im, bool avx)
    {
        // Passing im as the real part and re as the imaginary part swaps them on input and on
        // output alike. That flips the sign of the exponent, so the forward code computes the
        // unnormalised inverse.
        vesk::sig::detail::fftForwardUsing (plan, im.data(), re.data(), work.data(), avx);
    }

    vesk::sig::FftSizes sizes;
    vesk::AlignedBuffer<std::uint8_t> spec, work;
    const vesk::sig::FftSpec* plan = nullptr;
};
} // namespace

TEST (VeskFft, ForwardAndInverseMatchDoublePrecisionDft)
{
    for (const auto& path : kPaths)
    {
        // Running AVX2 code on a processor without it would stop the test program with an illegal
        // instruction. The path is passed over quietly, so the test still counts as passed.
        if (path.avx && ! vesk::sig::cpuFeatures().avx2Fma)
            continue;

        for (int order = 0; order <= kLargestDftOrder; ++order)
        {
            SCOPED_TRACE (std::string (path.name) + " order " + std::to_string (order));
            const int n = 1 << order;
            const auto re0 = vesk_test::randomVector (n, -1, 1, 31 + static_cast<unsigned> (order));
            // Orders 0 to 11 use seeds 31 to 42 for the real part and 61 to 72 for the imaginary
            // part, so the two never share a seed.
            const auto im0 = vesk_test::randomVector (n, -1, 1, 61 + static_cast<unsigned> (order));
            Plan plan (order);
            ASSERT_NE (plan.plan, nullptr);

            auto re = re0, im = im0;
            plan.forward (re, im, path.avx);
            EXPECT_LT (relativeError (dft (re0, im0, n, -1.0), re, im), errorBound (order));

            re = re0;
            im = im0;
            plan.inverse (re, im, path.avx);
            EXPECT_LT (relativeError (dft (re0, im0, n, +1.0), re, im), errorBound (order));
            // The random vectors hold one element more than requested, so index n exists and must
            // keep its starting value.
            EXPECT_EQ (re[static_cast<std::size_t> (n)], re0[static_cast<std::size_t> (n)]) << "wrote past the end";
        }
    }
}

TEST (VeskFft, RoundTripParsevalAndToneUpToLargestOrder)
{
    for (const auto& path : kPaths)
    {
        if (path.avx && ! vesk::sig::cpuFeatures().avx2Fma)
            continue;

        for (int order = 0; order <= kLargestOrder; ++order)
        {
            SCOPED_TRACE (std::string (path.name) + " order " + std::to_string (order));
            const int n = 1 << order;
            const auto re0 = vesk_test::randomVector (n, -1, 1, 91);
            const auto im0 = vesk_test::randomVector (n, -1, 1, 92);
            Plan plan (order);

            auto re = re0, im = im0;
            plan.forward (re, im, path.avx);
            double timeEnergy = 0, freqEnergy = 0;
            for (int i = 0; i < n; ++i)
            {
                timeEnergy += double (re0[i]) * re0[i] + double (im0[i]) * im0[i];
                freqEnergy += double (re[i]) * re[i] + double (im[i]) * im[i];
            }
            // Parseval's relation for an unnormalised transform: the spectrum holds N times the
            // energy of the signal, hence the division by n.
            EXPECT_NEAR (freqEnergy / n, timeEnergy, errorBound (order) * timeEnergy);

            plan.inverse (re, im, path.avx);
            double err = 0;
            for (int i = 0; i < n; ++i)
                err = std::max (err, std::abs (re[i] / n - double (re0[i])) + std::abs (im[i] / n - double (im0[i])));
            // err is the worst element, with its real and imaginary errors added together after
            // two transforms, so the limit is four times that of a single one.
            EXPECT_LT (err, 4 * errorBound (order));

            // e^(2 pi i k0 t / N) lands in bin k0 with weight N and nowhere else.
            const int k0 = n / 3 + 1 < n ? n / 3 + 1 : 0;
            // k0 always stays below n: n = 16 gives 5 + 1 = 6, while n = 1 would give 1 and falls
            // back to bin 0.
            for (int t = 0; t < n; ++t)
            {
                const double phase = kTwoPi * static_cast<double> ((static_cast<long long> (k0) * t) % n) / n;
                re[t] = static_cast<float> (std::cos (phase));
                im[t] = static_cast<float> (std::sin (phase));
            }
            plan.forward (re, im, path.avx);
            double leak = 0;
            for (int k = 0; k < n; ++k)
                if (k != k0)
                    leak = std::max (leak, std::hypot (double (re[k]), double (im[k])));
            EXPECT_NEAR (re[static_cast<std::size_t> (k0)], n, n * errorBound (order));
            EXPECT_NEAR (im[static_cast<std::size_t> (k0)], 0, n * errorBound (order));
            EXPECT_LT (leak, n * errorBound (order));
        }
    }
}

TEST (VeskFft, WrapperTransformsWithoutAllocatingAndIgnoresBadOrders)
{
    vesk::simd::ipp::fft<float> fft (12);
    EXPECT_EQ (fft.getOrder(), 12);
    EXPECT_EQ (fft.getSize(), 4096);

    // Real impulse at 1: forward gives e^(-2 pi i k / N).
    std::vector<float> re (4096, 0.0f), im (4096, 0.0f);
    re[1] = 1.0f;
    {
        // The counter is created after the wrapper and the vectors, so only allocations made by
        // the transform itself are counted.
        testing_support::ScopedAllocationCounter allocations;
        fft.forward (re.data(), im.data());
        EXPECT_EQ (allocations.count(), 0);
    }
    // Bin 1024 is a quarter of 4096, so the factor is e^(-i pi / 2) = -i: real part 0, imaginary
    // part -1.
    EXPECT_NEAR (re[1024], 0.0f, 1e-6f);
    EXPECT_NEAR (im[1024], -1.0f, 1e-6f);
    {
        testing_support::ScopedAllocationCounter allocations;
        fft.inverse (re.data(), im.data());
        EXPECT_EQ (allocations.count(), 0);
    }
    // Without the 1/N factor the unit impulse comes back as 4096.
    EXPECT_NEAR (re[1], 4096.0f, 1e-3f);
    EXPECT_NEAR (re[0], 0.0f, 1e-3f);

    // An order outside the supported range leaves the wrapper empty, with size 0 and order -1, and
    // its transforms must then leave the data alone.
    for (int badOrder : { -1, vesk::sig::kMaxFftOrder + 1 })
    {
        vesk::simd::ipp::fft<float> bad (badOrder);
        EXPECT_EQ (bad.getSize(), 0);
        EXPECT_EQ (bad.getOrder(), -1);
        float r = 3.0f, i = 4.0f;
        bad.forward (&r, &i);
        bad.inverse (&r, &i);
        EXPECT_EQ (r, 3.0f);
        EXPECT_EQ (i, 4.0f);
    }

    // Without memory for the plan, fftInit reports failure by returning null.
    EXPECT_EQ (vesk::sig::fftInit (4, nullptr), nullptr);
}
