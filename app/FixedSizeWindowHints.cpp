// Gives the X11 declarations to this file; other systems ignore it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "FixedSizeWindowHints.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
// WM_NORMAL_HINTS as stored on the server: flags, x, y, width, height, then minimum width and
// height and maximum width and height, as 32-bit items.
enum SizeHintItem
{
    flagsItem = 0,
    minWidthItem = 5,
    minHeightItem,
    maxWidthItem,
    maxHeightItem,
    itemsUpToMaxSize
};

bool hasFixedSizeHint (::Display* display, ::Window window, juce::Rectangle<int> bounds)
{
    juce::XWindowSystemUtilities::GetXProperty property (display, window, XA_WM_NORMAL_HINTS, 0, itemsUpToMaxSize,
                                                         false, XA_WM_SIZE_HINTS);

    if (! property.success || property.actualFormat != 32 || property.numItems < itemsUpToMaxSize)
        return false;

    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const long*> (property.data);
    return (items[flagsItem] & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize)
           && items[minWidthItem] == bounds.getWidth() && items[maxWidthItem] == bounds.getWidth()
           && items[minHeightItem] == bounds.getHeight() && items[maxHeightItem] == bounds.getHeight();
}
} // namespace
#endif

FixedSizeWindowHints::FixedSizeWindowHints()
{
#if JUCE_LINUX || JUCE_BSD
    startTimerHz (kCheckHz);
#endif
}

FixedSizeWindowHints::~FixedSizeWindowHints()
{
    stopTimer();
}

void FixedSizeWindowHints::timerCallback()
{
    renew();
}

void FixedSizeWindowHints::renew()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);

        if ((peer->getStyleFlags() & juce::ComponentPeer::windowIsResizable) != 0 || ! peer->getComponent().isVisible())
            continue;

        const auto window = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));

        if (! hasFixedSizeHint (windowSystem->getDisplay(), window, peer->getBounds()))
            windowSystem->updateConstraints (window);
    }
#endif
}
