// Our complex FFT against FFTW on the same input, forward and inverse, in place,
// at the sizes the pitch detector and the analyzers use (2^8 .. 2^14).
//
// Each benchmark transforms the same buffer over and over: the unscaled values
// overflow to infinity after a few passes, which costs x86 nothing extra (only
// subnormals are slow), and both contenders see the same data.
#include <vesk/Fft.h>

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <random>
#include <vector>

namespace
{
constexpr int kSmallestOrder = 8;
constexpr int kLargestOrder = 14;

std::vector<float> noise (std::size_t count, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (count);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

template <bool isForward>
void ours (benchmark::State& state)
{
    const int order = static_cast<int> (state.range (0));
    const auto n = std::size_t { 1 } << order;
    vesk::simd::ipp::fft<float> fft (order);
    auto re = noise (n, 1);
    auto im = noise (n, 2);

    for (auto _ : state)
    {
        if constexpr (isForward)
            fft.forward (re.data(), im.data());
        else
            fft.inverse (re.data(), im.data());
        benchmark::DoNotOptimize (re.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * static_cast<std::int64_t> (n));
}

template <bool isForward>
void fftw (benchmark::State& state)
{
    const int order = static_cast<int> (state.range (0));
    const auto n = std::size_t { 1 } << order;
    auto* data = fftwf_alloc_complex (n);
    auto* plan = fftwf_plan_dft_1d (static_cast<int> (n), data, data, isForward ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_MEASURE);

    // Planning with FFTW_MEASURE overwrites the buffer, so the input goes in afterwards.
    const auto re = noise (n, 1);
    const auto im = noise (n, 2);
    for (std::size_t i = 0; i < n; ++i)
    {
        data[i][0] = re[i];
        data[i][1] = im[i];
    }

    for (auto _ : state)
    {
        fftwf_execute (plan);
        benchmark::DoNotOptimize (data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * static_cast<std::int64_t> (n));

    fftwf_destroy_plan (plan);
    fftwf_free (data);
}

void oursForward (benchmark::State& state) { ours<true> (state); }
void oursInverse (benchmark::State& state) { ours<false> (state); }
void fftwForward (benchmark::State& state) { fftw<true> (state); }
void fftwInverse (benchmark::State& state) { fftw<false> (state); }
} // namespace

BENCHMARK (oursForward)->DenseRange (kSmallestOrder, kLargestOrder);
BENCHMARK (fftwForward)->DenseRange (kSmallestOrder, kLargestOrder);
BENCHMARK (oursInverse)->DenseRange (kSmallestOrder, kLargestOrder);
BENCHMARK (fftwInverse)->DenseRange (kSmallestOrder, kLargestOrder);

BENCHMARK_MAIN();
