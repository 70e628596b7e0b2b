#include "DisplayCheck.h"

// Gives the X11 declarations to this file; other systems ignore it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

namespace DisplayCheck
{
juce::String problem()
{
#if JUCE_LINUX || JUCE_BSD
    const auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

    // JUCE would fall back to ":0", which over ssh may be somebody else's screen.
    if (name.isEmpty())
        return "Tavrosen: no display could be opened: DISPLAY is not set";

    auto* windowSystem = juce::XWindowSystem::getInstance();

    if (windowSystem == nullptr || ! windowSystem->isX11Available() || windowSystem->getDisplay() == nullptr)
        return "Tavrosen: no display could be opened at DISPLAY=\"" + name + "\"";
#endif

    return {};
}
} // namespace DisplayCheck
