// tavrosen-render: plays a WAV file through the real processor, offline.

#include "CurveState.h"
#include "EngineSettings.h"
#include "PluginProcessor.h"
#include "RenderOptions.h"
#include "StateBytes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>
#include <string>
#include <thread>

namespace
{
// Every error main reports ends with this status, including unreadable input and failed writes,
// not just a bad command line.
constexpr int kExitUsage = 2;
// Samples are read this many frames at a time, whatever the header claims.
constexpr int kReadFrames = 65536;
// A WAV file holds at least its RIFF header, a format chunk and the data chunk's header before
// the samples.
constexpr juce::int64 kMinWavHeaderBytes = 44;
// Bounds the read buffer: 64 channels of kReadFrames floats take 16 MiB.
constexpr unsigned int kMaxChannels = 64;

// Returns the exit status so that main can report and leave in one statement.
int fail (const std::string& message)
{
    std::cerr << "tavrosen-render: " << message << std::endl;
    return kExitUsage;
}

/** The input file's samples, every channel mixed into one, and its rate. */
struct MonoInput
{
    std::vector<float> samples;
    double sampleRate = 0.0;
};

// Checks the header against the file's real size before reserving memory, then reads in chunks and
// averages the channels. On failure error is set and input may be partly filled, so callers must
// not use it.
bool readMonoInput (const juce::File& file, const std::string& path, MonoInput& input, std::string& error)
{
    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    std::unique_ptr<juce::AudioFormatReader> reader (file.existsAsFile() ? formats.createReaderFor (file) : nullptr);
    // At least one channel and 8 bits per sample also keep frameBytes above zero for the division
    // below.
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > kMaxChannels
        || reader->bitsPerSample < 8 || ! (reader->sampleRate > 0.0))
    {
        error = "cannot read '" + path + "' as a WAV file";
        return false;
    }

    // The header's length is believed only as far as the file's size can hold it.
    const auto frameBytes = static_cast<juce::int64> (reader->numChannels * (reader->bitsPerSample / 8));
    const auto claimed = reader->lengthInSamples;
    // For 16-bit stereo a frame is 4 bytes, so a file of 4044 bytes can hold (4044 - 44) / 4 =
    // 1000 frames.
    const auto possible = std::max<juce::int64> (file.getSize() - kMinWavHeaderBytes, 0) / frameBytes;
    if (claimed > possible)
    {
        error = "'" + path + "' claims " + std::to_string (claimed) + " samples but can hold at most "
                + std::to_string (possible) + ": the file is damaged or cut short";
        return false;
    }
    // Half the int range leaves room for the latency's tail.
    if (claimed > std::numeric_limits<int>::max() / 2)
    {
        error = "'" + path + "' is too long";
        return false;
    }

    const auto channels = static_cast<int> (reader->numChannels);
    // Averaging rather than summing keeps the mix within the range of the channels: 0.5 and -0.1
    // give 0.2.
    const float scale = 1.0f / static_cast<float> (channels);
    juce::AudioBuffer<float> block (channels, kReadFrames);
    input.samples.reserve (static_cast<std::size_t> (claimed));
    for (juce::int64 start = 0; start < claimed; start += kReadFrames)
    {
        // The last chunk is usually shorter: 70000 frames are read as 65536 and then 4464.
        const auto count = static_cast<int> (std::min<juce::int64> (kReadFrames, claimed - start));
        if (! reader->read (&block, 0, count, start, true, true))
        {
            error = "cannot read the samples of '" + path + "'";
            return false;
        }
        for (int i = 0; i < count; ++i)
        {
            float sum = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                sum += block.getSample (ch, i);
            input.samples.push_back (sum * scale);
        }
    }
    input.sampleRate = reader->sampleRate;
    return true;
}

/** Applies --set ID=VALUE; values are real (not normalised) and must lie in the parameter's range. */
bool applySettings (VarnolithAudioProcessor& processor, const RenderOptions& options, std::string& error)
{
    // Settings are applied in command-line order, so a repeated identifier ends at its last value.
    // An error stops the loop with the earlier settings already applied; main then exits.
    for (const auto& [id, value] : options.settings)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (juce::String (id)));
        if (parameter == nullptr)
        {
            error = "unknown parameter '" + id + "'";
            return false;
        }

        const auto& range = parameter->getNormalisableRange();
        // NaN would pass both comparisons; parseRenderOptions has already refused values that are
        // not finite.
        if (value < range.start || value > range.end)
        {
            error = "value " + std::to_string (value) + " of '" + id + "' is outside " + std::to_string (range.start) + " to " + std::to_string (range.end);
            return false;
        }
        // The parameter takes a position from 0 to 1, so the real value is converted through its
        // own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    return true;
}

/** The formant shift lives in the curve: move it as the Formant slider does. */
void applyFormant (VarnolithAudioProcessor& processor, const RenderOptions& options)
{
    // Needs processor.engine, so main calls this after prepareToPlay and the null check.
    // applySettings has already checked the value against the parameter's range.
    for (const auto& [id, value] : options.settings)
        if (id == Config::kFormant.id)
            CurveState::followFormant (processor.engine->shaper, value);

    // Blocks until the shaper reports its sampler idle, so that rendering doesn't begin while that
    // work is still under way. The wait has no timeout and also happens when no formant was set.
    while (! processor.engine->shaper.isSamplerIdle())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

bool loadState (VarnolithAudioProcessor& processor, const std::string& path, std::string& error)
{
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    juce::MemoryBlock bytes;
    // The size is checked before loading, so an oversized file is refused without being read into
    // memory.
    if (! file.existsAsFile() || file.getSize() > StateBytes::kMaxBytes || ! file.loadFileAsData (bytes))
    {
        error = "cannot read state file '" + path + "'";
        return false;
    }
    // setStateInformation returns nothing, so a state that can't be loaded has to be detected
    // beforehand to be reported.
    if (! processor.isLoadableState (bytes.getData(), static_cast<int> (bytes.getSize())))
    {
        error = "'" + path + "' is not a Tavrosen state";
        return false;
    }
    processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
    return true;
}

// Writes to a temporary file beside the target and swaps it in at the end, so a failed write
// leaves an existing target as it was.
bool writeFileReplacing (const juce::File& target, const void* data, size_t size)
{
    juce::TemporaryFile temp (target);
    {
        // The inner scope closes the stream before the temporary file replaces the target; an open
        // handle could block the replacement on some platforms.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (data, size))
            return false;
        // The stream buffers its data, so a full disk may show up only at the flush; the status is
        // therefore checked after it.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it outlives the processor and the other JUCE objects below.
    juce::ScopedJuceInitialiser_GUI juce;

    std::string error;
    const auto options = parseRenderOptions (std::vector<std::string> (argv + 1, argv + argc), error);
    if (! options)
        return fail (error);
    if (options->help)
    {
        std::cout << renderUsage();
        return 0;
    }

    MonoInput input;
    const auto inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options->inputPath);
    if (! readMonoInput (inputFile, options->inputPath, input, error))
        return fail (error);

    const double rate = input.sampleRate;
    if (! EngineSettings::isUsableSampleRate (rate))
        return fail ("the engine cannot run at " + juce::String (rate, 0).toStdString() + " Hz (it runs at "
                     + juce::String (EngineSettings::kMinSampleRate, 0).toStdString() + " to "
                     + juce::String (EngineSettings::kMaxSampleRate, 0).toStdString() + " Hz)");

    VarnolithAudioProcessor processor;
    // The state goes in before the settings, so that --set overrides values the state file brings.
    if (! options->loadStatePath.empty() && ! loadState (processor, options->loadStatePath, error))
        return fail (error);
    if (! applySettings (processor, *options, error))
        return fail (error);

    const int block = options->blockSize;
    // prepareToPlay doesn't itself record the rate and block size in the base class, so they are
    // stored first for code that asks the processor for them.
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    if (processor.engine == nullptr)
        return fail ("cannot build the engine at " + juce::String (rate, 0).toStdString() + " Hz");
    applyFormant (processor, *options);

    // The output runs on by the latency, so that the end of the input is heard too.
    const int length = static_cast<int> (input.samples.size());
    // Read after prepareToPlay, since the latency can depend on the rate. With 48000 input samples
    // and a latency of 1024, the output has 49024.
    const int latency = processor.getLatencySamples();
    const int total = length + latency;
    juce::AudioBuffer<float> output (1, std::max (total, 1));
    output.clear();
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // Appended per block, so it must grow in amortised constant time: block 1 makes a line a sample.
    const bool logF0 = ! options->f0Path.empty();
    std::string f0Lines;

    const auto cpuStart = std::clock();
    for (int start = 0; start < total; start += block)
    {
        const int count = std::min (block, total - start);
        // The processor gets full blocks, padded with silence past the input. With length 1000,
        // latency 200 and block 512, count runs 512, 512, 176 and fromInput 512, 488, 0.
        const int fromInput = std::clamp (length - start, 0, count);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.samples.data() + start, fromInput);

        processor.processBlock (buffer, midi);
        // Both channels were fed the same mono signal; the first is kept as the output.
        output.copyFrom (0, start, buffer, 0, 0, count);

        // Blocks that start in the latency tail get no line. The time is the block's start, while
        // the pitch is read after the block has been processed.
        if (logF0 && start < length)
        {
            char line[64];
            const int written = std::snprintf (line, sizeof (line), "%.6f,%.3f\n", static_cast<double> (start) / rate,
                                               static_cast<double> (processor.engine->detectedPitch.load (std::memory_order_relaxed)));
            // snprintf returns the length it wanted, or a negative number on error, so the count
            // is clamped to the 63 characters line can hold.
            f0Lines.append (line, static_cast<std::size_t> (std::clamp (written, 0, static_cast<int> (sizeof (line)) - 1)));
        }
    }
    // Covers the block loop alone, without reading, setup or encoding.
    const double cpuSeconds = static_cast<double> (std::clock() - cpuStart) / CLOCKS_PER_SEC;

    juce::MemoryBlock encoded;
    {
        juce::WavAudioFormat wav;
        // The writer owns the stream and completes the WAV header when destroyed, so encoded must
        // not be used before this scope ends.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (encoded, false), rate, 1, 32, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (output, 0, total))
            return fail ("cannot encode the output");
    }

    const auto outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options->outputPath);
    if (! writeFileReplacing (outputFile, encoded.getData(), encoded.getSize()))
        return fail ("cannot write '" + options->outputPath + "'");

    if (logF0)
    {
        const auto f0File = juce::File::getCurrentWorkingDirectory().getChildFile (options->f0Path);
        if (! writeFileReplacing (f0File, f0Lines.data(), f0Lines.size()))
            return fail ("cannot write '" + options->f0Path + "'");
    }

    if (! options->saveStatePath.empty())
    {
        juce::MemoryBlock state;
        // Taken after rendering, so it includes the loaded state and the settings applied on top.
        processor.getStateInformation (state);
        const auto stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (options->saveStatePath);
        if (! writeFileReplacing (stateFile, state.getData(), state.getSize()))
            return fail ("cannot write '" + options->saveStatePath + "'");
    }

    // Counts the input without the latency tail. 10 s of audio in 2 s of CPU prints 5.0; a CPU
    // time of zero prints 0.0 instead of dividing by it.
    const double audioSeconds = static_cast<double> (length) / rate;
    std::cout << "rendered " << juce::String (audioSeconds, 2) << " s of audio in " << juce::String (cpuSeconds, 2)
              << " s CPU: " << juce::String (cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0, 1) << " x real time" << std::endl;
    std::cout << "latency " << latency << " samples" << std::endl;
    return 0;
}
