#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Keeps a settings file that could not be read from being overwritten by the next save. */
namespace SettingsFileGuard
{
/** Suffix added to the name of a settings file that is set aside. */
inline constexpr const char* kBadSuffix = ".bad";

/** When the properties file exists but could not be parsed, moves it to "<name>.bad" (replacing
    an older one) so the next save starts afresh without destroying it. Returns whether a file
    was set aside. Message thread, before the first save. */
bool setAsideIfUnreadable (const juce::PropertiesFile& properties);
} // namespace SettingsFileGuard
