// Buttons, toggles, toggle groups and panels with their fade effect, driven through the manager.
#include "framework/render/qzSpriteColorController.h"
#include "framework/ui/qzPanelFadeEffect.h"
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIPanel.h"
#include "framework/ui/qzUIToggleGroup.h"
#include "support/UiWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::TouchPhase;
using qz2D::qzUIButton;
using qz2D::qzUIControl;
using zel::test::UiWorld;
using Events = std::vector<std::string>;

// A button inside a parent control, and a neighbour to slide onto.
class Button : public ::testing::Test {
protected:
    // The objects are made first and listened to afterwards. The parent is recorded for two slots
    // only, which is enough to show when a pointer passes from the button to it.
    void SetUp() override {
        ui.build([&] {
            parent = &ui.add<qzUIControl>("parent", nullptr, {0, 0}, {300, 300});
            button = &ui.add<qzUIButton>("button", &parent->object(), {0, 0}, {100, 120});
        });
        for (const char* slot : {"onButtonDown", "onButtonUp", "onClick"})
            ui.listen(*button, slot);
        for (const char* slot : {"onHoverIn", "onPressDown"})
            ui.listen(*parent, slot);
    }

    // Two frames: the first lets the pointer settle over the target, the second presses. The mouse
    // is left down, so the caller has to release it.
    void press(engine::Vec2 at) {
        ui.mouseTo(at);
        ui.step();
        ui.mouseDown();
        ui.step();
    }

    UiWorld ui;
    qzUIControl* parent = nullptr;
    qzUIButton* button = nullptr;
};

TEST_F(Button, PressAndReleaseInsideClick) {
    press({0, 0});
    EXPECT_TRUE(button->pressing);
    EXPECT_EQ(ui.mng().focus.get(), button);
    ui.mouseUp();
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"button.onButtonDown", "button.onButtonUp", "button.onClick"}));
    EXPECT_FALSE(button->pressing);
}

TEST_F(Button, LeavingWhilePressedCancelsTheClickUnlessItGrabs) {
    // Both passes share one button and one world, so each has to end with the mouse up, the
    // pointer off the button and no records left.
    for (bool grab : {false, true}) {
        SCOPED_TRACE(grab ? "grabbing" : "plain");
        button->grabMouseOrTouch = grab;
        press({0, 0});
        // The button reaches 60 above its centre and the parent 150, so y = 100 has left the first
        // and is still inside the second.
        ui.mouseTo({0, 100}); // over the parent only
        ui.step();
        ui.mouseUp();
        ui.step();
        ui.mouseTo({0, 0});
        ui.step();
        const Events events = ui.take();
        if (grab) {
            EXPECT_EQ(events, (Events{"button.onButtonDown", "button.onButtonUp", "button.onClick"}))
                << "no hover-out while it grabs; the pointer is back over it before hover runs again";
        } else {
            EXPECT_EQ(events, (Events{"button.onButtonDown", "parent.onHoverIn"}))
                << "the release goes to the parent and the button raises nothing";
        }
        // Parks the pointer off the button again and drops what that records, so the next pass
        // starts by moving onto the button.
        ui.mouseTo({0, 100});
        ui.step();
        ui.take();
    }
}

TEST_F(Button, TheRightButtonRaisesNothing) {
    ui.mouseTo({0, 0});
    ui.step();
    ui.mouseDown(1);
    ui.step();
    ui.mouseUp(1);
    ui.step();
    EXPECT_TRUE(ui.take().empty());
}

// The finger travels straight up and ends at most 40 from the centre, inside the button's half
// height of 60. The hand-over therefore comes from the distance dragged, not from leaving the
// button.
TEST_F(Button, ADragHandsTheFingerToTheParentAtTheThreshold) {
    button->allowDrag = false;
    struct Case {
        float moved;
        bool handedOver;
    };
    // Each distance is covered in two equal moves, 19.5 + 19.5 or 20 + 20. Neither move reaches 40
    // alone, so the threshold has to be met by the whole travel since the touch began.
    for (const Case& c : {Case{39, false}, Case{40, true}}) {
        SCOPED_TRACE(c.moved);
        ui.touches({UiWorld::finger(1, {0, 0}, TouchPhase::Began)});
        ui.step();
        ui.touches({UiWorld::finger(1, {0, c.moved / 2}, TouchPhase::Moved, {0, c.moved / 2})});
        ui.step();
        ui.touches({UiWorld::finger(1, {0, c.moved}, TouchPhase::Moved, {0, c.moved / 2})});
        ui.step();
        const Events events = ui.take();
        EXPECT_EQ(button->pressing, !c.handedOver);
        if (c.handedOver) {
            // The button gets neither onButtonUp nor onClick when it loses the finger; the parent
            // is hovered and then pressed in its place.
            EXPECT_EQ(events, (Events{"button.onButtonDown", "parent.onHoverIn", "parent.onPressDown"}));
        } else {
            EXPECT_EQ(events, (Events{"button.onButtonDown"}));
        }
        // Lifts the finger and discards whatever the release raises, since only the events up to
        // the hand-over matter here. The flag is reset by hand so that the second case starts
        // unpressed.
        ui.touches({UiWorld::finger(1, {0, c.moved}, TouchPhase::Ended)});
        ui.step();
        ui.step();
        ui.take();
        button->pressing = false;
    }
}

TEST_F(Button, WithAllowDragTheButtonKeepsItsPointer) {
    press({0, 0});
    // About 47 from the press point (45 across, 15 up), so past the 40 at which the test above
    // hands over, yet within the button's half width of 50.
    ui.mouseTo({45, 15});
    ui.step();
    ui.mouseUp();
    ui.step();
    EXPECT_EQ(ui.take(), (Events{"button.onButtonDown", "button.onButtonUp", "button.onClick"}));
}

class Toggles : public ::testing::Test {
protected:
    // The toggles are centred at x = −100, 0 and 100 and are 80 wide, so a click at one centre
    // cannot touch a neighbour. The group sits apart at y = 200.
    void SetUp() override {
        ui.build([&] {
            for (int i = 0; i < 3; ++i)
                t[i] = &ui.add<qz2D::qzUIToggle>("t" + std::to_string(i), nullptr, {-100.0f + 100 * i, 0},
                                                 {80, 40});
            group = &ui.add<qz2D::qzUIToggleGroup>("group", nullptr, {0, 200}, {10, 10});
            for (auto* x : t)
                group->toggles.emplace_back(x);
            // Before the group's creation, so these records come before the group's own listeners.
            for (auto* x : t)
                for (const char* slot : {"onChecked", "onUnchecked"})
                    ui.listen(*x, slot);
        });
        // Counts an event only in its target phase, so one click adds one even if the listener is
        // also called in another phase.
        for (auto* x : t)
            x->AddEventListener("onClick", qz2D::qzUIEventFunc([this](qz2D::qzUIEvent& e) {
                                    clicks += e.eventPhase == qz2D::qzUIEventPhase::Target;
                                }));
        ui.listen(*group, "onCheckChanged");
    }
    // Unlike the button tests' press, this moves and presses within the same frame, then releases
    // in the next.
    void click(engine::Vec2 at) {
        ui.mouseTo(at);
        ui.mouseDown();
        ui.step();
        ui.mouseUp();
        ui.step();
    }
    UiWorld ui;
    qz2D::qzUIToggle* t[3]{};
    qz2D::qzUIToggleGroup* group = nullptr;
    int clicks = 0;
};

TEST_F(Toggles, TheGroupStartsWithItsIndexCheckedAsRadios) {
    EXPECT_TRUE(t[0]->isChecked());
    EXPECT_FALSE(t[1]->isChecked());
    EXPECT_TRUE(t[2]->isRadio);
    EXPECT_TRUE(ui.take().empty()) << "set without events";
}

// The order shows the chain: the clicked toggle reports its check, the group answers by unchecking
// the old one, and only then reports its own change.
TEST_F(Toggles, ClickingTheThirdMovesTheCheck) {
    click({100, 0});
    EXPECT_EQ(ui.take(), (Events{"t2.onChecked", "t0.onUnchecked", "group.onCheckChanged"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(group->index(), 2);
    group->index(7);
    EXPECT_EQ(ui.take(), (Events{"group.onCheckChanged"})) << "7 differs from 2, though 2 stays checked";
    EXPECT_EQ(group->index(), 2);
    // Out-of-range indices are clamped to the three toggles: 7 becomes 2 and −3 becomes 0. This
    // time the clamped index is a different toggle, so the check moves as well.
    group->index(-3);
    EXPECT_EQ(ui.take(), (Events{"t0.onChecked", "t2.onUnchecked", "group.onCheckChanged"}));
    EXPECT_EQ(group->index(), 0);
}

TEST_F(Toggles, ACheckedRadioStaysCheckedAndAPlainToggleFlips) {
    click({-100, 0});
    EXPECT_TRUE(ui.take().empty()) << "a checked radio raises no check event";
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(t[0]->isChecked());
    t[1]->isRadio = false;
    // Sets the check silently: no event is recorded and the group does not react, so t0 and t1 are
    // both checked for now. The next click then only unchecks t1, and the one after it makes the
    // group uncheck t0.
    t[1]->Internal_SetChecked(true);
    click({0, 0});
    EXPECT_EQ(ui.take(), (Events{"t1.onUnchecked"}));
    click({0, 0});
    EXPECT_EQ(ui.take(), (Events{"t1.onChecked", "t0.onUnchecked", "group.onCheckChanged"}));
    EXPECT_EQ(clicks, 3);
}

TEST_F(Toggles, AnAddedToggleIsOnlyListenedTo) {
    qz2D::qzUIToggle* extra = nullptr;
    ui.world().build([&] { extra = &ui.add<qz2D::qzUIToggle>("extra", nullptr, {0, -200}, {10, 10}); });
    // Joining leaves the toggle's own state alone, whereas those present at the start were made
    // radios. It becomes the fourth, index 3, and checking it later still unchecks t0 through the
    // group's listener.
    group->AddToggle(extra);
    EXPECT_FALSE(extra->isRadio);
    EXPECT_FALSE(extra->isChecked());
    extra->isChecked(true);
    EXPECT_EQ(group->index(), 3);
    EXPECT_FALSE(t[0]->isChecked());
}

// The second pass has no colour controller, so the effect has to cope without one and only the
// object's activity is checked.
TEST(Panel, FadesDriveActivityAndTheColourController) {
    for (bool withController : {true, false}) {
        SCOPED_TRACE(withController ? "with a colour controller" : "without");
        UiWorld ui;
        qz2D::qzUIPanel* panel = nullptr;
        qz2D::qzSpriteColorController* colors = nullptr;
        ui.build([&] {
            panel = &ui.add<qz2D::qzUIPanel>("panel", nullptr, {0, 0}, {320, 480});
            if (withController)
                colors = &panel->object().addComponent<qz2D::qzSpriteColorController>();
            panel->object().addComponent<qz2D::qzPanelFadeEffect>();
        });
        panel->StartFadeOut();
        // The ratio is the progress of the fade, so fading out leaves an alpha of 1 − 0.25 = 0.75,
        // while fading in uses the ratio itself as alpha.
        panel->FadeOut(0.25f);
        if (colors) {
            EXPECT_EQ(colors->color(), (engine::Color{1, 1, 1, 0.75f}));
        }
        panel->FinishFadeOut();
        EXPECT_FALSE(panel->object().activeSelf());
        // Called while the object is inactive: it has to switch it on and set alpha to 0 before
        // the first FadeIn step.
        panel->StartFadeIn();
        EXPECT_TRUE(panel->object().activeSelf());
        if (colors) {
            EXPECT_EQ(colors->color(), (engine::Color{1, 1, 1, 0}));
        }
        panel->FadeIn(0.4f);
        if (colors) {
            EXPECT_EQ(colors->color(), (engine::Color{1, 1, 1, 0.4f}));
        }
    }
}

// No fade effect is attached here, so the slots are raised by the panel itself.
TEST(Panel, EachOperationRaisesItsSlot) {
    UiWorld ui;
    qz2D::qzUIPanel* panel = nullptr;
    ui.build([&] { panel = &ui.add<qz2D::qzUIPanel>("panel", nullptr, {0, 0}, {320, 480}); });
    std::vector<float> ratios;
    for (const char* slot : {"onFadeIn", "onFadeOut"})
        panel->AddEventListener(slot, qz2D::qzUIEventFunc([&](qz2D::qzUIEvent& e) {
                                    // The cast relies on this listener being added to the two fade
                                    // slots only, whose events carry a ratio.
                                    ratios.push_back(static_cast<qz2D::qzUIRatioEvent&>(e).ratio);
                                }));
    ui.listenAll(*panel);
    panel->Enter();
    panel->StartFadeIn();
    panel->FadeIn(0.5f);
    panel->FinishFadeIn();
    panel->StartFadeOut();
    panel->FadeOut(0.25f);
    panel->FinishFadeOut();
    panel->Exit();
    EXPECT_EQ(ui.take(),
              (Events{"panel.onEnter", "panel.onStartFadeIn", "panel.onFadeIn", "panel.onFinishFadeIn",
                      "panel.onStartFadeOut", "panel.onFadeOut", "panel.onFinishFadeOut", "panel.onExit"}));
    // Listeners get the ratio as passed in; 0.25 is not turned into the remaining 0.75 for a fade
    // out.
    EXPECT_EQ(ratios, (std::vector<float>{0.5f, 0.25f}));
}

} // namespace
