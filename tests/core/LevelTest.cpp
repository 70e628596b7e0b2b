#include "EngineHarness.h"
#include <measure/Recordings.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace engine_tests;

namespace
{
constexpr double kLevelToleranceDb = 1.0;
constexpr double kSkipSeconds = 0.3;

struct Factors
{
    double pitch;
    double formant;
};

// The pitch and formant factors on their own and at the extremes of their ratio.
const Factors kFactors[] = { { 0.5, 1.0 }, { 0.75, 1.0 }, { 1.0, 1.0 }, { 1.5, 1.0 }, { 2.0, 1.0 }, { 1.0, 0.5 }, { 1.0, 0.75 }, { 1.0, 1.5 }, { 1.0, 2.0 }, { 2.0, 0.5 }, { 0.5, 2.0 }, { 2.0, 2.0 } };

struct Voice
{
    const char* name;
    std::vector<float> samples;
};

std::vector<Voice> voices (double rate)
{
    std::vector<Voice> list;
    list.push_back ({ "glide 110-230 Hz", measure::makeVoice (rate, { { 1.1, 110.0, 230.0 } }).samples });
    // Recorded vowels whose fundamental stands 12-20 dB above the other harmonics: grains laid
    // more often than once a period lose most of it wherever they cancel it.
    for (const char* name : { "Front_Center.wav", "Rear_Center.wav" })
    {
        auto recording = measure::loadRecording (name, rate);
        if (! recording.empty())
            list.push_back ({ name, std::move (recording) });
    }
    return list;
}

// Output level over input level in dB over the steady part, the output aligned by the latency.
double levelDb (const std::vector<float>& input, const std::vector<float>& output, int latency, double rate)
{
    const auto skip = static_cast<std::size_t> (kSkipSeconds * rate);
    const auto delay = static_cast<std::size_t> (std::max (latency, 0));
    const double in = measure::rms (input, skip, input.size() - delay);
    const double out = measure::rms (output, skip + delay, output.size());
    return 20.0 * std::log10 (out / in);
}
} // namespace

TEST (EngineLevel, OutputLevelStaysAtTheInputLevel)
{
    constexpr double rate = 44100.0;
    std::printf ("voice              mode    pitch formant  level-dB\n");
    for (const auto& voice : voices (rate))
    {
        for (const int quality : { 0, 1, 2, 3, 4, 5 })
        {
            for (const bool lowLatency : { false, true })
            {
                for (const Factors f : kFactors)
                {
                    RenderSetup s;
                    s.rate = rate;
                    s.quality = quality;
                    s.lowLatency = lowLatency;
                    s.pitch = f.pitch;
                    s.formant = f.formant;
                    auto processor = makeProcessor (s);
                    const int latency = processor->engine->getLatencySamples();
                    const auto output = testing_support::render (*processor, voice.samples, s.block);

                    const double db = levelDb (voice.samples, output, latency, rate);
                    std::printf ("%-18s Q%d%s  %.2f  %.2f    %+6.2f\n", voice.name, quality, lowLatency ? " LL" : "   ",
                                 f.pitch, f.formant, db);
                    EXPECT_LE (std::abs (db), kLevelToleranceDb) << voice.name << ", " << s.name();
                }
            }
        }
    }
}
