#include "RepaintWithoutVBlank.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class PaintCounter final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::black);
    }

    int paints = 0;
};

bool runUntil (const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}
} // namespace

TEST (RepaintWithoutVBlank, TakesOverWhileNoVBlankArrivesAndHandsBackWhenOneDoes)
{
    PaintCounter window;
    window.setSize (200, 100);

    // Off the desktop the window has no peer, so no vertical blank can reach it.
    RepaintWithoutVBlank fallback (window);
    EXPECT_FALSE (fallback.isDrivingRepaints()) << "not before the timer has seen blanks missing";
    EXPECT_TRUE (runUntil ([&] { return fallback.isDrivingRepaints(); }));

#if JUCE_LINUX
    // The Linux peer's vertical blank comes from a timer, so a real window always has one.
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    EXPECT_TRUE (runUntil ([&] { return ! fallback.isDrivingRepaints(); }));
#endif
}

TEST (RepaintWithoutVBlank, ARepaintReachesARealWindowsScreen)
{
    PaintCounter window;
    window.setSize (200, 100);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    RepaintWithoutVBlank fallback (window);

    ASSERT_TRUE (runUntil ([&] { return window.paints > 0; })) << "the first frame";

    // Where the system reports no vertical blank (Wine), only the fallback brings this about.
    for (auto frame = 1; frame <= 3; ++frame)
    {
        const auto before = window.paints;
        window.repaint();
        EXPECT_TRUE (runUntil ([&] { return window.paints > before; })) << "frame " << frame;
    }
}
