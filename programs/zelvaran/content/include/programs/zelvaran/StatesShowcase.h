// StatesShowcase.h — the state machine showcase screen ("states"): a timed splash, a menu and a settings
// panel of the framework's UI, driven by a state machine.
//
//   machine ─┬─ splash                       after splashSeconds: fades to the menu
//            ├─ menu ─┬─ idle ⇄ hint         timer transitions of hintSeconds: the hint shows on entering
//            │        │                      hint and fades out on the way back to idle
//            │        └─ (buttons) settings, splash again
//            └─ settings                     (button) back to the menu
// The panels are framework panels (qz2D::qzUIPanel) whose fade effects show, hide and fade them; the UI
// states drive them directly. Panel changes are UI transitions of fadeSeconds, which switch the UI manager
// off while they run, so no button takes presses then; the buttons raise events that the conditions take.
// Each entered state logs "states: enter <name>" and, with the debug overlay on, goes to its log; the
// overlay also shows the active states and the machine's tree.
#pragma once

#include "fsm/Event.h"
#include "fsm/FSMBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Gui.h"

#include <string>

namespace engine {
class ComponentRegistry;
class Object;
} // namespace engine

namespace qz2D {
class qzUIButton;
class qzUIPanel;
} // namespace qz2D

namespace zelvaran {

class StatesShowcase : public engine::Copyable<StatesShowcase, fsm::FSMBase> {
public:
    static constexpr std::int32_t kOpenSettings = fsm::Event::USER_FIELD;
    static constexpr std::int32_t kBack = fsm::Event::USER_FIELD + 1;
    static constexpr std::int32_t kSplash = fsm::Event::USER_FIELD + 2;

    engine::Ref<qz2D::qzUIPanel> splash, menu, settings;
    engine::Ref<qz2D::qzUIButton> toSettings, toMenu, again;
    engine::Ref<engine::Object> hint; // shown from entering the hint state until its fade back ends
    float splashSeconds = 2;
    float fadeSeconds = 0.3f;
    float hintSeconds = 1;

    // The active states from the root down, "splash" or "menu > hint"; a running transition shows as
    // "-> target": "menu > -> idle".
    const std::string& activePath() const { return path_; }

protected:
    void Start() override;
    void Update() override;
    void OnGui(engine::Gui& gui) override;

private:
    void build();
    void watch(fsm::State& s);
    void updatePath();
    void setHintAlpha(float alpha);
    fsm::EventLatch events_;
    float splashTimer_ = 0;
    float hintAlpha_ = 1; // the hint text's authored alpha
    std::string path_;
    std::string line_;
    engine::GuiStyle treeStyle_;
};

void registerStatesShowcase(engine::ComponentRegistry& registry);

} // namespace zelvaran
