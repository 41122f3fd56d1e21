#pragma once

#include "TaskSuggestionController.h"

#include <functional>
#include <memory>

// The controller's pause, driven by the test: it records what was started and fires when told.
// The state lives in a shared block so the test keeps a handle after handing the timer over.
class ManualPauseTimer final : public TaskSuggestionController::PauseTimer
{
public:
    struct State {
        std::function<void()> fire;
        int lastInterval = 0;
        int starts = 0;
        bool active = false;
    };

    explicit ManualPauseTimer(std::shared_ptr<State> state)
        : m_state(std::move(state))
    { }

    void start(int milliseconds, std::function<void()> fire) override
    {
        m_state->fire = std::move(fire);
        m_state->lastInterval = milliseconds;
        ++m_state->starts;
        m_state->active = true;
    }
    void stop() override
    {
        m_state->active = false;
        m_state->fire = nullptr;
    }

    // Lets the pause end, as 1.2 s without a keystroke would.
    static bool elapse(State& state)
    {
        if (!state.active || !state.fire)
            return false;
        state.active = false;
        auto fire = std::move(state.fire);
        fire();
        return true;
    }

private:
    std::shared_ptr<State> m_state;
};
