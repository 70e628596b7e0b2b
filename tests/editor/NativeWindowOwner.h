#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace editor_test
{

/** The native window a desktop window is tied to, as the system sees it (X11: WM_TRANSIENT_FOR;
    Windows: the owner window), or null. */
void* nativeOwnerOf (juce::Component& window);

} // namespace editor_test
