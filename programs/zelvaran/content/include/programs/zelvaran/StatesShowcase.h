// StatesShowcase.h — the state machine showcase screen ("states"): a timed splash, a menu and a settings
// panel of the engine's retained UI, driven by a state machine.
//
//   machine ─┬─ splash                       after splashSeconds: fades to the menu
//            ├─ menu ─┬─ idle ⇄ hint         timer transitions of hintSeconds: the hint shows on entering
//            │        │                      hint and fades out on the way back to idle
//            │        └─ (buttons) settings, splash again
//            └─ settings                     (button) back to the menu
// Panel changes are UI transitions of fadeSeconds; the buttons raise events that their conditions take,
// and no button takes presses while panels change. Each entered state logs "states: enter <name>" and, with
// the debug overlay on, goes to its log; the overlay also shows the active states and the machine's tree.
//
// The texts draw with the framework's text renderer over `font`, installed on the canvas while the
// showcase lives.
//
// PanelFade is the panel side: it shows and hides its object and fades the alpha of every retained-UI panel
// and text under it, each from its own authored alpha.
#pragma once

#include "fsm/Event.h"
#include "fsm/FSMBase.h"
#include "fsm/UIState.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Gui.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
class Object;
class UiButton;
class UiCanvas;
class UiPanel;
class UiText;
} // namespace engine

namespace qz2D {
class qzBitmapFont;
class qzUiTextRenderer;
} // namespace qz2D

namespace zelvaran {

class PanelFade : public engine::Copyable<PanelFade>, public fsm::PanelView {
public:
    std::string_view panelName() const override;
    void Enter() override;
    void Exit() override;
    void StartFadeIn() override;
    void FadeIn(float ratio) override;
    void FinishFadeIn() override;
    void StartFadeOut() override;
    void FadeOut(float ratio) override;
    void FinishFadeOut() override;

    // The alpha every part shows now, as a fraction of its authored alpha.
    float alpha() const { return alpha_; }

protected:
    void OnCreate() override;

private:
    void show(bool shown, float alpha);
    struct Part {
        engine::Ref<engine::UiPanel> panel;
        engine::Ref<engine::UiText> text;
        float alpha = 1; // as authored
    };
    std::vector<Part> parts_;
    float alpha_ = 1;
};

class StatesShowcase : public engine::Copyable<StatesShowcase, fsm::FSMBase>, public fsm::UiInput {
public:
    static constexpr std::int32_t kOpenSettings = fsm::Event::USER_FIELD;
    static constexpr std::int32_t kBack = fsm::Event::USER_FIELD + 1;
    static constexpr std::int32_t kSplash = fsm::Event::USER_FIELD + 2;

    engine::Ref<engine::UiCanvas> canvas; // scaled so the 320 x 480 design fits the window
    engine::Ref<PanelFade> splash, menu, settings;
    engine::Ref<engine::UiButton> toSettings, toMenu, again;
    engine::Ref<engine::Object> hint; // shown from entering the hint state until its fade back ends
    engine::Ref<qz2D::qzBitmapFont> font;
    float splashSeconds = 2;
    float fadeSeconds = 0.3f;
    float hintSeconds = 1;

    void setInputEnabled(bool enabled) override;
    // The active states from the root down, "splash" or "menu > hint"; a running transition shows as
    // "-> target": "menu > -> idle".
    const std::string& activePath() const { return path_; }

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnGui(engine::Gui& gui) override;
    void OnDestroy() override;

private:
    void build();
    void watch(fsm::State& s);
    void updatePath();
    // The canvas's text renderer, made by each showcase for itself (a copy starts without one).
    struct OwnedRenderer {
        std::unique_ptr<qz2D::qzUiTextRenderer> renderer;
        OwnedRenderer();
        OwnedRenderer(const OwnedRenderer&);
        OwnedRenderer& operator=(const OwnedRenderer&) { return *this; }
        ~OwnedRenderer();
    };
    void setHintAlpha(float alpha);
    OwnedRenderer text_;
    fsm::EventLatch events_;
    float splashTimer_ = 0;
    std::string path_;
    std::string line_;
    engine::GuiStyle treeStyle_;
};

void registerStatesShowcase(engine::ComponentRegistry& registry);

} // namespace zelvaran
