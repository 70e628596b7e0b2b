#pragma once

#include <cstdint>
#include <vector>

/** The banner's six states and the listeners told of every change; message thread. */
class StateManager
{
public:
    enum class State : int
    {
        Hidden = 0,    // nothing posted yet
        Opening = 1,   // the face slides in and cross-fades to the new text
        Open = 2,      // the face shows the newest entry
        Closing = 3,   // the face slides up out of the banner
        Minimized = 4, // only the open button strip shows
        Reopening = 5  // the face slides back down, cross-fading like Opening
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stateChanged (State oldState, State newState) = 0;
    };

    [[nodiscard]] State getState() const noexcept { return state; }

    /** Stores a new state and tells the listeners in order; nothing when it is the same. */
    void setState (State newState);

    /** Enters newState and tells the listeners even when it already is the state (restarts it). */
    void restartState (State newState);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    State state = State::Hidden;
    std::vector<Listener*> stateListeners;
};

/** Counts the frames of the current state and holds the banner's frame lengths; message thread. */
class TransitionTimer : public StateManager::Listener
{
public:
    explicit TransitionTimer (StateManager& manager);
    ~TransitionTimer() override;

    void stateChanged (StateManager::State oldState, StateManager::State newState) override;

    /** Counts one frame and moves to the next state when the current one has run its length. */
    void advanceFrame();

    StateManager& stateManager;
    std::uint64_t frameCount = 0;
    std::uint64_t minOpenFrames = 600;
    std::uint64_t openingFrames = 45; // Opening and Reopening; also the slide and colour fades
    std::uint64_t openFrames = 600;   // the face raises it for a text that scrolls
    std::uint64_t closingFrames = 45;
    bool autoMinimize = false; // of the entry on the face
    bool hovered = false;      // the mouse is over the open face: the countdown stands still
};
