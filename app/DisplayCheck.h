#pragma once

#include <juce_core/juce_core.h>

/** Whether the program can show windows at all, asked before the first window is made. */
namespace DisplayCheck
{
/** Empty when windows can be shown; otherwise the one line that tells the user why not.
    Message thread. */
juce::String problem();
} // namespace DisplayCheck
