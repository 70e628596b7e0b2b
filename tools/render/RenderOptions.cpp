#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>

namespace
{
bool parseFloat (const std::string& text, float& value)
{
    char* end = nullptr;
    value = std::strtof (text.c_str(), &end);
    return ! text.empty() && end != nullptr && *end == '\0' && std::isfinite (value);
}
} // namespace

std::optional<RenderOptions> parseRenderOptions (const std::vector<std::string>& args, std::string& error)
{
    RenderOptions options;
    std::vector<std::string> positional;

    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto needsValue = [&]() -> const std::string*
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };

        if (arg == "--set" || arg == "--block" || arg == "--f0" || arg == "--load-state" || arg == "--save-state")
        {
            const auto* value = needsValue();
            if (value == nullptr)
                return std::nullopt;

            if (arg == "--set")
            {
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
            error = "unknown option " + arg;
            return std::nullopt;
        }
        else
            positional.push_back (arg);
    }

    if (positional.size() != 2)
    {
        error = "usage: tavrosen-render IN.wav OUT.wav [--set ID=VALUE]... [--block N] [--f0 FILE.csv] [--load-state FILE] [--save-state FILE]";
        return std::nullopt;
    }

    options.inputPath = positional[0];
    options.outputPath = positional[1];
    return options;
}
