#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's Windows peers hand their pending repaints to the system only on the display's vertical
    blank. Where the system never reports one (some remote and virtual displays, Wine), every window
    would keep its first frame. While no vertical blank reaches the watched window, this flushes the
    pending repaints of all windows from a timer instead. Message thread. */
class RepaintWithoutVBlank : private juce::Timer
{
public:
    /** Ticks of the 60 Hz timer without a vertical blank before the timer takes over. */
    static constexpr int kMissedTicksBeforeTakeover = 15;

    /** `window` must outlive this object; it may get or change its peer at any time. */
    explicit RepaintWithoutVBlank (juce::Component& window);

    /** True while vertical blanks are missing and the timer drives the repaints. */
    [[nodiscard]] bool isDrivingRepaints() const noexcept;

private:
    void timerCallback() override;

    int ticksSinceVBlank = 0;
    juce::VBlankAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE (RepaintWithoutVBlank)
};
