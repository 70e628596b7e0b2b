#include "RepaintWithoutVBlank.h"

RepaintWithoutVBlank::RepaintWithoutVBlank (juce::Component& window)
    : vblank (&window, [this] { ticksSinceVBlank = 0; })
{
    startTimerHz (60);
}

bool RepaintWithoutVBlank::isDrivingRepaints() const noexcept
{
    return ticksSinceVBlank >= kMissedTicksBeforeTakeover;
}

void RepaintWithoutVBlank::timerCallback()
{
    if (! isDrivingRepaints())
    {
        ++ticksSinceVBlank;
        return;
    }

    // A flush may dispatch messages that close a window: look each peer up again by index.
    for (auto i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i))
            peer->performAnyPendingRepaintsNow();
}
