// Warm frames of a machine that keeps changing states (timer and UI transitions, nested states) under the
// debug overlay (its counter, printed and pinned texts, log lines and the machine's tree) allocate nothing.
#include "framework/util/qzDebugHelper.h"
#include "fsm/FSMBase.h"
#include "fsm/UIState.h"
#include "platform/engine/Object.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A panel that only keeps its last ratio, as a real one keeps its alpha.
class CountingPanel : public fsm::PanelView {
public:
    explicit CountingPanel(std::string name) : name_(std::move(name)) {}
    std::string_view panelName() const override { return name_; }
    // Entering and leaving share one counter, so a complete visit to the panel's state adds two.
    void Enter() override { ++changes; }
    void Exit() override { ++changes; }
    void StartFadeIn() override {}
    void FadeIn(float r) override { ratio = r; }
    void FinishFadeIn() override {}
    void StartFadeOut() override {}
    void FadeOut(float r) override { ratio = r; }
    void FinishFadeOut() override {}
    int changes = 0;
    float ratio = 0;

private:
    std::string name_;
};

// Plays the component that owns the machine and also the input switch the machine is given, so no
// separate input object is needed.
class Driven : public fsm::FSMBase, public fsm::UiInput {
public:
    CountingPanel menuPanel{"menu"}, settingsPanel{"settings"};
    engine::GuiStyle style;
    bool inputOn = true;
    void setInputEnabled(bool on) override { inputOn = on; }

    // Init has to come first because it creates the machine, and StartFSM last because it enters
    // the initial states. Those are the first children created: menu, and a inside it.
    void build() {
        Init();
        fsm::Machine& m = *stateMachine;
        m.uiInput = this;
        auto& menu = m.createState<fsm::UIState>(menuPanel, &m);
        auto& settings = m.createState<fsm::UIState>(settingsPanel, &m);
        auto& a = m.createState<fsm::State>("a", &menu);
        auto& b = m.createState<fsm::State>("b", &menu);
        // Always true, so a and b hand over to each other again as soon as the previous timed
        // transition has ended.
        const auto always = [] { return true; };
        a.Add<fsm::TimerTransition>(&b, always).duration = 0.1f;
        b.Add<fsm::TimerTransition>(&a, always).duration = 0.1f;
        // The condition counts its own calls and not frames: it holds on every 40th test, and the
        // one below on every 30th.
        menu.to(
            settings, [this] { return ++menuTicks % 40 == 0; }, 0.2f);
        settings.to(
            menu, [this] { return ++settingsTicks % 30 == 0; }, 0.2f);
        menu.onAction.add([](fsm::State& s) { qz2D::qzDebugHelper::ScreenPrint(s.name); });
        StartFSM();
    }

protected:
    // Ticking from Update lets the timers advance with the frame time of the test world.
    void Update() override {
        Tick();
        qz2D::qzDebugHelper::ScreenPrint({160, 240}, "pinned");
    }
    void OnGui(engine::Gui& gui) override { stateMachine->ShowDebugGUI(gui, "alloc", style); }

private:
    int menuTicks = 0, settingsTicks = 0;
};

// Runs the same 240 steps twice: the first run lets buffers grow to their working size, the second
// is measured.
TEST(FrameAlloc, AChangingMachineUnderTheOverlayAllocatesNothingOnceWarm) {
    engine::testkit::TestWorld kit;
    engine::World& world = kit.world();
    qz2D::qzDebugHelper* helper = nullptr;
    world.build([&] {
        helper = &world.createObject("overlay").addComponent<qz2D::qzDebugHelper>();
        helper->showScreenDebugText = true;
    });
    Driven& driven = world.createObject("driven").addComponent<Driven>();
    driven.build();
    // The three equal texts must remain three entries; the size check after warming up relies on
    // that and on their still being there.
    for (int i = 0; i < 3; ++i)
        qz2D::qzDebugHelper::ScreenLog("kept line", qz2D::LogType::None, nullptr, false);

    kit.step(240); // every transition has run, the counter has been updated
    // Without enough changes during warm-up, first-time allocations could fall into the measured
    // run.
    ASSERT_GT(driven.menuPanel.changes, 4);
    ASSERT_EQ(helper->logs.size(), 3u);
    const int before = driven.settingsPanel.changes;
    // Just the steps run inside the counted call; the checks stay outside, so their own
    // allocations cannot add to the count.
    const long made = engine::testkit::allocationsDuring([&] { kit.step(240); });
    EXPECT_EQ(made, 0);
    EXPECT_GT(driven.settingsPanel.changes, before) << "the machine went on changing states";
}

} // namespace
