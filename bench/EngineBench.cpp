#include "EngineSettings.h"
#include "FlexibleVoiceTransformer.h"
#include <measure/SyntheticVoice.h>

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

// One second of speech at 44.1 kHz in blocks of 512, shifted up by a fifth: our engine at every
// quality and in low-latency mode, and Rubber Band's real-time stretcher with formant preservation
// doing the same shift. Each iteration is one second of audio, so "x_realtime" is the speed-up
// over real time on one core.

namespace
{
    constexpr double kRate = 44100.0;
    constexpr int kBlock = 512;
    constexpr double kPitch = 1.5;

    const std::vector<float>& speech()
    {
        static const auto voice = measure::makeVoice (
            kRate, { { 0.35, 120.0, 180.0 }, { 0.08, 0.0, 0.0 }, { 0.35, 200.0, 150.0 }, { 0.22, 0.0, 0.0, 0.02 } });
        return voice.samples;
    }

    // A loud burst and then digital silence: the filters and accumulators decay towards denormals.
    const std::vector<float>& burstThenSilence()
    {
        static const auto input = []
        {
            auto x = measure::makeVoice (kRate, { { 0.1, 150.0, 150.0 } }).samples;
            for (auto& s : x)
                s *= 3.0f;
            x.resize (static_cast<std::size_t> (kRate), 0.0f);
            return x;
        }();
        return input;
    }

    std::unique_ptr<FlexibleVoiceTransformer> makeEngine (int quality, bool lowLatency)
    {
        EngineParameters params;
        params.quality = static_cast<float> (quality);
        params.lowLatencyMode = lowLatency;
        params.pitch = 0.75f; // factor 1.5
        auto engine = std::make_unique<FlexibleVoiceTransformer> (EngineSettings::makeRecord (params, kBlock, kRate));
        engine->detector.zeroCrossThreshold = 10;
        while (! engine->shaper.isSamplerIdle())
            std::this_thread::yield();
        return engine;
    }

    void runEngine (benchmark::State& state, const std::vector<float>& input)
    {
        const auto quality = static_cast<int> (state.range (0));
        const bool lowLatency = state.range (1) != 0;
        auto engine = makeEngine (quality, lowLatency);
        std::vector<float> output (input.size());

        for (auto _ : state)
        {
            for (std::size_t start = 0; start + kBlock <= input.size(); start += kBlock)
                engine->process (input.data() + start, output.data() + start, kBlock);
            benchmark::DoNotOptimize (output.data());
        }
        state.counters["x_realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * input.size() / kRate,
                                                           benchmark::Counter::kIsRate);
        state.counters["chunk"] = engine->processSize;
    }

    void engineSpeech (benchmark::State& state) { runEngine (state, speech()); }
    void engineAfterBurst (benchmark::State& state) { runEngine (state, burstThenSilence()); }

    void rubberBandSpeech (benchmark::State& state)
    {
        using RB = RubberBand::RubberBandStretcher;
        const auto& input = speech();
        std::vector<float> output (static_cast<std::size_t> (kBlock) * 4);

        for (auto _ : state)
        {
            state.PauseTiming();
            RB stretcher (static_cast<std::size_t> (kRate), 1,
                          RB::OptionProcessRealTime | RB::OptionFormantPreserved | RB::OptionPitchHighConsistency);
            stretcher.setPitchScale (kPitch);
            state.ResumeTiming();

            for (std::size_t start = 0; start + kBlock <= input.size(); start += kBlock)
            {
                const float* in = input.data() + start;
                stretcher.process (&in, kBlock, false);
                float* out = output.data();
                while (stretcher.available() > 0)
                    stretcher.retrieve (&out, std::min (static_cast<std::size_t> (stretcher.available()), output.size()));
            }
            benchmark::DoNotOptimize (output.data());
        }
        state.counters["x_realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * input.size() / kRate,
                                                           benchmark::Counter::kIsRate);
    }
} // namespace

BENCHMARK (engineSpeech)
    ->ArgNames ({ "quality", "lowLatency" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK (engineAfterBurst)
    ->ArgNames ({ "quality", "lowLatency" })
    ->Args ({ 0, 0 })
    ->Args ({ 5, 0 })
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK (rubberBandSpeech)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
