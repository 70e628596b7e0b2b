/*
 * Moves the banner through its timed states by counting frames. The timer listens to the same
 * manager it drives, so a change made by it or by other code resets its count. Hidden and
 * Minimized have no timed exit; a setState or restartState call must end them.
 */
#include "NotificationStateManager.h"

#include <algorithm>

void StateManager::setState (State newState)
{
    if (newState != state)
        restartState (newState);
}

void StateManager::restartState (State newState)
{
    const auto oldState = state;
    // Stored before the listeners are told, so one that calls getState already sees the new state.
    state = newState;

    // A copy: a listener may not add or remove listeners while they are told.
    const auto listeners = stateListeners;

    for (auto* listener : listeners)
        listener->stateChanged (oldState, newState);
}

void StateManager::addListener (Listener* listener)
{
    stateListeners.push_back (listener);
}

void StateManager::removeListener (Listener* listener)
{
    const auto it = std::find (stateListeners.begin(), stateListeners.end(), listener);

    if (it != stateListeners.end())
        stateListeners.erase (it);
}

TransitionTimer::TransitionTimer (StateManager& manager)
    : stateManager (manager)
{
    // The manager keeps a plain pointer to this timer and must outlive it, as the destructor calls
    // it again.
    stateManager.addListener (this);
}

TransitionTimer::~TransitionTimer()
{
    stateManager.removeListener (this);
}

void TransitionTimer::stateChanged (StateManager::State, StateManager::State)
{
    frameCount = 0;
}

void TransitionTimer::advanceFrame()
{
    using State = StateManager::State;
    const auto state = stateManager.getState();

    if (state == State::Open && ! autoMinimize && ! hovered)
        return;

    // Under the mouse the open face's countdown stands still.
    if (! hovered)
        ++frameCount;

    switch (state)
    {
        case State::Opening:
        case State::Reopening:
            // From a count of 0, the 45th call opens the face; setState zeroes frameCount through
            // stateChanged before it returns.
            if (frameCount >= openingFrames)
                stateManager.setState (State::Open);
            break;

        case State::Open:
            if (autoMinimize && frameCount >= openFrames)
                stateManager.setState (State::Closing);
            break;

        case State::Closing:
            if (frameCount >= closingFrames)
                stateManager.setState (State::Minimized);
            break;

        case State::Hidden:
        case State::Minimized:
            break;
    }
}
