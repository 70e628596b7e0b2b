#include "EngineHarness.h"
#include <measure/SpectralEnvelope.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace engine_tests;

namespace
{
constexpr double kRate = 44100.0;
constexpr double kAliasLimitDb = -50.0;
constexpr double kToneSeconds = 1.2;
constexpr double kFundamentalHz = 200.0; // 14 and 19 kHz are its harmonics
constexpr double kSkipSeconds = 0.4;
constexpr int kSpectrumOrder = 13;
// The grains spread a partial into a cluster of lines around its shifted place.
constexpr double kClusterHz = 2000.0;
// Products are measured as the power in a band of this width.
constexpr double kProductBandHz = 1000.0;

// A fundamental the detector locks onto and one high harmonic of it: the partial under test.
std::vector<float> harmonicPair (double hz)
{
    std::vector<float> x (static_cast<std::size_t> (kToneSeconds * kRate));
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double t = static_cast<double> (i) / kRate;
        x[i] = static_cast<float> (0.2 * std::sin (2.0 * M_PI * kFundamentalHz * t) + 0.2 * std::sin (2.0 * M_PI * hz * t));
    }
    return x;
}

std::vector<double> linearSpectrum (const std::vector<float>& x)
{
    auto db = measure::spectralEnvelope (x, static_cast<std::size_t> (kSkipSeconds * kRate), x.size(), kRate,
                                         kSpectrumOrder, 0.0);
    for (auto& v : db)
        v = std::pow (10.0, v / 10.0);
    return db;
}

double hzOfBin (std::size_t bin) { return static_cast<double> (bin) * kRate / (1 << kSpectrumOrder); }

double total (const std::vector<double>& power, double fromHz, double toHz)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < power.size(); ++k)
        if (hzOfBin (k) >= fromHz && hzOfBin (k) < toHz)
            sum += power[k];
    return sum;
}

double fold (double hz) { return std::abs (hz - kRate * std::round (hz / kRate)); }

struct Product
{
    double db = -300.0; // relative to the input partial
    double hz = 0.0;
};

/** The loudest alias product, in dB relative to the input partial. The chain shifts a partial f
    (and the images j x rate +- f that oversampling leaves beside it) by the formant factor r;
    what lands above the Nyquist frequency folds back to fold (r (j rate +- f)). Each is measured
    as the power in a band around it; products inside the cluster of the partial's rightful
    place are not told apart from it. */
Product worstProduct (const std::vector<double>& input, const std::vector<double>& output, double partialHz,
                      double formant, int oversampling)
{
    const auto toDb = [] (double power) { return 10.0 * std::log10 (power + 1.0e-30); };
    const double reference = total (input, partialHz - kClusterHz, partialHz + kClusterHz);
    const double shifted = partialHz * formant;
    Product worst;
    for (int j = 0; j <= 2 * oversampling; ++j)
    {
        for (const double sign : { -1.0, 1.0 })
        {
            const double source = j * kRate + sign * partialHz;
            if (source < 0.0 || (j == 0 && shifted < kRate * 0.5))
                continue;
            const double hz = fold (formant * source);
            if ((shifted < kRate * 0.5 && std::abs (hz - shifted) < kClusterHz) || hz < kFundamentalHz + kClusterHz)
                continue;
            const double half = kProductBandHz * 0.5;
            const double db = toDb (total (output, hz - half, hz + half) / reference);
            if (db > worst.db)
                worst = { db, hz };
        }
    }
    return worst;
}
} // namespace

TEST (EngineAliasing, FormantShiftLeavesNoAliases)
{
    std::printf ("mode    formant  partial  worst-product-dB  at-Hz\n");
    for (const Mode mode : { Mode { 0, false }, Mode { 1, false }, Mode { 2, false }, Mode { 3, false },
                             Mode { 4, false }, Mode { 5, false }, Mode { 0, true }, Mode { 3, true }, Mode { 5, true } })
    {
        for (const double formant : { 0.5, 0.75, 1.3, 2.0 })
        {
            for (const double partialHz : { 14000.0, 19000.0 })
            {
                RenderSetup s;
                s.rate = kRate;
                s.quality = mode.quality;
                s.lowLatency = mode.lowLatency;
                s.formant = formant;
                const auto input = harmonicPair (partialHz);
                const auto output = render (s, input);

                const auto product = worstProduct (linearSpectrum (input), linearSpectrum (output), partialHz, formant,
                                                   1 << std::min (mode.quality, 4));
                std::printf ("Q%d%s  %.2f    %5.0f    %+7.1f          %5.0f\n", mode.quality, mode.lowLatency ? " LL" : "   ",
                             formant, partialHz, product.db, product.hz);
                EXPECT_LE (product.db, kAliasLimitDb) << partialHz << " Hz, " << s.name();
            }
        }
    }
}
