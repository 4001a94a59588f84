// UIState.h — states that show a UI panel, and the timed transition that cross-fades two of them.
//
// The machine reaches the UI through two small interfaces, so any UI library can take part:
//   PanelView  — a panel that can be entered (shown), left (hidden) and faded in and out by a ratio 0…1;
//   UiInput    — the UI's input switch, off while panels change (Machine::uiInput; none: not switched).
// Neither is owned here: a panel and the input switch must outlive the states and transitions naming them.
//
// A UIState is named after its panel and calls its Enter on entry and Exit on leaving. A UITransition is a
// TimerTransition that, at its start, switches UI input off and starts fading `from` out and `to` in; on
// each tick fades both by the ratio; at its end finishes both fades and switches input on again.
#pragma once

#include "fsm/Transition.h"

#include <string_view>

namespace fsm {

class PanelView {
public:
    virtual ~PanelView() = default;
    // The name a UIState takes: the panel's object's name.
    virtual std::string_view panelName() const = 0;
    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void StartFadeIn() = 0;
    virtual void FadeIn(float ratio) = 0;
    virtual void FinishFadeIn() = 0;
    virtual void StartFadeOut() = 0;
    virtual void FadeOut(float ratio) = 0;
    virtual void FinishFadeOut() = 0;
};

class UiInput {
public:
    virtual ~UiInput() = default;
    virtual void setInputEnabled(bool enabled) = 0;
};

class UITransition : public TimerTransition {
public:
    UITransition();

    PanelView* from = nullptr;
    PanelView* to = nullptr;
};

class UIState : public State {
public:
    UIState(PanelView& _panel, State* _parent = nullptr);

    PanelView* panel;

    // A UITransition to `_targetState` after `_onCheck` (none: never) lasting `_duration` seconds.
    UITransition& to(UIState& _targetState, Condition _onCheck, float _duration);
};

} // namespace fsm
