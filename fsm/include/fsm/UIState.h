// UIState.h — states that show a UI panel, and the timed transition that cross-fades two of them.
//
// The machine reaches the UI through two small interfaces:
//   PanelView  — a panel that can be entered (shown), left (hidden) and faded in and out by a ratio 0…1;
//   UiInput    — the UI's input switch, off while panels change.
// The framework's own panels (qz2D::qzUIPanel) take part directly: a UIState made over one drives it
// through a view the state owns, and without Machine::uiInput the transitions switch the world's UI
// manager (qz2D::qzUIMng) off and on. Other UI (the engine's retained UI, say) implements the interfaces.
// A PanelView or UiInput given by pointer is not owned: it must outlive the states and transitions naming
// it. A qzUIPanel destroyed first is no longer driven.
//
// A UIState is named after its panel and calls its Enter on entry and Exit on leaving. A UITransition is a
// TimerTransition that, at its start, switches UI input off and starts fading `from` out and `to` in; on
// each tick fades both by the ratio; at its end finishes both fades and switches input on again.
#pragma once

#include "fsm/Transition.h"

#include <memory>
#include <string_view>

namespace qz2D {
class qzUIPanel;
}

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
    // Named after the panel's object.
    UIState(qz2D::qzUIPanel& _panel, State* _parent = nullptr);
    ~UIState() override;

    PanelView* panel;
    // The framework panel this state drives; none when it drives another PanelView.
    qz2D::qzUIPanel* uiPanel() const;

    // A UITransition to `_targetState` after `_onCheck` (none: never) lasting `_duration` seconds.
    UITransition& to(UIState& _targetState, Condition _onCheck, float _duration);

private:
    UIState(std::unique_ptr<PanelView> owned, State* parent);
    std::unique_ptr<PanelView> owned_;
};

} // namespace fsm
