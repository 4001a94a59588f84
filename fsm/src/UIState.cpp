#include "fsm/UIState.h"

#include "fsm/Machine.h"

namespace fsm {

UITransition::UITransition() {
    auto input = [this](bool on) {
        if (Machine* m = machine(); m && m->uiInput)
            m->uiInput->setInputEnabled(on);
    };
    onStart.add([this, input] {
        input(false);
        if (from)
            from->StartFadeOut();
        if (to)
            to->StartFadeIn();
    });
    onEnd.add([this, input] {
        input(true);
        if (from)
            from->FinishFadeOut();
        if (to)
            to->FinishFadeIn();
    });
    onTick.add([this](float ratio) {
        if (from)
            from->FadeOut(ratio);
        if (to)
            to->FadeIn(ratio);
    });
}

UIState::UIState(PanelView& _panel, State* _parent)
    : State(std::string(_panel.panelName()), _parent), panel(&_panel) {
    onEnter.add([this](State&, State&) { panel->Enter(); });
    onExit.add([this](State&, State&) { panel->Exit(); });
}

UITransition& UIState::to(UIState& _targetState, Condition _onCheck, float _duration) {
    UITransition& t = Add<UITransition>(&_targetState, std::move(_onCheck));
    t.duration = _duration;
    t.from = panel;
    t.to = _targetState.panel;
    return t;
}

} // namespace fsm
