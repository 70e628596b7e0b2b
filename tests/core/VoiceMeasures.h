#pragma once

#include "EngineHarness.h"
#include <measure/Upsampler.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace engine_tests
{

/** How well a voice was detected and shifted. */
struct Shift
{
    double detected = 0.0; // share of fully voiced blocks whose detected pitch is within 50 cents
    double output = 0.0;   // share of voiced output frames within 50 cents of the asked F0
};

/** YIN's customary voicing threshold: grains laid at 1.5 times the period leave a dip near half
    the output period that the looser default takes for the period now and then. */
inline const OutputTracking kVoiceTracking { 1600.0, 0.1 };

/** Output delays searched, in samples: at least this, and the engine's latency with room to spare. */
constexpr double kDelaySearch = 4000.0;
constexpr double kDelayMargin = 1000.0;
/** The rate at which the output's F0 is tracked at least: below it the tracker's whole-sample lags
    cannot follow a period of a few samples, so the output is interpolated up first. */
constexpr double kTrackingRate = 44100.0;

/** Renders through the real processor, judging the detected pitch after each block against the
    truth at the centre of the detector's short frame, and the output's F0 against truth x factor. */
inline Shift measureShift (const RenderSetup& s, const measure::SyntheticVoice& voice)
{
    auto processor = makeProcessor (s);
    const auto frame = static_cast<std::size_t> (processor->engine->detector.longLength);
    std::vector<float> output (voice.samples.size(), 0.0f);
    juce::AudioBuffer<float> buffer (2, s.block);
    juce::MidiBuffer midi;
    const auto block = static_cast<std::size_t> (s.block);
    int voicedBlocks = 0, detected = 0;
    for (std::size_t start = 0; start + block <= voice.samples.size(); start += block)
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (voice.samples.data() + start, s.block, buffer.getWritePointer (ch));
        processor->processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), s.block, output.data() + start);

        const std::size_t end = start + block;
        if (end < frame)
            continue;
        bool voiced = true;
        for (std::size_t i = end - frame; i < end && voiced; ++i)
            voiced = voice.f0[i] > 0.0f;
        if (! voiced)
            continue;
        ++voicedBlocks;
        const double truth = voice.f0[end - frame / 4];
        detected += std::abs (measure::cents (processor->engine->detectedPitch.load(), truth)) <= 50.0 ? 1 : 0;
    }

    const int up = std::max (1, static_cast<int> (std::ceil (kTrackingRate / s.rate - 1.0e-6)));
    const double maxDelay = up * std::max (kDelaySearch, processor->engine->getLatencySamples() + kDelayMargin);
    Shift shift;
    shift.detected = voicedBlocks > 0 ? static_cast<double> (detected) / voicedBlocks : 0.0;
    shift.output = bestPitchScore (measure::upsample (voice, up), measure::upsample (output, up), s.pitch,
                                   maxDelay, nullptr, kVoiceTracking)
                       .within50;
    return shift;
}

/** Measures one case, prints it for the record and judges it. */
inline void expectShifted (const RenderSetup& s, const measure::SyntheticVoice& voice, const std::string& what,
                           double detectedRequired, double outputRequired)
{
    const auto shift = measureShift (s, voice);
    std::printf ("%s, %s: detected %.3f, shifted %.3f\n", s.name().c_str(), what.c_str(), shift.detected, shift.output);
    EXPECT_GE (shift.detected, detectedRequired) << s.name() << ", " << what;
    EXPECT_GE (shift.output, outputRequired) << s.name() << ", " << what;
}

/** Share of blocks after the first 0.1 s in which the engine's detected pitch did not move. */
inline double heldShare (const RenderSetup& s, const std::vector<float>& input)
{
    auto processor = makeProcessor (s);
    juce::AudioBuffer<float> buffer (2, s.block);
    juce::MidiBuffer midi;
    const auto settle = static_cast<std::size_t> (0.1 * s.rate);
    float before = processor->engine->detectedPitch.load();
    int blocks = 0, held = 0;
    for (std::size_t start = 0; start + static_cast<std::size_t> (s.block) <= input.size();
         start += static_cast<std::size_t> (s.block))
    {
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (input.data() + start, s.block, buffer.getWritePointer (ch));
        processor->processBlock (buffer, midi);
        const float now = processor->engine->detectedPitch.load();
        if (start >= settle)
        {
            ++blocks;
            held += now == before ? 1 : 0;
        }
        before = now;
    }
    return blocks > 0 ? static_cast<double> (held) / blocks : 0.0;
}
} // namespace engine_tests
