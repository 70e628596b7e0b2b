/*
 * Renames an existing settings file that failed to load; false means nothing needed moving or the
 * move failed.
 */
#include "SettingsFileGuard.h"

namespace SettingsFileGuard
{
bool setAsideIfUnreadable (const juce::PropertiesFile& properties)
{
    const auto& file = properties.getFile();

    if (properties.isValidFile() || ! file.existsAsFile())
        return false;

    const auto aside = file.getSiblingFile (file.getFileName() + kBadSuffix);
    return file.moveFileTo (aside);
}
} // namespace SettingsFileGuard
