// The sprite button: its press and release events, the pressed frame's tenth of a second, and its caption
// and size operations, on the template "rank/bt_basic" in front of the UI camera.
#include "app/ButtonId.h"
#include "app/Global.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"
#include "popups/JButton.h"
#include "support/PopupWorld.h"

#include <gtest/gtest.h>

namespace {

// Drives one button made from the template through simulated presses and frame steps, and counts
// what it raises. The constructor sets the id and adds both handlers before its single step, so
// start has already run when a test body begins. Every count is a running total within one test,
// as each test gets a fresh fixture and world.
class JButtonTest : public ::testing::Test {
protected:
    JButtonTest() {
        engine::Object* made = w.world().instantiate("rank/bt_basic", {0, 0, 0});
        button = made ? made->getComponent<JButton>() : nullptr;
        EXPECT_NE(button, nullptr);
        button->id = 7;
        button->OnDown.add([this](engine::Object& o) {
            ++downs;
            EXPECT_EQ(&o, &button->object());
        });
        button->OnUp.add([this](engine::Object& o) {
            ++ups;
            EXPECT_EQ(&o, &button->object());
        });
        w.kit().step(); // start
    }
    // The look is read from the frame the background shows now, so it can be sampled after each
    // step without relying on isActive or the timer.
    bool pressedLook() const { return button->background->frame() == button->button_dn; }

    support::PopupWorld w;
    JButton* button = nullptr;
    int downs = 0, ups = 0;
};

// Screen controllers tell buttons apart by the id they find on the pressed object.
TEST_F(JButtonTest, ScreensFindItsIdOnItsObject) {
    // The id was set on the JButton, but the lookup asks for ButtonId, so a screen need not name
    // the button's own class.
    const ButtonId* found = button->object().getComponent<ButtonId>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->buttonId(), 7);
}

TEST_F(JButtonTest, StartsUpWithItsFacesSize) {
    ASSERT_NE(button->background.get(), nullptr);
    EXPECT_EQ(button->background->frame(), "bt_basic");
    EXPECT_EQ(button->size, (engine::Vec2{180, 40}));
    EXPECT_FALSE(button->isActive);
}

TEST_F(JButtonTest, AShortPressRaisesBothEventsAndShowsThePressedFrameForATenthOfASecond) {
    const float dt = w.kit().frameSeconds();
    const engine::Vec2 at = w.screenPointOf(button->object());
    w.kit().press(at);
    w.kit().step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    EXPECT_TRUE(button->isActive);
    EXPECT_TRUE(pressedLook());
    EXPECT_TRUE(w.kit().logged("bt down_7"));
    // The press frame has just shown the look, so the count begins at 1; each later sample adds 1
    // while the look lasts.
    int pressedFrames = 1;
    w.kit().step(); // held
    pressedFrames += pressedLook();
    w.kit().release(); // after 0.033 s
    w.kit().step();
    pressedFrames += pressedLook();
    EXPECT_EQ(ups, 1) << "the release comes at once, not after the look";
    EXPECT_TRUE(pressedLook()) << "the look outlasts the release";
    // Half a second of further frames lets the look run out and would also count a pressed frame
    // that came back later.
    for (int i = 0; i < 30; ++i) {
        w.kit().step();
        pressedFrames += pressedLook();
    }
    // Frames are about 1/60 s here, so a tenth of a second is six of them. The tolerance of one
    // frame accepts five to seven: 5/60 = 0.083 and 7/60 = 0.117.
    EXPECT_NEAR(float(pressedFrames) * dt, 0.1f, dt + 1e-4f);
    EXPECT_FALSE(button->isActive);
    EXPECT_EQ(button->m_time, 0);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(JButtonTest, TheReleaseBelongsToAPressThatStartedOnTheButton) {
    const engine::Vec2 on = w.screenPointOf(button->object());
    const engine::Vec2 off{10, 10};
    // Pressed on it, released elsewhere: still its release.
    w.kit().press(on);
    w.kit().step();
    w.kit().moveTo(off);
    w.kit().release();
    w.kit().step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // Pressed elsewhere, released on it: not its press.
    w.kit().press(off);
    w.kit().step();
    w.kit().moveTo(on);
    w.kit().release();
    // The totals stay at 1 from the first half, which shows that neither the outside press nor the
    // release over the button raised anything.
    w.kit().step();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(JButtonTest, CaptionAndSizeOperations) {
    button->SetTextSize(48);
    EXPECT_FLOAT_EQ(button->text->scale().x, 0.9984f);
    EXPECT_FLOAT_EQ(button->text->scale().y, 0.9984f);
    button->SetText("Korean");
    EXPECT_EQ(button->text->textUtf8(), "Korean");
    EXPECT_FLOAT_EQ(button->CalcWidth(*button->text), Global::CalcWidth(*button->text));
    // Equality alone would also hold if both widths were zero.
    EXPECT_GT(button->CalcWidth(*button->text), 0);
    button->SetSize({100, 30});
    EXPECT_EQ(button->size, (engine::Vec2{100, 30}));
    EXPECT_EQ(button->background->width(), 100);
    EXPECT_EQ(button->background->height(), 30);
    button->SetPos({5, 6, 7});
    EXPECT_EQ(button->transform().position(), (engine::Vec3{5, 6, 7}));

    // The Ref turns false once the object is destroyed, so it can be tested after the step, when
    // the button pointer must no longer be used. Del empties both events at once, and those are
    // read before that step.
    engine::Ref<engine::Object> object = &button->object();
    button->Del();
    EXPECT_EQ(button->OnUp.size(), 0u);
    EXPECT_EQ(button->OnDown.size(), 0u);
    w.kit().step();
    EXPECT_FALSE(object);
}

} // namespace
