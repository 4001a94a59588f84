// StatesShowcase.cpp — the state machine showcase's machine over the framework's panels.
#include "programs/zelvaran/StatesShowcase.h"

#include "framework/render/qzSpriteBase.h"
#include "framework/render/qzSpriteColorController.h"
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIPanel.h"
#include "framework/util/qzDebugHelper.h"
#include "fsm/Machine.h"
#include "fsm/Transition.h"
#include "fsm/UIState.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace zelvaran {

namespace {
// Where the machine's tree is drawn with the overlay on: the lower right corner, GUI units.
constexpr float kTreeWidth = 180, kTreeHeight = 170, kTreeMargin = 6;

// Passes null through, so callers can hand in an unset hint and test one result.
qz2D::qzSpriteBase* hintSprite(engine::Object* hint) {
    return hint ? hint->getComponent<qz2D::qzSpriteBase>() : nullptr;
}
} // namespace

void StatesShowcase::setHintAlpha(float alpha) {
    engine::Object* h = hint.get();
    if (!h)
        return;
    if (h->activeSelf() != (alpha > 0))
        h->setActive(alpha > 0);
    if (qz2D::qzSpriteBase* text = hintSprite(h)) {
        engine::Color c = text->color();
        c.a = hintAlpha_ * std::clamp(alpha, 0.0f, 1.0f);
        text->color(c);
    }
}

// Hooks the state's enter event. The name comes from the entered state passed to the handler, and
// line_ is reused as the text buffer.
void StatesShowcase::watch(fsm::State& s) {
    s.onEnter.add([this](fsm::State&, fsm::State& to) {
        line_ = "states: enter ";
        line_ += to.name;
        qz2D::qzDebugHelper::ScreenLog(line_);
    });
}

// Needs the three panels set, since it dereferences them; Start checks that first. Init has to
// precede the rest because the states are created in stateMachine.
void StatesShowcase::build() {
    Init();
    fsm::Machine& m = *stateMachine;
    fsm::UIState& splashState = m.createState<fsm::UIState>(*splash, &m);
    fsm::UIState& menuState = m.createState<fsm::UIState>(*menu, &m);
    fsm::UIState& settingsState = m.createState<fsm::UIState>(*settings, &m);
    // These two take the menu state as parent, so they cycle inside the menu while the outer
    // machine stays on it.
    fsm::State& idle = m.createState<fsm::State>("idle", &menuState);
    fsm::State& hintState = m.createState<fsm::State>("hint", &menuState);
    // The casts give the braced list a single element type, which the loop needs.
    for (fsm::State* s : {static_cast<fsm::State*>(&splashState), static_cast<fsm::State*>(&menuState),
                          static_cast<fsm::State*>(&settingsState), &idle, &hintState})
        watch(*s);

    // Resetting on entry gives a splash reached again through its button the full splashSeconds;
    // the timer advances in the state's own action.
    splashState.onEnter.add([this](fsm::State&, fsm::State&) { splashTimer_ = 0; });
    splashState.onAction.add([this](fsm::State&) { splashTimer_ += world().time().deltaTime; });
    splashState.to(
        menuState, [this] { return splashTimer_ >= splashSeconds; }, fadeSeconds);
    menuState.to(settingsState, events_.when(kOpenSettings), fadeSeconds);
    menuState.to(splashState, events_.when(kSplash), fadeSeconds);
    settingsState.to(menuState, events_.when(kBack), fadeSeconds);

    const auto always = [] { return true; };
    // The condition is constantly true, so the duration alone decides when idle gives way to the
    // hint.
    idle.Add<fsm::TimerTransition>(&hintState, always).duration = hintSeconds;
    fsm::TimerTransition& fade = hintState.Add<fsm::TimerTransition>(&idle, always);
    fade.duration = hintSeconds;
    // The way back doubles as the fade: a ratio of 0.25 leaves the hint at 0.75 of its alpha. The
    // min keeps a last tick past the end from going below zero.
    fade.onTick.add([this](float ratio) { setHintAlpha(1 - std::min(ratio, 1.0f)); });
    // Entering sets the end values outright, so a fade that was cut short or stopped just before
    // its end leaves no trace.
    hintState.onEnter.add([this](fsm::State&, fsm::State&) { setHintAlpha(1); });
    idle.onEnter.add([this](fsm::State&, fsm::State&) { setHintAlpha(0); });
}

void StatesShowcase::Start() {
    // Without all three panels no machine is built here; updatePath and OnGui test stateMachine
    // for that case.
    if (!splash || !menu || !settings) {
        engine::log::error("states: the splash, menu and settings panels are needed", &object());
        return;
    }
    // The buttons only raise events; the machine's conditions take them.
    auto raise = [this](engine::Ref<qz2D::qzUIButton>& button, std::int32_t id) {
        if (qz2D::qzUIButton* b = button.get())
            b->AddEventListener("onClick",
                                qz2D::qzUIEventFunc([this, id](qz2D::qzUIEvent&) { events_.post({id}); }));
    };
    raise(toSettings, kOpenSettings);
    raise(toMenu, kBack);
    raise(again, kSplash);
    // The authored alpha must be read before the first setHintAlpha call, which overwrites the
    // sprite's colour with a scaled one.
    if (qz2D::qzSpriteBase* text = hintSprite(hint.get()))
        hintAlpha_ = text->color().a;

    // Each panel's colours are its sprites' as authored, the hint's aside (it fades on its own); a fade in
    // ends at them exactly.
    for (qz2D::qzUIPanel* p : {splash.get(), menu.get(), settings.get()}) {
        auto* colors = p->object().getComponent<qz2D::qzSpriteColorController>();
        if (!colors)
            continue;
        // All children are registered first and the hint is then taken out; otherwise the panel's
        // fade and the hint's own fade would both write its colour.
        colors->RegisterAllChildren();
        if (qz2D::qzSpriteBase* text = hintSprite(hint.get()))
            colors->UnregisterColor(*text);
        p->AddEventListener("onFinishFadeIn", qz2D::qzUIEventFunc([colors](qz2D::qzUIEvent&) {
                                colors->color(engine::Color::white());
                            }));
    }
    build();
    // The menu, the settings and the hint are put out of sight before the machine starts, so its
    // first state begins from a known picture.
    for (qz2D::qzUIPanel* p : {menu.get(), settings.get()})
        p->object().setActive(false);
    setHintAlpha(0);
    StartFSM();
    updatePath();
}

// Walks from the root through the first active state of each level. A running transition is
// written before the level's active state: with the menu active and its inner level returning to
// idle, the root adds "menu", then the menu adds " > -> idle".
void StatesShowcase::updatePath() {
    path_.clear();
    if (!stateMachine)
        return;
    const fsm::State* s = stateMachine.get();
    for (;;) {
        if (s->inTransition && s->currentTransition) {
            const fsm::Transition& t = *s->currentTransition;
            path_ += path_.empty() ? "-> " : " > -> ";
            // A transition without a target is shown under its source's name.
            path_ += (t.target ? t.target : t.source)->name;
        }
        if (s->currentStates.empty())
            break;
        s = s->currentStates.front();
        if (!path_.empty())
            path_ += " > ";
        path_ += s->name;
    }
}

// The machine ticks first, so the path shows this frame's result. line_ is filled after the tick
// because the enter handlers write to the same buffer.
void StatesShowcase::Update() {
    Tick();
    updatePath();
    line_ = "states: ";
    line_ += path_;
    qz2D::qzDebugHelper::ScreenPrint(line_);
}

void StatesShowcase::OnGui(engine::Gui& gui) {
    // The tree needs both a machine and a live debug helper, whose presence marks the overlay as
    // on.
    if (!stateMachine || !qz2D::qzDebugHelper::instance())
        return;
    const engine::Vec2 screen = gui.frame().screenSize;
    // On a 480 x 320 GUI screen the area starts at 294, 144 and ends 6 units short of the right
    // and bottom edges.
    gui.beginArea(
        {screen.x - kTreeWidth - kTreeMargin, screen.y - kTreeHeight - kTreeMargin, kTreeWidth, kTreeHeight});
    stateMachine->ShowDebugGUI(gui, "states", treeStyle_);
    gui.endArea();
}

void registerStatesShowcase(engine::ComponentRegistry& registry) {
    registry.add<StatesShowcase>("StatesShowcase")
        .reference("splash", &StatesShowcase::splash)
        .reference("menu", &StatesShowcase::menu)
        .reference("settings", &StatesShowcase::settings)
        .reference("toSettings", &StatesShowcase::toSettings)
        .reference("toMenu", &StatesShowcase::toMenu)
        .reference("again", &StatesShowcase::again)
        .reference("hint", &StatesShowcase::hint)
        .field("splashSeconds", &StatesShowcase::splashSeconds)
        .field("fadeSeconds", &StatesShowcase::fadeSeconds)
        .field("hintSeconds", &StatesShowcase::hintSeconds);
}

} // namespace zelvaran
