#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace chooser_test
{

inline void pumpMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Pumps messages until the condition holds, for at most timeoutMs; true when it held. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pumpMessages (10);
    }

    return true;
}

/** The first descendant of the given type that matches, depth first. */
template <typename T>
T* findDescendant (juce::Component& parent, const std::function<bool (T&)>& matches = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<T*> (child); typed != nullptr && (! matches || matches (*typed)))
            return typed;

        if (auto* found = findDescendant<T> (*child, matches))
            return found;
    }

    return nullptr;
}

/** The visible top-level window of the given type and title. */
template <typename T>
T* findWindow (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<T*> (desktop.getComponent (i)); window != nullptr && window->isVisible() && window->getName() == title)
            return window;

    return nullptr;
}

/** Real input through a window's peer: presses where the mouse is, keys to whatever holds the
    keyboard focus. Nothing is dispatched between events, so a caller can send a burst as a quick
    user does, and pump afterwards. */
class PeerInput
{
public:
    explicit PeerInput (juce::Component& window) : peer (window.getPeer()) {}

    /** Wins the keyboard focus back when another program's window took it (test programs share
        the screen); true once the window holds it. */
    bool holdFocus()
    {
        const auto held = [this] { return peer->isFocused() && peer->getComponent().hasKeyboardFocus (true); };

        for (int i = 0; i < 100 && ! held(); ++i)
        {
            peer->grabFocus();
            pumpMessages (10);
        }

        return held();
    }

    void click (juce::Component& target, juce::Point<int> local)
    {
        const auto position = peer->getComponent().getLocalPoint (&target, local).toFloat();
        send (position, {});
        send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send (position, {});
    }

    void clickCentre (juce::Component& target) { click (target, target.getLocalBounds().getCentre()); }

    /** Clicks the target until the given component (the target or one around it) keeps the
        keyboard focus; false when it never does. Without a window manager the window system may
        tell JUCE late that a new window has the focus, and JUCE then gives the focus to the
        window itself, away from what a click had given it: the user would click again. */
    bool clickToFocus (juce::Component& target, juce::Component& focusTaker)
    {
        for (int i = 0; i < 3; ++i)
        {
            clickCentre (target);
            pumpMessages (50);

            if (focusTaker.hasKeyboardFocus (true))
                return true;
        }

        return false;
    }

    /** Clicks into a text box and types over what it holds, again when the focus was taken
        from the box meanwhile (see clickToFocus); true once the box kept the focus throughout. */
    bool clickAndType (juce::TextEditor& box, const juce::String& text)
    {
        for (int i = 0; i < 3; ++i)
        {
            clickCentre (box);
            typeOver (text);
            pumpMessages (50);

            if (box.hasKeyboardFocus (false) && box.getText() == text)
                return true;
        }

        return false;
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress (static_cast<int> (c), {}, c));
    }

    void press (int keyCode, juce::ModifierKeys mods = {}) { peer->handleKeyPress (juce::KeyPress (keyCode, mods, 0)); }

    /** Selects what the focused text box holds and types over it. */
    void typeOver (const juce::String& text)
    {
        press ('a', juce::ModifierKeys::commandModifier);
        type (text);
    }

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods)
    {
        // Events a second apart: no two presses count as a double click.
        time += 1000;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::ComponentPeer* peer;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace chooser_test
