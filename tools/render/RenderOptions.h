#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

/** Command line of tavrosen-render. */
struct RenderOptions
{
    std::string inputPath;
    std::string outputPath;
    std::vector<std::pair<std::string, float>> settings; // parameter identifier, real value
    int blockSize = 512;
    std::string f0Path;
    std::string loadStatePath;
    std::string saveStatePath;
    bool help = false;
};

/** What --help prints. */
std::string renderUsage();

/** Parses argv; on failure returns nothing and sets error to a one-line message. */
std::optional<RenderOptions> parseRenderOptions (const std::vector<std::string>& args, std::string& error);
