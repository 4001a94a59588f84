#include "framework/ui/qzPanelFadeEffect.h"
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIPanel.h"
#include "fsm/Event.h"
#include "fsm/FSMBase.h"
#include "fsm/UIState.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/UiWorld.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using fsm::State;
using fsm::UIState;

// Writes every call it gets into a shared journal, as "<panel> <call>[ <ratio>]".
class JournalPanel : public fsm::PanelView {
public:
    JournalPanel(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}

    std::string_view panelName() const override { return name_; }
    void Enter() override { note("Enter"); }
    void Exit() override { note("Exit"); }
    void StartFadeIn() override { note("StartFadeIn"); }
    void FadeIn(float ratio) override { note("FadeIn", ratio); }
    void FinishFadeIn() override { note("FinishFadeIn"); }
    void StartFadeOut() override { note("StartFadeOut"); }
    void FadeOut(float ratio) override { note("FadeOut", ratio); }
    void FinishFadeOut() override { note("FinishFadeOut"); }

private:
    void note(const char* call, float ratio = -1) {
        std::string line = name_ + " " + call;
        // The default of -1 marks a call without a ratio, so a real ratio of 0 is still written.
        // Two decimals keep the text comparable: 0.25 on the menu panel gives "menu FadeOut 0.25".
        if (ratio >= 0) {
            char text[16];
            std::snprintf(text, sizeof text, " %.2f", ratio);
            line += text;
        }
        journal_.push_back(line);
    }
    std::string name_;
    std::vector<std::string>& journal_;
};

// Shares the panels' journal, so a test can check when input goes off and on relative to the fade
// calls.
class JournalInput : public fsm::UiInput {
public:
    explicit JournalInput(std::vector<std::string>& journal) : journal_(journal) {}
    void setInputEnabled(bool enabled) override { journal_.push_back(enabled ? "input on" : "input off"); }

private:
    std::vector<std::string>& journal_;
};

// Hands the world's per-frame Update to Tick, so stepping the world is all a test does to advance
// the machine.
class Ticker : public fsm::FSMBase {
protected:
    void Update() override { Tick(); }
};

// A menu and a settings panel under the machine, ticked every frame of a 0.125 s step.
struct Panels {
    engine::testkit::TestWorld kit{0.125f};
    // Must stay declared before the panels and the input, which bind references to it; members are
    // initialised in declaration order. Those references also tie the panels to this one Panels
    // object.
    std::vector<std::string> journal;
    JournalPanel menuPanel{"menu", journal}, settingsPanel{"settings", journal};
    JournalInput input{journal};
    Ticker& ticker = kit.world().createObject("fsm").addComponent<Ticker>();
    // The comma expression runs Init before stateMachine is dereferenced, and the two states below
    // need m in turn, so these members cannot be reordered.
    fsm::Machine& m = (ticker.Init(), *ticker.stateMachine);
    UIState& menu = m.createState<UIState>(menuPanel, &m);
    UIState& settings = m.createState<UIState>(settingsPanel, &m);
    fsm::EventLatch events;

    Panels() { m.uiInput = &input; }
    // Leaves the journal empty, so each expectation sees only the calls made since the previous
    // take().
    std::vector<std::string> take() { return std::exchange(journal, {}); }
};

TEST(UIState, IsNamedAfterItsPanelAndShowsItWhileActive) {
    Panels p;
    EXPECT_EQ(p.menu.name, "menu");
    EXPECT_EQ(p.menu.panel, &p.menuPanel);
    // The condition is already true at the start, yet StartFSM alone only enters the menu; the
    // switch waits for the first step.
    p.menu.Add(&p.settings, [] { return true; });
    p.ticker.StartFSM();
    EXPECT_EQ(p.take(), (std::vector<std::string>{"menu Enter"}));
    p.kit.step();
    EXPECT_EQ(p.take(), (std::vector<std::string>{"menu Exit", "settings Enter"}))
        << "a plain transition switches panels without fading or touching input";
}

TEST(UITransition, CrossFadesThePanelsWithInputOffOnAControlEvent) {
    Panels p;
    // A real button of the engine's retained UI raises the event the transition waits for.
    engine::World& world = p.kit.world();
    engine::Object& canvas = world.createObject("canvas");
    canvas.addComponent<engine::UiCanvas>();
    engine::Object& button = world.createObject("open settings", &canvas.transform());
    engine::UiElement& element = button.addComponent<engine::UiElement>();
    element.position = {100, 200};
    element.size = {120, 40};
    // The click only posts to the latch. The transition sees it when the machine next evaluates
    // its condition, so the button needs no knowledge of the states.
    button.addComponent<engine::UiButton>().onClick.add(
        [&](engine::Object&) { p.events.post({fsm::Event::NEXT}); });

    fsm::UITransition& t = p.menu.to(p.settings, p.events.when(fsm::Event::NEXT), 0.5f);
    // A UITransition carries two pairs: from and to are the panels it fades, source and target the
    // states it moves between.
    EXPECT_EQ(t.from, &p.menuPanel);
    EXPECT_EQ(t.to, &p.settingsPanel);
    EXPECT_EQ(t.source, &p.menu);
    EXPECT_EQ(t.target, &p.settings);
    p.ticker.StartFSM();
    p.kit.step(3);
    EXPECT_EQ(p.take(), (std::vector<std::string>{"menu Enter"})) << "nothing fires without the event";

    // The button's centre is (100 + 120 / 2, 200 + 40 / 2) = (160, 220). The tap counts y from the
    // opposite edge of a 480 high screen, hence 480 - 220 = 260.
    p.kit.tap({160, 480 - 220}); // the press frame, then the release frame clicks
    std::vector<std::string> lines = p.take();
    ASSERT_FALSE(lines.empty()) << "the click fires the transition in the frame it happens";
    // Each frame adds 0.125 / 0.5 = 0.25 to the ratio. The frame of the click already counts as
    // the first, so three more reach 1.00.
    p.kit.step(3);
    for (std::string& l : p.take())
        lines.push_back(l);
    // Input is off before the first fade call and comes back only after both ratios reach 1.00.
    // The target's Enter comes last, once both fades are finished.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"menu Exit", "input off", "menu StartFadeOut", "settings StartFadeIn",
                                        "menu FadeOut 0.25", "settings FadeIn 0.25", "menu FadeOut 0.50",
                                        "settings FadeIn 0.50", "menu FadeOut 0.75", "settings FadeIn 0.75",
                                        "menu FadeOut 1.00", "settings FadeIn 1.00", "input on",
                                        "menu FinishFadeOut", "settings FinishFadeIn", "settings Enter"}));
    EXPECT_EQ(p.m.currentStates.front(), &p.settings);
    // Evaluating the condition consumed the event; one left pending could fire a later transition
    // that waits for the same id.
    EXPECT_FALSE(p.events.pending(fsm::Event::NEXT)) << "the event was taken";
}

TEST(UITransition, LeavesInputAloneWithoutAnInputSwitch) {
    Panels p;
    // Undoes what the Panels constructor set, so the fade has no switch to call.
    p.m.uiInput = nullptr;
    // The fade lasts exactly one 0.125 s step, so the single step below both fires and completes
    // it.
    p.menu.to(
        p.settings, [] { return true; }, 0.125f);
    p.ticker.StartFSM();
    p.kit.step();
    for (const std::string& line : p.take())
        EXPECT_EQ(line.find("input"), std::string::npos) << line;
    EXPECT_EQ(p.m.currentStates.front(), &p.settings);
}

TEST(UITransition, WithoutAConditionNeverFires) {
    Panels p;
    // An empty condition counts as not met rather than as always true. Five steps make 0.625 s,
    // five times the fade's length, and the menu is still current.
    p.menu.to(p.settings, {}, 0.125f);
    p.ticker.StartFSM();
    p.kit.step(5);
    EXPECT_EQ(p.m.currentStates.front(), &p.menu);
}

TEST(UITransition, DrivesTheFrameworksPanelsAndSwitchesItsUiManagerOnAButtonClick) {
    zel::test::UiWorld ui;
    qz2D::qzUIPanel *menuPanel = nullptr, *settingsPanel = nullptr;
    qz2D::qzUIButton* button = nullptr;
    Ticker* ticker = nullptr;
    ui.build([&] {
        menuPanel = &ui.add<qz2D::qzUIPanel>("menu", nullptr, {0, 0}, {320, 480});
        settingsPanel = &ui.add<qz2D::qzUIPanel>("settings", nullptr, {0, 0}, {320, 480});
        for (qz2D::qzUIPanel* p : {menuPanel, settingsPanel})
            p->object().addComponent<qz2D::qzPanelFadeEffect>();
        button = &ui.add<qz2D::qzUIButton>("open", &menuPanel->object(), {0, 0}, {100, 40});
        ticker = &ui.world().createObject("fsm").addComponent<Ticker>();
    });
    // Starts inactive, so finding it active after the click shows that the transition turned it
    // on.
    settingsPanel->object().setActive(false);
    ticker->Init();
    fsm::Machine& m = *ticker->stateMachine;
    UIState& menu = m.createState<UIState>(*menuPanel, &m);
    UIState& settings = m.createState<UIState>(*settingsPanel, &m);
    EXPECT_EQ(menu.name, "menu");
    EXPECT_EQ(menu.uiPanel(), menuPanel);
    fsm::EventLatch events;
    button->AddEventListener("onClick", qz2D::qzUIEventFunc([&](qz2D::qzUIEvent& e) {
                                 // Reacts only in the Target phase, so a listener called in
                                 // another phase of the same event does not post again.
                                 if (e.eventPhase == qz2D::qzUIEventPhase::Target)
                                     events.post({fsm::Event::NEXT});
                             }));
    std::vector<std::string> seen;
    for (qz2D::qzUIPanel* p : {menuPanel, settingsPanel})
        for (const char* slot :
             {"onEnter", "onExit", "onStartFadeIn", "onFinishFadeIn", "onStartFadeOut", "onFinishFadeOut"})
            p->AddEventListener(slot, qz2D::qzUIEventFunc([&seen, p, slot](qz2D::qzUIEvent& e) {
                                    if (e.eventPhase == qz2D::qzUIEventPhase::Target)
                                        seen.push_back(p->object().name() + "." + slot);
                                }));
    menu.to(settings, events.when(fsm::Event::NEXT), 0.1f);
    ticker->StartFSM();
    ui.step(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"menu.onEnter"}));
    seen.clear();

    ui.mouseTo({0, 0});
    // Press and release get a frame each, as the click is completed by the release.
    ui.mouseDown();
    ui.step();
    ui.mouseUp();
    ui.step();
    ASSERT_TRUE(m.inTransition) << "the click fired the transition";
    EXPECT_FALSE(ui.mng().enabled()) << "no UI input while the panels change";
    EXPECT_TRUE(settingsPanel->object().activeSelf()) << "fading in";
    // Twice the 0.1 s fade, so it is over whatever part of it the click's frame covered.
    ui.kit.stepSeconds(0.2);
    EXPECT_TRUE(ui.mng().enabled());
    EXPECT_FALSE(menuPanel->object().activeSelf());
    EXPECT_TRUE(settingsPanel->object().activeSelf());
    EXPECT_EQ(seen, (std::vector<std::string>{"menu.onExit", "menu.onStartFadeOut", "settings.onStartFadeIn",
                                              "menu.onFinishFadeOut", "settings.onFinishFadeIn",
                                              "settings.onEnter"}));
    EXPECT_EQ(m.currentStates.front(), &settings);

    // A panel destroyed under its state is no longer driven.
    ui.world().destroyImmediate(menuPanel->object());
    EXPECT_EQ(menu.uiPanel(), nullptr);
    // The state's view is still there after its qzUIPanel is gone, so this call has to return
    // without touching the destroyed panel.
    menu.panel->Enter();
}

TEST(EventLatch, EachPostFiresOnce) {
    // The latch needs no world; this one is here for loggedProblem, which the overflow check below
    // reads.
    engine::testkit::TestWorld kit;
    fsm::EventLatch latch;
    auto next = latch.when(fsm::Event::NEXT);
    EXPECT_FALSE(next());
    latch.post({fsm::Event::NEXT});
    latch.post({fsm::Event::NEXT}); // one of each id waits
    latch.post({fsm::Event::USER_FIELD + 4});
    EXPECT_TRUE(latch.pending(fsm::Event::USER_FIELD + 4));
    // Calling the condition takes the event, so the second call is false even though NEXT was
    // posted twice.
    EXPECT_TRUE(next());
    EXPECT_FALSE(next());
    EXPECT_TRUE(latch.take(fsm::Event::USER_FIELD + 4));
    EXPECT_FALSE(latch.take(fsm::Event::USER_FIELD + 4));

    // The latch is empty again here and holds 16 different ids: USER_FIELD + 0 to + 15 fit, and
    // the last four posts are dropped with a logged problem.
    for (int i = 0; i < 20; ++i)
        latch.post({fsm::Event::USER_FIELD + i});
    EXPECT_TRUE(kit.loggedProblem("too many events waiting"));
    EXPECT_TRUE(latch.pending(fsm::Event::USER_FIELD + 15));
    EXPECT_FALSE(latch.pending(fsm::Event::USER_FIELD + 16));
    latch.clear();
    EXPECT_FALSE(latch.pending(fsm::Event::USER_FIELD));
}

} // namespace
