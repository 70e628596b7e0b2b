/*
 * Turns the command line into a RenderOptions in one pass from left to right and supplies the help
 * text. Options and file names may be mixed: options are stored as they are met, while other
 * arguments are collected and must number exactly two at the end. The first bad argument stops the
 * parse with a message in error. Files and parameter identifiers are not checked here; that is
 * left to the caller.
 */
#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Accepts text only if strtof consumes it to the end, so "1.5x" fails. Empty text needs its own
// test because its end pointer also stands on the terminator. The finite check refuses "nan",
// "inf" and overflows such as "1e50". value is overwritten even on failure.
bool parseFloat (const std::string& text, float& value)
{
    char* end = nullptr;
    value = std::strtof (text.c_str(), &end);
    return ! text.empty() && end != nullptr && *end == '\0' && std::isfinite (value);
}
} // namespace

std::string renderUsage()
{
    // The limits and the default block size are typed out here, so a change to parseRenderOptions
    // or RenderOptions::blockSize must be repeated in this text.
    return "usage: tavrosen-render IN.wav OUT.wav [--set ID=VALUE]... [--block N] [--f0 FILE.csv]\n"
           "                       [--load-state FILE] [--save-state FILE]\n"
           "Plays IN.wav through the processor, offline, and writes OUT.wav (32-bit float, mono).\n"
           "The channels of IN.wav are mixed to mono: the processor hears one channel. OUT.wav runs\n"
           "on past the input by the processor's latency, so nothing it produces is lost.\n"
           "  --set ID=VALUE     a parameter by identifier, real value (not normalised), e.g. pitch=0.75;\n"
           "                     formant moves the formant-shaping curve as the Formant slider does\n"
           "  --block N          block size, 1 to 65536 (default 512)\n"
           "  --f0 FILE.csv      the detected pitch per block of the input: seconds,hertz\n"
           "  --load-state FILE  a state saved by Tavrosen, loaded before the settings\n"
           "  --save-state FILE  the state after rendering\n"
           "  --help             this text\n"
           "Exit status: 0 when OUT.wav was written, 2 with a message otherwise.\n";
}

std::optional<RenderOptions> parseRenderOptions (const std::vector<std::string>& args, std::string& error)
{
    RenderOptions options;
    std::vector<std::string> positional;

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Moves i onto the value, so the loop doesn't treat it as an argument of its own. The
        // value is taken whatever it looks like: "--f0 --help" names a file called "--help".
        const auto needsValue = [&]() -> const std::string* {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };

        if (arg == "--help" || arg == "-h")
        {
            // Returns before the file names are counted, so --help works alone; an error in an
            // earlier argument still comes first.
            options.help = true;
            return options;
        }

        if (arg == "--set" || arg == "--block" || arg == "--f0" || arg == "--load-state" || arg == "--save-state")
        {
            const auto* value = needsValue();
            if (value == nullptr)
                return std::nullopt;

            if (arg == "--set")
            {
                // Splits at the first '=': "pitch=0.75" gives "pitch" and 0.75, while "a=b=1"
                // fails because "b=1" is not a number.
                const auto equals = value->find ('=');
                float number = 0.0f;
                if (equals == std::string::npos || equals == 0 || ! parseFloat (value->substr (equals + 1), number))
                {
                    error = "--set takes ID=VALUE, got '" + *value + "'";
                    return std::nullopt;
                }
                options.settings.emplace_back (value->substr (0, equals), number);
            }
            else if (arg == "--block")
            {
                float number = 0.0f;
                // A float holds whole numbers up to 65536 exactly, so the cast below loses
                // nothing. "1e3" passes as 1000; "512.5" fails the floor test.
                if (! parseFloat (*value, number) || number < 1.0f || number > 65536.0f || number != std::floor (number))
                {
                    error = "--block takes a whole number from 1 to 65536, got '" + *value + "'";
                    return std::nullopt;
                }
                options.blockSize = static_cast<int> (number);
            }
            else if (arg == "--f0")
                options.f0Path = *value;
            else if (arg == "--load-state")
                options.loadStatePath = *value;
            else
                options.saveStatePath = *value;
        }
        else if (arg.rfind ("--", 0) == 0)
        {
            // Arguments with a single dash, apart from -h, don't get here and count as file names.
            error = "unknown option " + arg;
            return std::nullopt;
        }
        else
            positional.push_back (arg);
    }

    if (positional.size() != 2)
    {
        error = "expected IN.wav OUT.wav (see --help)";
        return std::nullopt;
    }

    options.inputPath = positional[0];
    options.outputPath = positional[1];
    return options;
}
