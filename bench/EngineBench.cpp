/*
 * Measures the speed of the bare engine, the whole processor and Rubber Band on synthetic input.
 * The inputs are built once and shared by the benchmarks, which report through counters computed
 * from the audio length and the measured time. The engine and processor are set up before the
 * timed loop and keep their state from one iteration to the next, while Rubber Band gets a new
 * stretcher for each iteration.
 */
#include "CurveState.h"
#include "EngineSettings.h"
#include "FlexibleVoiceTransformer.h"
#include "PluginProcessor.h"
#include <measure/SyntheticVoice.h>

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>
#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

// One second of speech at 44.1 kHz in blocks of 512, shifted up by a fifth: our engine at every
// quality and in low-latency mode, and Rubber Band's real-time stretcher with formant preservation
// doing the same shift. Each iteration is one second of audio, so "x_realtime" is the speed-up
// over real time on one core. The processor series plays the same speech through the whole
// processBlock at Quality 0 in blocks of 1 to 512 samples: "us_per_call" less the block's share of
// block 512's time per sample is the cost of a call itself.

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
// Only Rubber Band reads this factor. The engine and the processor get the same shift as slider
// position 0.75, so all three places must change together.
constexpr double kPitch = 1.5;

const std::vector<float>& speech()
{
    // Built on the first call and kept, so the returned reference stays valid. The segment lengths
    // 0.35, 0.08, 0.35 and 0.22 add up to one second.
    static const auto voice = measure::makeVoice (
        kRate, { { 0.35, 120.0, 180.0 }, { 0.08, 0.0, 0.0 }, { 0.35, 200.0, 150.0 }, { 0.22, 0.0, 0.0, 0.02 } });
    return voice.samples;
}

// A loud burst and then digital silence: the filters and accumulators decay towards denormals.
const std::vector<float>& burstThenSilence()
{
    static const auto input = [] {
        auto x = measure::makeVoice (kRate, { { 0.1, 150.0, 150.0 } }).samples;
        for (auto& s : x)
            s *= 3.0f;
        // Pads the burst of a tenth of a second with exact zeros up to 44100 samples.
        x.resize (static_cast<std::size_t> (kRate), 0.0f);
        return x;
    }();
    return input;
}

std::unique_ptr<FlexibleVoiceTransformer> makeEngine (int quality, bool lowLatency, float formant = 1.0f)
{
    EngineParameters params;
    params.quality = static_cast<float> (quality);
    params.lowLatencyMode = lowLatency;
    params.pitch = 0.75f; // factor 1.5
    auto engine = std::make_unique<FlexibleVoiceTransformer> (EngineSettings::makeRecord (params, kBlock, kRate));
    engine->detector.zeroCrossThreshold = 10;
    // The default curve is flat, so moving it as the Formant slider does gives this factor everywhere.
    CurveState::followFormant (engine->shaper, Config::positionOfRatio (formant));
    // Waits for the curve's sampler to finish, so that its work does not run into the timed loop.
    while (! engine->shaper.isSamplerIdle())
        std::this_thread::yield();
    return engine;
}

void runEngine (benchmark::State& state, const std::vector<float>& input)
{
    const auto quality = static_cast<int> (state.range (0));
    const bool lowLatency = state.range (1) != 0;
    // The formant argument is a whole percentage because benchmark arguments are integers: 130
    // becomes factor 1.3, which makeEngine turns into slider position 0.65.
    auto engine = makeEngine (quality, lowLatency, static_cast<float> (state.range (2)) / 100.0f);
    std::vector<float> output (input.size());

    for (auto _ : state)
    {
        // Plays whole blocks only; a tail shorter than kBlock is left out. The burst input of
        // 44100 samples gives 86 calls.
        for (std::size_t start = 0; start + kBlock <= input.size(); start += kBlock)
            engine->process (input.data() + start, output.data() + start, kBlock);
        benchmark::DoNotOptimize (output.data());
    }
    // kIsRate divides the value by the measured time, so seconds of audio become seconds of audio
    // per second of computing: 100 iterations of one second in 2 s give 50.
    state.counters["x_realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * input.size() / kRate,
                                                       benchmark::Counter::kIsRate);
    state.counters["chunk"] = engine->processSize;
}

void engineSpeech (benchmark::State& state) { runEngine (state, speech()); }
void engineAfterBurst (benchmark::State& state) { runEngine (state, burstThenSilence()); }

void processorBlocks (benchmark::State& state)
{
    // The processor needs JUCE's message manager. Being static, it is set up once and outlives
    // every processor made here.
    static const juce::ScopedJuceInitialiser_GUI juce;
    const auto block = static_cast<int> (state.range (0));
    const auto& input = speech();

    VarnolithAudioProcessor processor;
    // setValueNotifyingHost takes a normalised value, hence the conversion.
    if (auto* pitch = processor.parameters.getParameter (Config::kPitch.id))
        pitch->setValueNotifyingHost (pitch->convertTo0to1 (0.75f)); // factor 1.5
    // This call sets the rate that getSampleRate() returns, which the processor's rebuild hands to
    // the new engine, so it has to come before prepareToPlay.
    processor.setRateAndBufferSizeDetails (kRate, block);
    processor.prepareToPlay (kRate, block);
    // There is no engine when the sample rate is unusable, so the pointer is checked before the
    // wait.
    while (processor.engine != nullptr && ! processor.engine->shaper.isSamplerIdle())
        std::this_thread::yield();

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // Rounds down to whole blocks. For 44100 samples that is 86 calls at block 512 and 6300 at
    // block 7.
    const auto calls = input.size() / static_cast<std::size_t> (block);
    for (auto _ : state)
    {
        for (std::size_t c = 0; c < calls; ++c)
        {
            const float* in = input.data() + c * static_cast<std::size_t> (block);
            // processBlock works in place, so both channels are filled again before each call;
            // otherwise the next call would hear the previous output.
            buffer.copyFrom (0, 0, in, block);
            buffer.copyFrom (1, 0, in, block);
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Counts just the samples that were played: 86 calls of 512 are 44032 samples, or about 0.998
    // s.
    const double seconds = static_cast<double> (calls * static_cast<std::size_t> (block)) / kRate;
    state.counters["x_realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * seconds,
                                                       benchmark::Counter::kIsRate);
    // The rate is millions of calls per second, and kInvert turns it into microseconds per call:
    // 8600 calls in 0.43 s give 0.02, inverted 50.
    state.counters["us_per_call"] = benchmark::Counter (static_cast<double> (state.iterations() * calls) * 1.0e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rubberBandSpeech (benchmark::State& state)
{
    using RB = RubberBand::RubberBandStretcher;
    const auto& input = speech();
    std::vector<float> output (static_cast<std::size_t> (kBlock) * 4);

    for (auto _ : state)
    {
        // Construction stays out of the timing, and each iteration starts without audio left over
        // from the one before.
        state.PauseTiming();
        RB stretcher (static_cast<std::size_t> (kRate), 1,
                      RB::OptionProcessRealTime | RB::OptionFormantPreserved | RB::OptionPitchHighConsistency);
        stretcher.setPitchScale (kPitch);
        state.ResumeTiming();

        for (std::size_t start = 0; start + kBlock <= input.size(); start += kBlock)
        {
            const float* in = input.data() + start;
            // Rubber Band takes an array of channel pointers, so the address of the single pointer
            // serves for mono. The false says that more input follows.
            stretcher.process (&in, kBlock, false);
            float* out = output.data();
            // The output per block varies, so everything ready is drained; each retrieve is capped
            // at the size of the output buffer and the loop fetches the rest.
            while (stretcher.available() > 0)
                stretcher.retrieve (&out, std::min (static_cast<std::size_t> (stretcher.available()), output.size()));
        }
        benchmark::DoNotOptimize (output.data());
    }
    state.counters["x_realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * input.size() / kRate,
                                                       benchmark::Counter::kIsRate);
}
} // namespace

// The product gives twelve runs with a neutral formant; the two extra ones add the cost of a
// shifted formant at quality 0.
BENCHMARK (engineSpeech)
    ->ArgNames ({ "quality", "lowLatency", "formantPercent" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 0, 1 }, { 100 } })
    ->Args ({ 0, 0, 130 })
    ->Args ({ 0, 0, 200 })
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK (engineAfterBurst)
    ->ArgNames ({ "quality", "lowLatency", "formantPercent" })
    ->Args ({ 0, 0, 100 })
    ->Args ({ 5, 0, 100 })
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK (processorBlocks)
    ->ArgName ("block")
    ->Arg (1)
    ->Arg (7)
    ->Arg (16)
    ->Arg (64)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK (rubberBandSpeech)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK_MAIN();
