// The X11 declarations JUCE keeps to itself unless asked.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "NativeWindowOwner.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace editor_test
{

// Each platform branch turns the handle of the window's peer into the handle of the window it is
// tied to; elsewhere the answer is null.
void* nativeOwnerOf (juce::Component& window)
{
    auto* handle = window.getWindowHandle();
    // Without a native peer, such as before the component is put on the desktop, there is nothing
    // to query.
    if (handle == nullptr)
        return nullptr;

#if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    // Held until return, so the property read and the freeing of its buffer happen under one
    // display lock.
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    void* owner = nullptr;
    if (x11->xGetWindowProperty (display, static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (handle)),
                                 XA_WM_TRANSIENT_FOR, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data)
            == Success
        && data != nullptr)
    {
        // Xlib delivers format 32 items as C longs, 8 bytes each on 64-bit Linux, so the value is
        // read as a ::Window and not as a 32-bit integer.
        if (type == XA_WINDOW && format == 32 && count == 1)
            owner = reinterpret_cast<void*> (static_cast<juce::pointer_sized_uint> (*reinterpret_cast<const ::Window*> (data)));
        // Freed outside the type check, because Xlib can hand back a buffer even when the property
        // does not match.
        x11->xFree (data);
    }
    return owner;
#elif JUCE_WINDOWS
    return reinterpret_cast<void*> (GetWindowLongPtrW (static_cast<HWND> (handle), GWLP_HWNDPARENT));
#else
    return nullptr;
#endif
}

} // namespace editor_test
