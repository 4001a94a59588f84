/*
 * Drives UI panels from state machine events: entering or leaving a state calls its panel's Enter
 * or Exit, and a transition between two such states fades the old panel out while the new one
 * fades in. All calls go through PanelView, so a state can use a caller's view or own a wrapper
 * around a framework panel. Input is switched off when a transition starts and on again when it
 * ends.
 */
#include "fsm/UIState.h"

#include "framework/ui/qzUIMng.h"
#include "framework/ui/qzUIPanel.h"
#include "fsm/Machine.h"
#include "platform/engine/Object.h"

namespace fsm {

namespace {

// A framework panel as a PanelView; does nothing once the panel is gone.
class UiPanelView final : public PanelView {
public:
    // The name is copied so that panelName() still has text once the panel is gone.
    explicit UiPanelView(qz2D::qzUIPanel& panel) : panel_(panel), name_(panel.object().name()) {}

    qz2D::qzUIPanel* get() const { return panel_.get(); }
    std::string_view panelName() const override { return name_; }
    void Enter() override { call(&qz2D::qzUIPanel::Enter); }
    void Exit() override { call(&qz2D::qzUIPanel::Exit); }
    void StartFadeIn() override { call(&qz2D::qzUIPanel::StartFadeIn); }
    void FadeIn(float ratio) override { call(&qz2D::qzUIPanel::FadeIn, ratio); }
    void FinishFadeIn() override { call(&qz2D::qzUIPanel::FinishFadeIn); }
    void StartFadeOut() override { call(&qz2D::qzUIPanel::StartFadeOut); }
    void FadeOut(float ratio) override { call(&qz2D::qzUIPanel::FadeOut, ratio); }
    void FinishFadeOut() override { call(&qz2D::qzUIPanel::FinishFadeOut); }

private:
    template <class... A> void call(void (qz2D::qzUIPanel::*op)(A...), A... args) {
        if (qz2D::qzUIPanel* p = panel_.get())
            (p->*op)(args...);
    }
    engine::Ref<qz2D::qzUIPanel> panel_;
    std::string name_;
};

} // namespace

UITransition::UITransition() {
    // The machine's own uiInput takes precedence; the global manager is only the fallback.
    auto input = [this](bool on) {
        Machine* m = machine();
        if (m && m->uiInput)
            m->uiInput->setInputEnabled(on);
        else if (qz2D::qzUIMng* mng = qz2D::qzUIMng::inst())
            mng->setEnabled(on);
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

UIState::UIState(qz2D::qzUIPanel& _panel, State* _parent)
    : UIState(std::make_unique<UiPanelView>(_panel), _parent) {}

// The delegated constructor stores the address of *owned, which stays valid afterwards because
// moving the unique_ptr does not move the view.
UIState::UIState(std::unique_ptr<PanelView> owned, State* parent) : UIState(*owned, parent) {
    owned_ = std::move(owned);
}

UIState::~UIState() = default;

// Null for a state built on a caller's PanelView, where owned_ is empty, and once the wrapped
// panel is gone.
qz2D::qzUIPanel* UIState::uiPanel() const {
    auto* view = dynamic_cast<UiPanelView*>(owned_.get());
    return view ? view->get() : nullptr;
}

// The transition keeps raw view pointers, so both views must outlive its use.
UITransition& UIState::to(UIState& _targetState, Condition _onCheck, float _duration) {
    UITransition& t = Add<UITransition>(&_targetState, std::move(_onCheck));
    t.duration = _duration;
    t.from = panel;
    t.to = _targetState.panel;
    return t;
}

} // namespace fsm
