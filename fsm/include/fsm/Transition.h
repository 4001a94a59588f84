// Transition.h — a change from a source state to a target, fired by a polled condition and finished when
// its progress callback says so, which lets a change take time.
//
// Owned by its source state (State::Add). Defaults: onCheck never fires, onTransition finishes at once,
// onStart and onEnd do nothing. A TimerTransition finishes once `duration` seconds of the engine's frame
// time have passed, reporting the ratio to onTick on each test.
#pragma once

#include "fsm/State.h"

namespace fsm {

class Transition {
public:
    Transition() = default;
    virtual ~Transition() = default;
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    State* source = nullptr;
    State* target = nullptr; // none: back into the source
    State::Condition onCheck;
    engine::Event<> onStart;
    State::Progress onTransition;
    engine::Event<> onEnd;

    // The source's machine; none without a source.
    Machine* machine() const;

    // What a tick calls: the condition (false when none) and the progress (true when none).
    bool check() const { return onCheck && onCheck(); }
    bool progress() const { return !onTransition || onTransition(); }
};

class TimerTransition : public Transition {
public:
    TimerTransition();

    float duration = 1;          // seconds
    engine::Event<float> onTick; // the progress ratio, timer ÷ duration

    float elapsed() const { return timer; }

private:
    float timer = 0;
};

} // namespace fsm
