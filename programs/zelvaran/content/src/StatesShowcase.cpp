// StatesShowcase.cpp — the state machine showcase's machine and its retained-UI panels.
#include "programs/zelvaran/StatesShowcase.h"

#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzUiTextRenderer.h"
#include "framework/util/qzDebugHelper.h"
#include "fsm/Machine.h"
#include "fsm/Transition.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiText.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace zelvaran {

namespace {
// Where the machine's tree is drawn with the overlay on: the lower right corner, GUI units.
constexpr float kTreeWidth = 180, kTreeHeight = 170, kTreeMargin = 6;
constexpr float kDesignWidth = 320, kDesignHeight = 480;
} // namespace

// ---------------------------------------------------------------- PanelFade

void PanelFade::OnCreate() {
    parts_.clear();
    for (engine::UiPanel* p : object().getComponentsInChildren<engine::UiPanel>(true))
        parts_.push_back({p, nullptr, p->color.a});
    for (engine::UiText* t : object().getComponentsInChildren<engine::UiText>(true))
        parts_.push_back({nullptr, t, t->color.a});
}

std::string_view PanelFade::panelName() const {
    return object().name();
}

void PanelFade::show(bool shown, float alpha) {
    alpha_ = alpha;
    for (Part& p : parts_) {
        if (engine::UiPanel* panel = p.panel.get())
            panel->color.a = p.alpha * alpha;
        if (engine::UiText* text = p.text.get())
            text->color.a = p.alpha * alpha;
    }
    if (object().activeSelf() != shown)
        object().setActive(shown);
}

void PanelFade::Enter() {
    show(true, 1);
}
void PanelFade::Exit() {
    show(false, 1);
}
void PanelFade::StartFadeIn() {
    show(true, 0);
}
void PanelFade::FadeIn(float ratio) {
    show(true, std::min(ratio, 1.0f));
}
void PanelFade::FinishFadeIn() {
    show(true, 1);
}
void PanelFade::StartFadeOut() {
    show(true, 1);
}
void PanelFade::FadeOut(float ratio) {
    show(true, 1 - std::min(ratio, 1.0f));
}
void PanelFade::FinishFadeOut() {
    show(false, 1);
}

// ---------------------------------------------------------------- StatesShowcase

StatesShowcase::OwnedRenderer::OwnedRenderer() = default;
StatesShowcase::OwnedRenderer::OwnedRenderer(const OwnedRenderer&) {}
StatesShowcase::OwnedRenderer::~OwnedRenderer() = default;

void StatesShowcase::OnCreate() {
    if (engine::UiCanvas* c = canvas.get(); c && !c->textRenderer) {
        text_.renderer = std::make_unique<qz2D::qzUiTextRenderer>();
        text_.renderer->defaultFont().bitmapFont(font.get());
        c->textRenderer = text_.renderer.get();
    }
    // The buttons only raise events; the machine's conditions take them.
    auto raise = [this](engine::Ref<engine::UiButton>& button, std::int32_t id) {
        if (engine::UiButton* b = button.get())
            b->onClick.add([this, id](engine::Object&) { events_.post({id}); });
    };
    raise(toSettings, kOpenSettings);
    raise(toMenu, kBack);
    raise(again, kSplash);
}

void StatesShowcase::OnDestroy() {
    if (engine::UiCanvas* c = canvas.get(); c && text_.renderer && c->textRenderer == text_.renderer.get())
        c->textRenderer = nullptr;
}

void StatesShowcase::setHintAlpha(float alpha) {
    engine::Object* h = hint.get();
    if (!h)
        return;
    if (h->activeSelf() != (alpha > 0))
        h->setActive(alpha > 0);
    if (engine::UiText* t = h->getComponent<engine::UiText>())
        t->color.a = alpha;
}

void StatesShowcase::setInputEnabled(bool enabled) {
    for (engine::Ref<engine::UiButton>* b : {&toSettings, &toMenu, &again})
        if (engine::UiButton* button = b->get())
            button->setEnabled(enabled);
}

void StatesShowcase::watch(fsm::State& s) {
    s.onEnter.add([this](fsm::State&, fsm::State& to) {
        line_ = "states: enter ";
        line_ += to.name;
        qz2D::qzDebugHelper::ScreenLog(line_);
    });
}

void StatesShowcase::build() {
    Init();
    fsm::Machine& m = *stateMachine;
    m.uiInput = this;
    fsm::UIState& splashState = m.createState<fsm::UIState>(*splash, &m);
    fsm::UIState& menuState = m.createState<fsm::UIState>(*menu, &m);
    fsm::UIState& settingsState = m.createState<fsm::UIState>(*settings, &m);
    fsm::State& idle = m.createState<fsm::State>("idle", &menuState);
    fsm::State& hintState = m.createState<fsm::State>("hint", &menuState);
    for (fsm::State* s : {static_cast<fsm::State*>(&splashState), static_cast<fsm::State*>(&menuState),
                          static_cast<fsm::State*>(&settingsState), &idle, &hintState})
        watch(*s);

    splashState.onEnter.add([this](fsm::State&, fsm::State&) { splashTimer_ = 0; });
    splashState.onAction.add([this](fsm::State&) { splashTimer_ += world().time().deltaTime; });
    splashState.to(
        menuState, [this] { return splashTimer_ >= splashSeconds; }, fadeSeconds);
    menuState.to(settingsState, events_.when(kOpenSettings), fadeSeconds);
    menuState.to(splashState, events_.when(kSplash), fadeSeconds);
    settingsState.to(menuState, events_.when(kBack), fadeSeconds);

    const auto always = [] { return true; };
    idle.Add<fsm::TimerTransition>(&hintState, always).duration = hintSeconds;
    fsm::TimerTransition& fade = hintState.Add<fsm::TimerTransition>(&idle, always);
    fade.duration = hintSeconds;
    fade.onTick.add([this](float ratio) { setHintAlpha(1 - std::min(ratio, 1.0f)); });
    hintState.onEnter.add([this](fsm::State&, fsm::State&) { setHintAlpha(1); });
    idle.onEnter.add([this](fsm::State&, fsm::State&) { setHintAlpha(0); });
}

void StatesShowcase::Start() {
    if (!splash || !menu || !settings) {
        engine::log::error("states: the splash, menu and settings panels are needed", &object());
        return;
    }
    build();
    for (PanelFade* p : {menu.get(), settings.get()})
        p->Exit();
    setHintAlpha(0);
    StartFSM();
    updatePath();
}

void StatesShowcase::updatePath() {
    path_.clear();
    if (!stateMachine)
        return;
    const fsm::State* s = stateMachine.get();
    for (;;) {
        if (s->inTransition && s->currentTransition) {
            const fsm::Transition& t = *s->currentTransition;
            path_ += path_.empty() ? "-> " : " > -> ";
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

void StatesShowcase::Update() {
    if (engine::UiCanvas* c = canvas.get()) {
        const engine::Vec2 screen = world().screenSize();
        c->scaleFactor = std::max(0.01f, std::min(screen.x / kDesignWidth, screen.y / kDesignHeight));
    }
    Tick();
    updatePath();
    line_ = "states: ";
    line_ += path_;
    qz2D::qzDebugHelper::ScreenPrint(line_);
}

void StatesShowcase::OnGui(engine::Gui& gui) {
    if (!stateMachine || !qz2D::qzDebugHelper::instance())
        return;
    const engine::Vec2 screen = gui.frame().screenSize;
    gui.beginArea(
        {screen.x - kTreeWidth - kTreeMargin, screen.y - kTreeHeight - kTreeMargin, kTreeWidth, kTreeHeight});
    stateMachine->ShowDebugGUI(gui, "states", treeStyle_);
    gui.endArea();
}

void registerStatesShowcase(engine::ComponentRegistry& registry) {
    registry.add<PanelFade>("PanelFade");
    registry.add<StatesShowcase>("StatesShowcase")
        .reference("canvas", &StatesShowcase::canvas)
        .reference("splash", &StatesShowcase::splash)
        .reference("menu", &StatesShowcase::menu)
        .reference("settings", &StatesShowcase::settings)
        .reference("toSettings", &StatesShowcase::toSettings)
        .reference("toMenu", &StatesShowcase::toMenu)
        .reference("again", &StatesShowcase::again)
        .reference("hint", &StatesShowcase::hint)
        .resource("font", &StatesShowcase::font)
        .field("splashSeconds", &StatesShowcase::splashSeconds)
        .field("fadeSeconds", &StatesShowcase::fadeSeconds)
        .field("hintSeconds", &StatesShowcase::hintSeconds);
}

} // namespace zelvaran
