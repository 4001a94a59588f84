// The scrolling popup: taps on anything under the pointer, the held pointer that keeps clicking, the bar's
// knob and the list it scrolls, and its clear backdrop.
#include "platform/engine/Physics.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"
#include "popups/ScrollPopup.h"
#include "support/PopupWorld.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

// A list that scrolls 500 units.
class TestList : public popups::ScrollList {
public:
    float scrollHeight() const override { return 500; }
};

// Counts the taps it is given.
class CountingPopup : public ScrollPopup {
public:
    int clicks = 0;
    engine::Object* last = nullptr;
    void Click(engine::Object& go) override {
        ++clicks;
        last = &go;
        ScrollPopup::Click(go);
    }
};

constexpr Vec3 kAt{0, 100, 298}; // the popup; the bar runs from its origin 256 down

class ScrollPopupTest : public ::testing::Test {
protected:
    ScrollPopupTest() {
        engine::World& world = w.world();
        engine::Object& o = world.createObject("scroll_popup");
        o.transform().setPosition(kAt);
        o.addComponent<engine::BoxCollider>().size = {290, 400, 1};
        const auto child = [&](const char* name, const char* tag, Vec3 local, engine::Vec3 box) {
            engine::Object& c = world.createObject(name, &o.transform());
            c.setTag(tag);
            c.transform().setLocalPosition(local);
            if (box.x > 0)
                c.addComponent<engine::BoxCollider>().size = box;
            return &c;
        };
        engine::Object* exit = child("exit", "Untagged", {140, 190, -0.1f}, {36, 36, 1});
        bar = child("bar", "SCRBAR", {120, -128, -0.5f}, {20, 256, 1});
        knob = child("knob", "Untagged", {120, 0, -0.6f}, {0, 0, 0});
        up = child("up", "SCRHUP", {120, 14, -0.5f}, {20, 20, 1});
        down = child("down", "SCRHDN", {120, -270, -0.5f}, {20, 20, 1});
        list = &child("View", "Untagged", {0, 0, -0.2f}, {0, 0, 0})->addComponent<TestList>();
        text = &child("caption", "Untagged", {0, 150, -1}, {0, 0, 0})->addComponent<sprites::TextSprite>();
        popup = &o.addComponent<CountingPopup>();
        popup->exit = exit;
        popup->ScrollBar = bar;
        popup->ScrollBt = knob;
        for (int i = 0; i < 120 && (!popup->started() || popup->bActive); ++i)
            w.kit().step();
    }
    // Holds the pointer at a world point for `frames` frames, the press frame included.
    void hold(Vec3 at, int frames) {
        w.kit().press(w.screenPointAt(at));
        w.kit().step(frames);
    }

    support::PopupWorld w;
    CountingPopup* popup = nullptr;
    engine::Object *bar = nullptr, *knob = nullptr, *up = nullptr, *down = nullptr;
    TestList* list = nullptr;
    sprites::TextSprite* text = nullptr;
};

TEST_F(ScrollPopupTest, ItsTextsTakeTheApplicationFontWhenItIsMadeAndItsBackdropIsTheClearOne) {
    EXPECT_EQ(text->bitmapFont(), w.main->mFont.get());
    ASSERT_NE(popup->black.get(), nullptr);
    auto* backdrop = popup->black->getComponent<sprites::Sprite>();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->frame(), "noblack");
    EXPECT_EQ(popup->black->transform().position(), (kAt + Vec3{0, 0, 0.5f}));
    EXPECT_EQ(popup->ScrollPer, 0);
    EXPECT_EQ(w.main->TimeScale, 0);
}

TEST_F(ScrollPopupTest, ATapOutsideIsForwardedAndAHeldPointerKeepsClicking) {
    // Not part of the popup, in front of it: a bar end of its own.
    engine::Object& other = w.clickable("other", {-120, -200, 100}, {60, 30, 1}).object();
    other.setTag("SCRHDN");
    w.tap(other);
    EXPECT_EQ(popup->clicks, 1);
    EXPECT_EQ(popup->last, &other);
    EXPECT_EQ(popup->ScrollPer, 1);
    EXPECT_EQ(knob->transform().position(), other.transform().position());
    EXPECT_FALSE(popup->isRepeat);

    hold(other.transform().position(), 5);
    EXPECT_TRUE(popup->isRepeat);
    EXPECT_EQ(popup->clicks, 1 + 5) << "the press and every held frame";
    w.kit().release();
    w.kit().step(3);
    EXPECT_FALSE(popup->isRepeat);
    EXPECT_EQ(popup->clicks, 6);
}

TEST_F(ScrollPopupTest, TheBarsKnobSetsThePositionAndScrollsTheList) {
    const float barX = bar->transform().position().x;
    // A press at a quarter of the bar, then dragging to three quarters while held.
    hold({barX, kAt.y - 64, kAt.z}, 1);
    EXPECT_NEAR(popup->ScrollPer, 0.25f, 1e-4f);
    EXPECT_NEAR(knob->transform().position().y, kAt.y - 64, 1e-3f);
    EXPECT_NEAR(list->ty, 125, 1e-2f);
    w.kit().moveTo(w.screenPointAt({barX, kAt.y - 192, kAt.z}));
    w.kit().step();
    EXPECT_NEAR(popup->ScrollPer, 0.75f, 1e-4f);
    EXPECT_NEAR(list->ty, 375, 1e-2f);
    w.kit().release();
    w.kit().step();

    // The ends put the knob on themselves.
    w.tap(*down);
    EXPECT_EQ(popup->ScrollPer, 1);
    EXPECT_EQ(knob->transform().position(), down->transform().position());
    EXPECT_EQ(list->ty, 500);
    w.tap(*up);
    EXPECT_EQ(popup->ScrollPer, 0);
    EXPECT_EQ(knob->transform().position(), up->transform().position());
    EXPECT_EQ(list->ty, 0);

    // Other tags leave everything as it is.
    list->ty = 42;
    w.tap(popup->object());
    EXPECT_EQ(popup->ScrollPer, 0);
    EXPECT_EQ(list->ty, 42);
}

TEST_F(ScrollPopupTest, ItsExitClosesItAsTheBasicPopupsDoes) {
    engine::Ref<engine::Object> object = &popup->object();
    w.tap(*popup->exit);
    EXPECT_TRUE(popup->bExit);
    w.kit().step(60);
    EXPECT_FALSE(object);
}

} // namespace
