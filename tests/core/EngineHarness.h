#pragma once

#include "support/ProcessorHarness.h"
#include <measure/F0Tracker.h>
#include <measure/SyntheticVoice.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine_tests
{

/** A Quality and the low-latency switch: the engine variants the measurements run through. */
struct Mode
{
    int quality;
    bool lowLatency;
};

/** How one render is set up. */
struct RenderSetup
{
    double rate = 44100.0;
    int block = 512;
    int quality = 0;
    bool lowLatency = false;
    double pitch = 1.0;
    double formant = 1.0;
    float detectionHigh = 800.0f;

    [[nodiscard]] std::string name() const
    {
        char text[200];
        std::snprintf (text, sizeof (text), "%.0f Hz, block %d, Quality %d%s, pitch %.2f, formant %.2f, detection up to %.0f Hz",
                       rate, block, quality, lowLatency ? " low-latency" : "", pitch, formant, static_cast<double> (detectionHigh));
        return text;
    }
};

/** Moves the engine's curve to a flat line for a formant factor, as the Formant slider does,
    and waits until the table is refilled. */
inline void setFormant (FlexibleVoiceTransformer& engine, double factor)
{
    corla::PointsData points;
    for (const float x : { 0.0f, 1.0f })
    {
        corla::PointsData::Edit e;
        e.d = true;
        e.h = false;
        e.x = x;
        e.y = 1.0f - Config::positionOfRatio (static_cast<float> (factor));
        points.edits.push_back (e);
    }
    engine.shaper.replacePoints (points);
    engine.shaper.refillAll();

    for (int i = 0; i < 500 && ! engine.shaper.isSamplerIdle(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
}

/** A prepared processor for the setup. */
inline std::unique_ptr<VarnolithAudioProcessor> makeProcessor (const RenderSetup& s)
{
    auto processor = std::make_unique<VarnolithAudioProcessor>();
    testing_support::setParameter (*processor, Config::kQuality.id, static_cast<float> (s.quality));
    testing_support::setParameter (*processor, Config::kLowLatencyMode.id, s.lowLatency ? 1.0f : 0.0f);
    testing_support::setParameter (*processor, Config::kPitch.id, Config::positionOfRatio (static_cast<float> (s.pitch)));
    testing_support::setParameter (*processor, Config::kFormant.id, Config::positionOfRatio (static_cast<float> (s.formant)));
    testing_support::setParameter (*processor, Config::kDetectionHzHigh.id, s.detectionHigh);
    testing_support::prepare (*processor, s.rate, s.block);
    if (processor->engine != nullptr)
        setFormant (*processor->engine, s.formant);
    return processor;
}

/** Renders input through a fresh processor for the setup. */
inline std::vector<float> render (const RenderSetup& s, const std::vector<float>& input)
{
    auto processor = makeProcessor (s);
    return testing_support::render (*processor, input, s.block);
}

/** Pitch accuracy of an output against the input's true F0 track times the factor. */
struct PitchScore
{
    double medianCents = 0.0; // median |error| over the voiced frames
    double within50 = 0.0;    // fraction of voiced frames within 50 cents
    int frames = 0;
};

/** Scores the output's F0 frames against truth x factor, `delay` samples later; frames whose
    whole span is voiced in the truth, after `skipSeconds`, count. */
inline PitchScore scorePitch (const measure::SyntheticVoice& voice, const std::vector<measure::F0Frame>& frames,
                              int span, double factor, double delay, double skipSeconds = 0.3)
{
    const int half = span / 2;
    std::vector<double> errors;
    for (const auto& frame : frames)
    {
        const double source = frame.centre - delay;
        if (source - half < skipSeconds * voice.sampleRate || source + half >= static_cast<double> (voice.f0.size()))
            continue;

        const auto first = static_cast<std::size_t> (source - half);
        const auto last = static_cast<std::size_t> (source + half);
        bool voiced = true;
        for (std::size_t i = first; i <= last && voiced; i += 16)
            voiced = voice.f0[i] > 0.0f;
        if (! voiced)
            continue;

        const double truth = voice.f0[static_cast<std::size_t> (source)] * factor;
        errors.push_back (frame.f0 > 0.0 ? std::abs (measure::cents (frame.f0, truth)) : 1.0e4);
    }

    PitchScore score;
    score.frames = static_cast<int> (errors.size());
    score.medianCents = measure::median (errors);
    int good = 0;
    for (const double e : errors)
        good += e <= 50.0 ? 1 : 0;
    score.within50 = errors.empty() ? 0.0 : static_cast<double> (good) / static_cast<double> (errors.size());
    return score;
}

/** How the output's F0 is tracked: the tracker's range and its voicing threshold (see F0Tracker). */
struct OutputTracking
{
    double maxHz = 1600.0;
    double voicedThreshold = 0.2;
};

/** The best score over output delays from 0 to maxDelay samples: the output's F0 track is aligned
    with the input's before it is judged, as the delay itself is measured by the latency test. */
inline PitchScore bestPitchScore (const measure::SyntheticVoice& voice, const std::vector<float>& output,
                                  double factor, double maxDelay, double* bestDelay = nullptr,
                                  const OutputTracking& tracking = {})
{
    const measure::F0Tracker tracker (voice.sampleRate, 40.0, tracking.maxHz, tracking.voicedThreshold);
    const auto frames = tracker.track (output, static_cast<int> (voice.sampleRate * 0.01));

    PitchScore best;
    best.medianCents = 1.0e9;
    for (double delay = 0.0; delay <= maxDelay; delay += 32.0)
    {
        const auto score = scorePitch (voice, frames, tracker.frameSpan(), factor, delay);
        if (score.frames > 0 && score.medianCents < best.medianCents)
        {
            best = score;
            if (bestDelay != nullptr)
                *bestDelay = delay;
        }
    }
    return best;
}

} // namespace engine_tests
