// The UI manager's passes over real input in a headless world: picking, hover, press, move and release
// for the mouse and for touches (several fingers grouped by target), the grab, the wheel, focus, the
// hand-over from a button to its parent, and the input kinds per platform.
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIControl.h"
#include "framework/ui/qzUIMng.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Physics.h"
#include "support/UiWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::TouchPhase;
using qz2D::qzUIControl;
using qz2D::qzUIEvent;
using qz2D::qzUIPointEvent;
using zel::test::UiWorld;
using Events = std::vector<std::string>;

// Two overlapping siblings A (earlier) and B under a panel, and a lone control C.
class Manager : public ::testing::Test {
protected:
    // In world units the panel covers -100 to 100 on both axes. A spans x -60 to 20 and B spans
    // -20 to 60, both with y from -40 to 40, so they overlap for x from -20 to 20. C spans x -30
    // to 30 and y 160 to 200, clear of the panel. The points used in the tests follow from these
    // numbers.
    void SetUp() override {
        ui.build([&] {
            panel = &ui.add<qzUIControl>("panel", nullptr, {0, 0}, {200, 200});
            a = &ui.add<qzUIControl>("A", &panel->object(), {-20, 0}, {80, 80});
            b = &ui.add<qzUIControl>("B", &panel->object(), {20, 0}, {80, 80});
            c = &ui.add<qzUIControl>("C", nullptr, {0, 180}, {60, 40});
        });
        // onHoverMove is left out, so moves do not appear in take(); tests that need them add
        // their own listener.
        for (qzUIControl* x : {panel, a, b, c})
            for (const char* slot : {"onHoverIn", "onHoverOut", "onPressDown", "onPressUp", "onMouseWheel"})
                ui.listen(*x, slot);
    }

    UiWorld ui;
    qzUIControl *panel = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

// Children are tried in list order and the first hit wins, so in the overlap A is found before B.
// The panel itself is returned only where no child is hit, as at (-90, 90).
TEST_F(Manager, PicksTheEarlierSiblingAndNothingOutsideItsParent) {
    qz2D::qzUIMng& m = ui.mng();
    EXPECT_EQ(m.PickControl(UiWorld::screen({0, 0})), a) << "A is earlier in the list";
    EXPECT_EQ(m.PickControl(UiWorld::screen({50, 0})), b);
    EXPECT_EQ(m.PickControl(UiWorld::screen({-90, 90})), panel);
    EXPECT_EQ(m.PickControl(UiWorld::screen({0, 180})), c);
    EXPECT_EQ(m.PickControl(UiWorld::screen({150, 0})), nullptr);
    // B's rectangle reaches past the panel's right edge at x 100…60+40; the panel there is not hit.
    b->transform().setLocalPosition({90, 0, 0});
    // B now spans x 50 to 130. The point at 120 is inside B but past the panel's edge at 100, and
    // a control that is not hit does not have its children searched.
    EXPECT_EQ(m.PickControl(UiWorld::screen({120, 0})), nullptr)
        << "the parent's rectangle bounds the search";
    // Edges, at exact world points: xMin and yMin inside, xMax and yMax outside.
    EXPECT_EQ(qz2D::qzUIMng::RecursivelyGetUIControl(c, {-30, 160, 0}), c);
    EXPECT_EQ(qz2D::qzUIMng::RecursivelyGetUIControl(c, {30, 180, 0}), nullptr);
    EXPECT_EQ(qz2D::qzUIMng::RecursivelyGetUIControl(c, {0, 200, 0}), nullptr);
}

// Both ways of being inactive count, the control's own flag and the object's. An inactive control
// does not block what lies behind it: the pick moves on from A to B to the panel, and an inactive
// root yields nothing.
TEST_F(Manager, InactiveControlsAndObjectsAreNotPicked) {
    qz2D::qzUIMng& m = ui.mng();
    a->Internal_SetActive(false);
    EXPECT_EQ(m.PickControl(UiWorld::screen({0, 0})), b);
    b->object().setActive(false);
    EXPECT_EQ(m.PickControl(UiWorld::screen({0, 0})), panel);
    panel->Internal_SetActive(false);
    EXPECT_EQ(m.PickControl(UiWorld::screen({0, 0})), nullptr);
}

// Higher priorities are picked first. The new root lies over the middle of the panel, so the
// result at (0, 0) depends on the order of the roots alone.
TEST_F(Manager, PriorityOrdersTheRootsAndInactiveRootsGoLast) {
    ui.world().build([&] {
        qzUIControl& over = ui.add<qzUIControl>("over", nullptr, {0, 0}, {40, 40});
        over.priority = -5;
        ui.mng().AddControl(&over);
    });
    qz2D::qzUIMng& m = ui.mng();
    EXPECT_EQ(m.PickControl(UiWorld::screen({0, 0})), a) << "priority 0 before −5";
    // The priority is changed without adding the control again, and the next pick must already
    // follow it.
    m.controls.back()->priority = 3;
    EXPECT_EQ(m.PickControl(UiWorld::screen({0, 0}))->object().name(), "over");
    const qz2D::ControlSorterByPriority less;
    // A control must not come before itself; sorting with a comparison that says otherwise is
    // undefined behaviour.
    EXPECT_FALSE(less(panel, panel));
    panel->Internal_SetActive(false);
    // An inactive root counts as -999 whatever its own priority, which puts the active C, with 0,
    // ahead of it.
    EXPECT_EQ(qz2D::ControlSorterByPriority::effectivePriority(*panel), -999);
    EXPECT_TRUE(less(c, panel));
}

// Both rectangles have size 0, so only the colliders can be hit. The shell's box reaches from x
// -140 to -100 and the inner one from -130 to -110: at -120 both are hit and the child wins, at
// -135 only the shell is.
TEST_F(Manager, ColliderControlsAreFoundByRayDeepestFirst) {
    qzUIControl* deep = nullptr;
    ui.world().build([&] {
        qzUIControl& shell = ui.add<qzUIControl>("shell", nullptr, {-120, -180}, {0, 0});
        shell.useCollider = true;
        shell.object().addComponent<engine::BoxCollider>().size = {40, 40, 0};
        deep = &ui.add<qzUIControl>("deep", &shell.object(), {0, 0}, {0, 0});
        deep->useCollider = true;
        deep->object().addComponent<engine::BoxCollider>().size = {20, 20, 0};
        ui.mng().AddControl(&shell);
    });
    qz2D::qzUIMng& m = ui.mng();
    EXPECT_EQ(m.PickControl(UiWorld::screen({-120, -180})), deep);
    EXPECT_EQ(m.PickControl(UiWorld::screen({-135, -180}))->object().name(), "shell");
    deep->Internal_SetActive(false);
    EXPECT_EQ(m.PickControl(UiWorld::screen({-120, -180}))->object().name(), "shell");
}

// Uses x -50, which lies in A alone, and x 50, which lies in B alone. When the pointer changes
// control, the old one is told before the new one. The panel records nothing, though it lies under
// the pointer all the time.
TEST_F(Manager, MouseHoverPressAndRelease) {
    ui.mouseTo({-50, 0});
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"A.onHoverIn"}));
    ui.mouseTo({50, 0});
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"A.onHoverOut", "B.onHoverIn"}));
    ui.mouseDown();
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"B.onPressDown"}));
    // The point remembers which control was pressed until the release clears it; its hover is kept
    // separately and survives the release.
    EXPECT_EQ(ui.mng().mousePoints[0].pressed.get(), b);
    ui.mouseUp();
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"B.onPressUp"})) << "the mouse stays over B: no hover-out";
    EXPECT_EQ(ui.mng().mousePoints[0].pressed.get(), nullptr);
    EXPECT_EQ(ui.mng().mousePoints[0].hover.get(), b);
    // The right button presses through point 1, which shares point 0's hover.
    ui.mouseDown(1);
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"B.onPressDown"}));
    EXPECT_EQ(ui.mng().mousePoints[1].pressed.get(), b);
}

// The three mouse points share one position, so a move is sent once with all three ids and not as
// three events.
TEST_F(Manager, AMouseMoveCarriesAllThreePointsOfItsTarget) {
    std::vector<std::vector<int>> moves;
    // Held back until the pointer rests at its starting place, because arriving there can itself
    // raise a move with a different delta.
    bool measuring = false;
    a->AddEventListener("onHoverMove", qz2D::qzUIEventFunc([&](qzUIEvent& e) {
                            if (e.eventPhase != qz2D::qzUIEventPhase::Target)
                                return;
                            auto& p = static_cast<qzUIPointEvent&>(e);
                            EXPECT_TRUE(p.isMouse);
                            if (!measuring)
                                return;
                            std::vector<int> ids;
                            for (const auto& i : p.pointInfos()) {
                                ids.push_back(i.id);
                                // The pointer goes from (-50, 0) to (-45, 3). In this world a
                                // pixel is one world unit, so the screen and world deltas agree.
                                EXPECT_EQ(i.delta, (engine::Vec2{5, 3}));
                                EXPECT_NEAR(i.worldDelta.x, 5, 1e-3);
                                EXPECT_NEAR(i.worldDelta.y, 3, 1e-3);
                                EXPECT_NEAR(i.worldDelta.z, 0, 1e-3);
                            }
                            moves.push_back(ids);
                        }));
    ui.mouseTo({-50, 0});
    ui.step();
    measuring = true;
    ui.mouseTo({-45, 3});
    ui.step();
    ui.step(); // still: no move
    EXPECT_EQ(moves, (std::vector<std::vector<int>>{{0, 1, 2}}));
}

// The first turn of 2 happens over nothing and must be lost. If it were kept for the next control,
// C would see 0.5 and not -1.5. In the second step the hover is settled before the wheel is sent,
// so a control entered in that frame gets both.
TEST_F(Manager, TheWheelGoesToTheHoveredControlOnly) {
    float seen = 0;
    c->AddEventListener("onMouseWheel", qz2D::qzUIEventFunc([&](qzUIEvent& e) {
                            if (e.eventPhase == qz2D::qzUIEventPhase::Target)
                                seen = static_cast<qz2D::qzUIWheelEvent&>(e).delta;
                        }));
    ui.mouseTo({150, -200}); // over nothing
    ui.wheel(2);
    ui.step();
    EXPECT_TRUE(ui.take().empty());
    ui.mouseTo({0, 180});
    ui.wheel(-1.5f);
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"C.onHoverIn", "C.onMouseWheel"}));
    EXPECT_EQ(seen, -1.5f);
}

// While pressed, B gets the moves even though the pointer is over C, and C hears nothing. The
// release frame sends just the press-up; the hover is worked out again one frame later.
TEST_F(Manager, AGrabbingControlKeepsThePointerUntilRelease) {
    b->grabMouseOrTouch = true;
    ui.mouseTo({50, 0});
    ui.mouseDown();
    ui.step();
    // Throws away the hover-in and press-down of the setup, so that the next take() shows only
    // what the drag causes.
    ui.take();
    int moves = 0;
    b->AddEventListener("onHoverMove", qz2D::qzUIEventFunc([&](qzUIEvent& e) {
                            moves += e.eventPhase == qz2D::qzUIEventPhase::Target;
                        }));
    ui.mouseTo({0, 180}); // over C, far from B
    ui.step();
    EXPECT_TRUE(ui.take().empty()) << "no hover-out while grabbed";
    EXPECT_EQ(moves, 1);
    ui.mouseUp();
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"B.onPressUp"}));
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"B.onHoverOut", "C.onHoverIn"})) << "hover follows once released";
}

// For a finger, entering a control is also a press. Sliding from A to B gives A a hover-out but no
// press-up, as the finger was not lifted there. Unlike a mouse release, lifting ends the hover
// too, with the press-up sent first.
TEST_F(Manager, AFingerPressesWhatItEntersAndLeavesWhatItLifts) {
    ui.touches({UiWorld::finger(0, {-50, 0}, TouchPhase::Began)});
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"A.onHoverIn", "A.onPressDown"}));
    ui.touches({UiWorld::finger(0, {50, 0}, TouchPhase::Moved, {100, 0})});
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"A.onHoverOut", "B.onHoverIn", "B.onPressDown"})) << "slid onto B";
    ui.touches({UiWorld::finger(0, {50, 0}, TouchPhase::Ended)});
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"B.onPressUp", "B.onHoverOut"}));
    // The lifted finger is gone the frame after: its point is reset and nothing more is sent.
    ui.step(3);
    EXPECT_TRUE(ui.take().empty());
    EXPECT_FALSE(ui.mng().touchPoints[0].active);
    EXPECT_EQ(ui.mng().touchPoints[0].hover.get(), nullptr);
}

// Fingers 4, 7 and 12 are on A and finger 2 is on C. Each control gets one move event listing its
// own fingers, not one per finger. The frame in which they touch down sends no move.
TEST_F(Manager, FingersMovingTogetherAreGroupedByTarget) {
    std::vector<std::string> moves;
    for (qzUIControl* x : {a, c})
        x->AddEventListener("onHoverMove", qz2D::qzUIEventFunc([&moves, x](qzUIEvent& e) {
                                if (e.eventPhase != qz2D::qzUIEventPhase::Target)
                                    return;
                                std::string ids = x->object().name() + ":";
                                for (const auto& p : static_cast<qzUIPointEvent&>(e).pointInfos())
                                    ids += std::to_string(p.id);
                                moves.push_back(ids);
                            }));
    ui.touches(
        {UiWorld::finger(2, {0, 180}, TouchPhase::Began), UiWorld::finger(4, {-50, 0}, TouchPhase::Began),
         UiWorld::finger(7, {-40, 0}, TouchPhase::Began), UiWorld::finger(12, {-45, 0}, TouchPhase::Began)});
    ui.step();
    ui.touches({UiWorld::finger(2, {1, 180}, TouchPhase::Moved, {1, 0}),
                UiWorld::finger(4, {-49, 0}, TouchPhase::Moved, {1, 0}),
                UiWorld::finger(7, {-39, 0}, TouchPhase::Moved, {1, 0}),
                UiWorld::finger(12, {-44, 0}, TouchPhase::Moved, {1, 0})});
    ui.step();
    EXPECT_EQ(moves, (Events{"C:2", "A:47"})) << "finger 12 is not tracked";
}

// With the flag set, the mouse acts as finger 0 and exists only while its button is held, so
// hovering alone sends nothing and the events match those of a real finger.
TEST_F(Manager, SimulatedTouchesFollowTheMouseButtons) {
    ui.mng().simulateMouseAsTouch = true;
    ui.mouseTo({-50, 0});
    ui.step();
    EXPECT_TRUE(ui.take().empty()) << "no button, no point";
    ui.mouseDown();
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"A.onHoverIn", "A.onPressDown"}));
    // The first frame of a simulated touch has no earlier position to compare with, so its delta
    // is zero; the slide to x 50 then gives 100.
    EXPECT_EQ(ui.mng().touchPoints[0].delta, (engine::Vec2{0, 0}));
    ui.mouseTo({50, 0});
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"A.onHoverOut", "B.onHoverIn", "B.onPressDown"}));
    EXPECT_EQ(ui.mng().touchPoints[0].delta, (engine::Vec2{100, 0}));
    ui.mouseUp();
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"B.onPressUp", "B.onHoverOut"}));
    ui.step();
    EXPECT_FALSE(ui.mng().touchPoints[0].active);
}

// Setting the same focus twice sends nothing the second time. In both events relatedTarget is the
// control that is losing the focus: A's own unfocus names A, and B's focus names A. With no focus
// before, it is null.
TEST_F(Manager, FocusSendsUnfocusThenFocus) {
    std::vector<std::string> seen;
    for (qzUIControl* x : {a, b})
        for (const char* slot : {"onFocus", "onUnfocus"})
            x->AddEventListener(slot, qz2D::qzUIEventFunc([&seen, x, slot](qzUIEvent& e) {
                                    if (e.eventPhase != qz2D::qzUIEventPhase::Target)
                                        return;
                                    auto* related = static_cast<qz2D::qzUIFocusEvent&>(e).relatedTarget;
                                    seen.push_back(x->object().name() + "." + slot + ":" +
                                                   (related ? related->object().name() : "none"));
                                }));
    qz2D::qzUIMng& m = ui.mng();
    m.SetFocus(a);
    m.SetFocus(a);
    m.SetFocus(b);
    m.SetFocus(nullptr);
    EXPECT_EQ(seen, (Events{"A.onFocus:none", "A.onUnfocus:A", "B.onFocus:A", "B.onUnfocus:B"}));
    EXPECT_EQ(m.focus.get(), nullptr);
}

// HoverOut takes the pointer away from a control and passes it, still pressed, to the parent. The
// child gets a hover-out but no press-up, and the events are sent during the call, without a step.
TEST_F(Manager, TheHandOverGivesAFingerToTheParent) {
    ui.touches({UiWorld::finger(3, {-50, 0}, TouchPhase::Began)});
    ui.step();
    ui.take();
    ui.mng().HoverOut(a, 3);
    EXPECT_EQ(ui.take(), (Events{"A.onHoverOut", "panel.onHoverIn", "panel.onPressDown"}));
    EXPECT_EQ(ui.mng().touchPoints[3].pressed.get(), panel);
    EXPECT_EQ(ui.mng().touchPoints[3].hover.get(), panel);
    // C does not hold finger 3, which now belongs to the panel, so the call changes nothing.
    ui.mng().HoverOut(c, 3);
    EXPECT_TRUE(ui.take().empty()) << "a point that holds neither kind's control: the mouse's id 3 is absent";
}

// Point 0 is the left mouse button, and the parent takes over its press exactly as with a finger.
TEST_F(Manager, TheHandOverGivesTheMouseToTheParent) {
    ui.mouseTo({-50, 0});
    ui.mouseDown();
    ui.step();
    ui.take();
    ui.mng().HoverOut(a, 0);
    EXPECT_EQ(ui.take(), (Events{"A.onHoverOut", "panel.onHoverIn", "panel.onPressDown"}));
    EXPECT_EQ(ui.mng().mousePoints[0].pressed.get(), panel);
}

// Phones have only touch, the editors only the mouse, a desktop has both and an unknown platform
// neither. Even then the manager counts as initialized, and its points have their ids and kinds
// set.
TEST(ManagerSetup, InputKindsFollowThePlatform) {
    struct Case {
        engine::Platform platform;
        bool mouse, touch;
    };
    for (const Case& k :
         {Case{engine::Platform::Android, false, true}, Case{engine::Platform::IPhone, false, true},
          Case{engine::Platform::WindowsEditor, true, false}, Case{engine::Platform::MacEditor, true, false},
          Case{engine::Platform::Desktop, true, true}, Case{engine::Platform::Other, false, false}}) {
        SCOPED_TRACE(std::string(engine::platformName(k.platform)));
        UiWorld ui(k.platform);
        ui.build(nullptr);
        EXPECT_TRUE(ui.mng().initialized);
        EXPECT_EQ(ui.mng().hasMouse, k.mouse);
        EXPECT_EQ(ui.mng().hasTouch, k.touch);
        EXPECT_EQ(ui.mng().touchPoints[9].id, 9);
        EXPECT_TRUE(ui.mng().mousePoints[2].isMouse);
        // Each round has its own world, so inst() has to return the manager of the current one and
        // not that of the round before.
        EXPECT_EQ(qz2D::qzUIMng::inst(), &ui.mng());
    }
}

// The manager is put on an object without a camera. It logs the problem and stays uninitialized,
// and stepping does no harm: the control right under the pointer gets no hover-in.
TEST(ManagerSetup, WithoutACameraNothingIsHandled) {
    UiWorld ui;
    qz2D::qzUIMng* m = nullptr;
    qzUIControl* c = nullptr;
    ui.world().build([&] {
        m = &ui.world().createObject("NoCamera").addComponent<qz2D::qzUIMng>();
        c = &ui.add<qzUIControl>("C", nullptr, {0, 0}, {100, 100});
    });
    EXPECT_TRUE(ui.kit.logged("The qzUIMng should attach to a camera"));
    EXPECT_FALSE(m->initialized);
    ui.listen(*c, "onHoverIn");
    ui.mouseTo({0, 0});
    ui.step();
    EXPECT_TRUE(ui.take().empty());
}

} // namespace

namespace {

TEST(ManagerDebugPanel, ListsFocusPointersAndRoots) {
    UiWorld ui;
    qzUIControl* a = nullptr;
    ui.build([&] {
        a = &ui.add<qzUIControl>("A", nullptr, {0, 0}, {100, 100});
        ui.add<qzUIControl>("B", nullptr, {0, 150}, {10, 10});
    });
    auto* gui = dynamic_cast<engine::HeadlessGui*>(&ui.world().gui());
    ASSERT_NE(gui, nullptr);
    // Collects the text of labels and boxes, the two kinds of call the panel's lines are looked
    // for in; other GUI calls are left out.
    const auto labels = [&] {
        std::vector<std::string> out;
        for (const auto& c : gui->calls())
            if (c.kind == engine::HeadlessGui::Call::Kind::Label ||
                c.kind == engine::HeadlessGui::Call::Kind::Box)
                out.push_back(c.text);
        return out;
    };
    ui.mouseTo({0, 0});
    ui.step();
    // Shows that the texts found later come from the panel and were not there before it was
    // switched on.
    EXPECT_TRUE(labels().empty()) << "off by default";
    ui.mng().showDebugInfoInGameView = true;
    ui.mng().SetFocus(a);
    ui.mouseDown();
    ui.step();
    const std::vector<std::string> shown = labels();
    // Looks for each text anywhere in the output, so the panel may add or reorder lines. The
    // indices in front of the roots follow the manager's list, with A before B.
    for (const char* text :
         {"Debug", "Keyboard Focus: A", "Mouse", "hover: A", "left-pressed: A", "right-pressed: None",
          "middle-pressed: None", "Root Controls", "[0] A", "[1] B"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
    // Touch entries are shown only for active points, and here the pointer is a mouse.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "Touch[0]"), shown.end()) << "no finger is down";
}

} // namespace
