#pragma once

#include "PluginEditor.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace editor_test
{

constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;

/** Runs the message loop long enough for posted messages and async slider updates. */
inline void pumpMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Sends real mouse input through the peer of the target's window, so the mouse sources know
    which button is down over which component. */
class Mouse
{
public:
    void press (juce::Component& target, juce::Point<int> local, bool left = true)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto position = peer->getComponent().getLocalPoint (&target, local).toFloat();
        const auto button = left ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::rightButtonModifier;

        send (*peer, position, {});
        send (*peer, position, juce::ModifierKeys (button));
        send (*peer, position, {});
    }

    void pressCentre (juce::Component& target, bool left = true)
    {
        press (target, target.getLocalBounds().getCentre(), left);
    }

    /** Left press at from, drag in steps of at most 4 pixels to to, release there. */
    void drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto toPeer = [&] (juce::Point<int> local) { return peer->getComponent().getLocalPoint (&target, local).toFloat(); };
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

        send (*peer, toPeer (from), {});
        send (*peer, toPeer (from), left);
        const int steps = std::max (1, (std::max (std::abs (to.x - from.x), std::abs (to.y - from.y)) + 3) / 4);
        for (int i = 1; i <= steps; ++i)
            send (*peer, toPeer (from + (to - from) * i / steps), left);
        send (*peer, toPeer (to), {});
    }

private:
    void send (juce::ComponentPeer& peer, juce::Point<float> position, juce::ModifierKeys mods)
    {
        // Events a second apart: no two presses count as a double click.
        time += 1000;
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::int64 time = juce::Time::currentTimeMillis();
};

/** Types text into a text editor key by key, as the keyboard would. */
inline void typeInto (juce::TextEditor& field, const juce::String& text, bool replace = true)
{
    if (replace)
        field.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    for (auto c : text)
        field.keyPressed (juce::KeyPress (static_cast<int> (c), {}, c));
}

/** Sends keys through the window's peer to whatever has the keyboard focus, as the keyboard does. */
struct Keyboard
{
    explicit Keyboard (juce::Component& window) : peer (window.getPeer()) {}

    void type (const juce::String& text)
    {
        for (auto c : text)
        {
            holdFocus();
            peer->handleKeyPress (juce::KeyPress (static_cast<int> (c), {}, c));
        }
        pumpMessages();
    }

    void press (int keyCode, juce::ModifierKeys mods = {})
    {
        holdFocus();
        peer->handleKeyPress (juce::KeyPress (keyCode, mods, 0));
        pumpMessages();
    }

    /** Wins the keyboard focus back when another program's window took it (test programs share
        the screen); true once the window holds it. */
    bool holdFocus()
    {
        for (int i = 0; i < 100 && ! peer->isFocused(); ++i)
        {
            peer->grabFocus();
            pumpMessages (10);
        }
        return peer->isFocused();
    }

    juce::ComponentPeer* peer;
};

inline void pressReturn (juce::TextEditor& field)
{
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
}

/** Children of a given type in child order. */
template <typename T>
std::vector<T*> childrenOfType (juce::Component& parent)
{
    std::vector<T*> found;
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<T*> (child))
            found.push_back (typed);
    return found;
}

/** All descendants of a given type, depth first. */
template <typename T>
void descendantsOfType (juce::Component& parent, std::vector<T*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<T*> (child))
            found.push_back (typed);
        descendantsOfType (*child, found);
    }
}

/** Top-level windows of a type currently on the desktop. */
template <typename T>
std::vector<T*> desktopWindows()
{
    std::vector<T*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* typed = dynamic_cast<T*> (desktop.getComponent (i)))
            found.push_back (typed);
    return found;
}

/** Counts rebuilds as the processor reports them to its listeners. */
struct RebuildCounter : VarnolithAudioProcessor::ProcessorListener
{
    explicit RebuildCounter (VarnolithAudioProcessor& p) : processor (p) { processor.listeners.push_back (this); }
    ~RebuildCounter() override { detach(); }

    void detach()
    {
        auto& list = processor.listeners;
        list.erase (std::remove (list.begin(), list.end(), this), list.end());
    }

    void settingReassign() override { ++before; }
    void settingReassigned() override { ++after; }

    VarnolithAudioProcessor& processor;
    int before = 0;
    int after = 0;
};

/** A prepared processor and its editor shown in a window of its own. */
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<VarnolithAudioProcessor>();
        testing_support::prepare (*processor, kSampleRate, kBlockSize);
        ASSERT_NE (processor->engine, nullptr);

        editor = std::make_unique<VarnolithAudioProcessorEditor> (*processor);
        editor->setOpaque (false);
        editor->addToDesktop (0);
        editor->setTopLeftPosition (20, 20);
        editor->setVisible (true);
        pumpMessages();
    }

    void TearDown() override
    {
        editor.reset();
        pumpMessages();
        processor.reset();
    }

    SliderManager& sliders() { return *childrenOfType<SliderManager> (*editor).front(); }
    WindowManager& windows() { return *childrenOfType<WindowManager> (*editor).front(); }

    juce::Slider& slider (int index) { return *childrenOfType<juce::Slider> (sliders())[static_cast<std::size_t> (index)]; }
    juce::TextEditor& field (int index) { return *childrenOfType<juce::TextEditor> (sliders())[static_cast<std::size_t> (index)]; }
    juce::Label& label (int index) { return *childrenOfType<juce::Label> (sliders())[static_cast<std::size_t> (index)]; }

    // Child order of the slider panel: Gain, Pitch, Formant.
    juce::Slider& gainSlider() { return slider (0); }
    juce::Slider& pitchSlider() { return slider (1); }
    juce::Slider& formantSlider() { return slider (2); }
    juce::TextEditor& gainField() { return field (0); }
    juce::TextEditor& pitchField() { return field (1); }
    juce::TextEditor& formantField() { return field (2); }
    juce::Label& pitchLabel() { return label (1); }

    juce::TextButton& button (const juce::String& text)
    {
        for (auto* b : childrenOfType<juce::TextButton> (windows()))
            if (b->getButtonText() == text)
                return *b;
        ADD_FAILURE() << "no button " << text;
        return *childrenOfType<juce::TextButton> (windows()).front();
    }

    std::unique_ptr<VarnolithAudioProcessor> processor;
    std::unique_ptr<VarnolithAudioProcessorEditor> editor;
    Mouse mouse;
};

} // namespace editor_test
