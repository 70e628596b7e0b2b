#include "PluginProcessor.h"
#include <measure/SyntheticVoice.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

// Config closes while a steady voice plays at 44.1 kHz in blocks of 512, with an audio thread
// that calls processBlock on the device's clock and a silent second input channel (a mono
// microphone). Time is the whole rebuild on the message thread. Counters per close:
// "silent_samples" and "silent_ms", the output samples that came out as exact zeros (blocks the
// engine could not process, and a new engine's start before its output arrives);
// "locked_out_ms", the longest time the processor lock was held, seen by a thread that tries it
// as the audio thread does.

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

void configClose (benchmark::State& state)
{
    static const auto voice = measure::makeVoice (kRate, { { 2.0, 150.0, 150.0 } }).samples;

    VarnolithAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (kRate, kBlock);
    processor.prepareToPlay (kRate, kBlock);

    using Clock = std::chrono::steady_clock;
    std::atomic<bool> running { true };
    std::atomic<long long> silentSamples { 0 };
    std::atomic<long long> longestLockNs { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        const auto period = std::chrono::nanoseconds (static_cast<long long> (1.0e9 * kBlock / kRate));
        auto due = Clock::now();
        for (std::size_t position = 0; running.load (std::memory_order_relaxed); position += kBlock)
        {
            std::this_thread::sleep_until (due += period);
            for (int i = 0; i < kBlock; ++i)
                buffer.setSample (0, i, voice[(position + static_cast<std::size_t> (i)) % voice.size()]);
            buffer.clear (1, 0, kBlock);
            processor.processBlock (buffer, midi);

            long long zeros = 0;
            for (int i = 0; i < kBlock; ++i)
                zeros += buffer.getSample (0, i) == 0.0f ? 1 : 0;
            silentSamples.fetch_add (zeros, std::memory_order_relaxed);
        }
    });

    // It holds the lock only for a successful try, and tries a free lock only now and then,
    // so that it does not itself keep the audio thread out.
    std::atomic<bool> rebuilding { false };
    std::thread watcher ([&] {
        while (running.load (std::memory_order_relaxed))
        {
            if (! rebuilding.load (std::memory_order_relaxed))
            {
                std::this_thread::sleep_for (std::chrono::microseconds (200));
                continue;
            }
            if (processor.processorLock.try_lock())
            {
                processor.processorLock.unlock();
                std::this_thread::sleep_for (std::chrono::microseconds (20));
                continue;
            }
            const auto start = Clock::now();
            while (! processor.processorLock.try_lock())
                ;
            processor.processorLock.unlock();
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();
            if (ns > longestLockNs.load())
                longestLockNs.store (ns);
        }
    });

    // Let the first engine settle, then close the Config window at no fixed phase of the block clock.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    silentSamples = 0;
    std::mt19937 random (1);
    std::uniform_int_distribution<int> pause (80, 120);
    for (auto _ : state)
    {
        rebuilding = true;
        processor.reassignParameter();
        rebuilding = false;
        state.PauseTiming();
        std::this_thread::sleep_for (std::chrono::milliseconds (pause (random)));
        state.ResumeTiming();
    }

    running = false;
    audio.join();
    watcher.join();
    const auto closes = static_cast<double> (state.iterations());
    state.counters["silent_samples"] = static_cast<double> (silentSamples.load()) / closes;
    state.counters["silent_ms"] = 1000.0 * static_cast<double> (silentSamples.load()) / closes / kRate;
    state.counters["locked_out_ms"] = static_cast<double> (longestLockNs.load()) * 1.0e-6;
}
} // namespace

BENCHMARK (configClose)->Unit (benchmark::kMillisecond)->Iterations (40);

BENCHMARK_MAIN();
