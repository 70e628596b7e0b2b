// tavrosen-render: plays a WAV file through the real processor, offline.

#include "PluginProcessor.h"
#include "RenderOptions.h"
#include "StateBytes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <ctime>
#include <iostream>

namespace
{
constexpr int kExitUsage = 2;

int fail (const std::string& message)
{
    std::cerr << "tavrosen-render: " << message << std::endl;
    return kExitUsage;
}

/** Applies --set ID=VALUE; values are real (not normalised) and must lie in the parameter's range. */
bool applySettings (VarnolithAudioProcessor& processor, const RenderOptions& options, std::string& error)
{
    for (const auto& [id, value] : options.settings)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (juce::String (id)));
        if (parameter == nullptr)
        {
            error = "unknown parameter '" + id + "'";
            return false;
        }

        const auto& range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end)
        {
            error = "value " + std::to_string (value) + " of '" + id + "' is outside " + std::to_string (range.start) + " to " + std::to_string (range.end);
            return false;
        }
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    return true;
}

bool loadState (VarnolithAudioProcessor& processor, const std::string& path, std::string& error)
{
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || file.getSize() > StateBytes::kMaxBytes || ! file.loadFileAsData (bytes))
    {
        error = "cannot read state file '" + path + "'";
        return false;
    }
    processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
    return true;
}

bool writeFileReplacing (const juce::File& target, const void* data, size_t size)
{
    juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (data, size))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    std::string error;
    const auto options = parseRenderOptions (std::vector<std::string> (argv + 1, argv + argc), error);
    if (! options)
        return fail (error);

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    const auto inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options->inputPath);
    std::unique_ptr<juce::AudioFormatReader> reader (inputFile.existsAsFile() ? formats.createReaderFor (inputFile) : nullptr);
    if (reader == nullptr || reader->numChannels < 1 || reader->sampleRate <= 0.0)
        return fail ("cannot read '" + options->inputPath + "' as a WAV file");
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        return fail ("'" + options->inputPath + "' is too long");

    const auto length = static_cast<int> (reader->lengthInSamples);
    const double rate = reader->sampleRate;
    juce::AudioBuffer<float> input (1, std::max (length, 1));
    input.clear();
    if (! reader->read (&input, 0, length, 0, true, false))
        return fail ("cannot read the samples of '" + options->inputPath + "'");

    VarnolithAudioProcessor processor;
    if (! options->loadStatePath.empty() && ! loadState (processor, options->loadStatePath, error))
        return fail (error);
    if (! applySettings (processor, *options, error))
        return fail (error);

    const int block = options->blockSize;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> output (1, std::max (length, 1));
    output.clear();
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    juce::String f0Lines;

    const auto cpuStart = std::clock();
    for (int start = 0; start < length; start += block)
    {
        const int count = std::min (block, length - start);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, 0, start, count);

        processor.processBlock (buffer, midi);
        output.copyFrom (0, start, buffer, 0, 0, count);

        if (processor.engine != nullptr)
            f0Lines << juce::String (static_cast<double> (start) / rate, 6) << ","
                    << juce::String (processor.engine->detectedPitch.load (std::memory_order_relaxed), 3) << "\n";
    }
    const double cpuSeconds = static_cast<double> (std::clock() - cpuStart) / CLOCKS_PER_SEC;

    juce::MemoryBlock encoded;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (encoded, false), rate, 1, 32, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (output, 0, length))
            return fail ("cannot encode the output");
    }

    const auto outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options->outputPath);
    if (! writeFileReplacing (outputFile, encoded.getData(), encoded.getSize()))
        return fail ("cannot write '" + options->outputPath + "'");

    if (! options->f0Path.empty())
    {
        const auto f0File = juce::File::getCurrentWorkingDirectory().getChildFile (options->f0Path);
        if (! writeFileReplacing (f0File, f0Lines.toRawUTF8(), f0Lines.getNumBytesAsUTF8()))
            return fail ("cannot write '" + options->f0Path + "'");
    }

    if (! options->saveStatePath.empty())
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (options->saveStatePath);
        if (! writeFileReplacing (stateFile, state.getData(), state.getSize()))
            return fail ("cannot write '" + options->saveStatePath + "'");
    }

    const double audioSeconds = static_cast<double> (length) / rate;
    std::cout << "rendered " << juce::String (audioSeconds, 2) << " s of audio in " << juce::String (cpuSeconds, 2)
              << " s CPU: " << juce::String (cpuSeconds > 0.0 ? audioSeconds / cpuSeconds : 0.0, 1) << " x real time" << std::endl;
    return 0;
}
