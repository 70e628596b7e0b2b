#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <string>
#include <vector>

namespace measure
{

/** Folder of the short voice recordings that Debian's alsa-utils installs. */
inline const char* const kRecordingFolder = "/usr/share/sounds/alsa";

/** The first channel of a WAV file, resampled to `rate` (Lagrange interpolation); empty when the
    file is missing or unreadable. */
inline std::vector<float> loadWav (const juce::File& file, double rate)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->sampleRate <= 0.0)
        return {};

    const auto length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels), length);
    reader->read (&buffer, 0, length, 0, true, true);

    const double ratio = reader->sampleRate / rate;
    const auto outLength = static_cast<int> (length / ratio);
    std::vector<float> out (static_cast<std::size_t> (outLength), 0.0f);
    if (ratio == 1.0)
    {
        std::copy_n (buffer.getReadPointer (0), outLength, out.data());
        return out;
    }

    // Padding keeps the interpolator inside the recording at its end.
    std::vector<float> padded (static_cast<std::size_t> (length + 16), 0.0f);
    std::copy_n (buffer.getReadPointer (0), length, padded.data());
    juce::LagrangeInterpolator interpolator;
    interpolator.process (ratio, padded.data(), out.data(), outLength);
    return out;
}

/** The first channel of one of the recordings, resampled to `rate`; empty when it is missing. */
inline std::vector<float> loadRecording (const std::string& name, double rate)
{
    return loadWav (juce::File (juce::String (kRecordingFolder) + "/" + juce::String (name)), rate);
}

/** The three recordings the measurements use. */
inline std::vector<std::string> recordingNames() { return { "Front_Left.wav", "Front_Center.wav", "Front_Right.wav" }; }

} // namespace measure
