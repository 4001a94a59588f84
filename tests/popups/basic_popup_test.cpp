// The general popup: the opening zoom and where it ends, the exit tap and the closing, which taps it
// forwards, the game time it stops, and its texts.
#include "app/Global.h"
#include "platform/engine/EngineMath.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "support/PopupWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

class BasicPopupTest : public ::testing::Test {
protected:
    // The template "ui/basic_popup" as the title screen adds its notices, with evt_start and evt_end
    // counted from before its start.
    BasicPopup& addNotice() {
        engine::Object* pop = Global::AddPop("ui/basic_popup", {0, 0, 300});
        EXPECT_NE(pop, nullptr);
        BasicPopup* popup = pop ? pop->getComponent<BasicPopup>() : nullptr;
        EXPECT_NE(popup, nullptr);
        popup->evt_start.add([this](engine::Object&) { ++starts; });
        popup->evt_end.add([this](engine::Object&) { ++ends; });
        return *popup;
    }
    // Steps until the zoom is over (at most two seconds).
    void open(BasicPopup& popup) {
        for (int i = 0; i < 120 && (!popup.started() || popup.bActive); ++i)
            w.kit().step();
        ASSERT_FALSE(popup.bActive);
    }

    support::PopupWorld w;
    int starts = 0, ends = 0;
};

TEST_F(BasicPopupTest, TheZoomEndsExactlyOnItsTargetOnTheFirstFrameItsXPassesNineTenths) {
    struct Case {
        float aspectX, aspectY; // the application's aspect factors
        float target;           // the smaller of them
    };
    for (const Case c : {Case{1, 1, 1}, Case{1.5f, 2, 1.5f}}) {
        SCOPED_TRACE(c.target);
        w.main->aspect_xx = c.aspectX;
        w.main->aspect_xy = c.aspectY;
        BasicPopup& popup = addNotice();
        engine::Transform& t = popup.transform();
        EXPECT_EQ(popup.object().name(), "basic_popup");
        EXPECT_EQ(t.position(), (Vec3{0, 0, 298}));

        // The first frame starts it at (0, 0, 1) and runs one step of the zoom.
        Vec3 before{0, 0, 1};
        const float dt = w.kit().frameSeconds();
        int frames = 0;
        bool snapped = false;
        while (!snapped && frames < 120) {
            w.kit().step();
            ++frames;
            const Vec3 interpolated = engine::math::slerp(before, popup.mScale, 8 * dt);
            if (interpolated.x > c.target - 0.1f) {
                EXPECT_EQ(t.localScale(), (Vec3{c.target, c.target, 1})) << "frame " << frames;
                EXPECT_FALSE(popup.bActive);
                snapped = true;
            } else {
                EXPECT_TRUE(popup.bActive) << "frame " << frames;
                EXPECT_NEAR(t.localScale().x, interpolated.x, 1e-6f);
                EXPECT_NEAR(t.localScale().y, interpolated.y, 1e-6f);
                EXPECT_EQ(t.localScale().z, 1);
            }
            before = t.localScale();
        }
        EXPECT_TRUE(snapped);
        EXPECT_GT(frames, 3) << "a zoom, not a jump";
        w.kit().step(5);
        EXPECT_EQ(t.localScale(), (Vec3{c.target, c.target, 1})) << "it stays";

        // Opening stopped the game's time and raised evt_start once; the backdrop lies behind the panel.
        EXPECT_EQ(w.main->TimeScale, 0);
        EXPECT_EQ(starts, 1);
        ASSERT_NE(popup.black.get(), nullptr);
        EXPECT_EQ(popup.black->transform().position(), (Vec3{0, 0, 298.5f}));
        EXPECT_EQ(popup.black->transform().localScale(), (Vec3{c.aspectX, c.aspectY, 1}));
        EXPECT_EQ(popup.cam.get(), w.camera);
        w.world().destroyImmediate(*popup.black);
        w.world().destroyImmediate(popup.object());
        starts = 0;
    }
    EXPECT_EQ(ends, 0) << "a popup destroyed another way raises nothing";
}

// Records the order of the calls an exit tap makes.
class RecordingPopup : public BasicPopup {
public:
    std::vector<std::string> calls;
    void ClickExit(engine::Object& go) override {
        calls.push_back("ClickExit " + go.name() + (bExit ? " closing" : " open"));
    }
    void Click(engine::Object& go) override { calls.push_back("Click " + go.name()); }
};

// A popup of the notice's template parts, built with a RecordingPopup.
RecordingPopup& recordingPopup(support::PopupWorld& w) {
    engine::Object* made = w.world().instantiate("ui/basic_popup", {0, 0, 298});
    EXPECT_NE(made, nullptr);
    engine::Transform* exit = made->transform().findChild("exit");
    EXPECT_NE(exit, nullptr);
    w.world().destroyImmediate(*made->getComponent<BasicPopup>());
    auto& popup = made->addComponent<RecordingPopup>();
    popup.exit = &exit->object();
    return popup;
}

TEST_F(BasicPopupTest, AnExitTapRunsClickExitThenShrinksItAndItGoesOnTheFirstFrameBelowATenth) {
    RecordingPopup& popup = recordingPopup(w);
    // An animated exit stops animating when tapped.
    auto* clip = w.world().load<qz2D::qzSpriteAnimationClip>("clip/an_ballplay_0");
    ASSERT_NE(clip, nullptr);
    sprites::SpriteAnimation* made = nullptr;
    w.world().build([&] { // the clips are set before the animation is created
        made = &popup.exit->addComponent<sprites::SpriteAnimation>();
        made->clips.emplace_back(clip);
    });
    sprites::SpriteAnimation& animation = *made;
    animation.play(clip->name());
    ASSERT_TRUE(animation.isPlaying());
    popup.evt_end.add([this](engine::Object&) { ++ends; });
    engine::Ref<engine::Object> object = &popup.object();
    open(popup);
    const engine::Ref<engine::Object> black = popup.black;
    ASSERT_TRUE(black);
    ASSERT_EQ(w.main->TimeScale, 0);

    w.kit().press(w.screenPointOf(*popup.exit));
    w.kit().step();
    EXPECT_EQ(popup.calls, std::vector<std::string>{"ClickExit exit open"});
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_TRUE(popup.bExit);
    EXPECT_EQ(w.main->TimeScale, 1) << "the game's time runs again as soon as it closes";
    EXPECT_EQ(popup.mScale, (Vec3{0, 0, 0}));
    w.kit().release();

    const float dt = w.kit().frameSeconds();
    int frames = 0;
    while (object && frames < 120) {
        const Vec3 before = popup.transform().localScale();
        const float y = engine::math::slerp(before, Vec3{0}, 8 * dt).y;
        w.kit().step();
        ++frames;
        if (y < 0.1f) {
            EXPECT_FALSE(object) << "gone on the frame y fell below 0.1, frame " << frames;
            break;
        }
        ASSERT_TRUE(object) << "still shrinking at y " << y << ", frame " << frames;
        EXPECT_NEAR(popup.transform().localScale().y, y, 1e-6f);
    }
    EXPECT_FALSE(object);
    EXPECT_FALSE(black) << "the backdrop goes with it";
    EXPECT_GT(frames, 3);
    w.kit().step(10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(w.main->TimeScale, 1);
}

TEST_F(BasicPopupTest, TapsReachItsOwnObjectsOnlyWithThePopupAsSender) {
    BasicPopup& popup = addNotice();
    support::ClickCounter& own = w.clickable("message", {0, -60, 297}, {80, 30, 1}, &popup.object());
    // In front of everything, outside the panel: not part of the popup.
    support::ClickCounter& other = w.clickable("other", {0, 200, 100}, {80, 30, 1});
    open(popup);

    w.tap(own.object());
    EXPECT_EQ(own.clicks, 1);
    EXPECT_EQ(own.sender, &popup.object());
    w.tap(other.object());
    EXPECT_EQ(other.clicks, 0);
    w.tap(popup.object()); // the panel publishes no "Click": quietly ignored
    EXPECT_FALSE(w.kit().loggedProblem("Click"));
    EXPECT_FALSE(popup.bExit);

    // Taps during the zoom count too (at the centre, which the zoom leaves in place).
    BasicPopup& second = addNotice();
    support::ClickCounter& early = w.clickable("early", {0, 0, 290}, {80, 30, 1}, &second.object());
    w.kit().step(2);
    ASSERT_TRUE(second.bActive);
    w.kit().tap(w.screenPointOf(early.object()));
    EXPECT_EQ(early.clicks, 1);
}

TEST_F(BasicPopupTest, WithoutItsExitItCannotBeClosedByTapping) {
    BasicPopup& popup = addNotice();
    open(popup);
    const engine::Vec2 corner = w.screenPointOf(*popup.exit);
    popup.SetCancelable(false);
    EXPECT_FALSE(popup.exit->activeSelf());
    w.kit().tap(corner);
    w.kit().step(30);
    EXPECT_FALSE(popup.bExit);
    popup.SetCancelable(true);
    w.kit().tap(corner);
    EXPECT_TRUE(popup.bExit);
}

TEST_F(BasicPopupTest, TextsGoToThePanelsTopLeftHeldToItsWidthAndWrapped) {
    BasicPopup& popup = addNotice();
    auto* panel = popup.object().getComponent<sprites::BorderedSprite>();
    ASSERT_NE(panel, nullptr);
    engine::Object* made = w.world().instantiate("ui/basic_text");
    ASSERT_NE(made, nullptr);
    auto* text = made->getComponent<sprites::TextSprite>();
    ASSERT_NE(text, nullptr);
    text->text("old text");

    // A limit far wider than the panel is held to 0.9 of its width.
    popup.AddText(*text, "short", 1000);
    const float w9 = 0.9f * panel->width();
    EXPECT_EQ(text->transform().parent(), &popup.transform());
    EXPECT_EQ(text->transform().localPosition(), (Vec3{-w9 / 2, 0.9f * panel->height() / 2, -1}));
    EXPECT_EQ(text->textUtf8(), "short") << "what it held is gone";
    EXPECT_EQ(text->bitmapFont(), w.main->mFont.get()) << "the application font";

    // The wrap is the game's: at a limit that fits seven characters, lines end before their last space.
    auto* probe = w.world().instantiate("ui/basic_text")->getComponent<sprites::TextSprite>();
    w.main->SetFont(*probe);
    const auto width = [&](std::string_view s) {
        probe->text(s);
        return probe->lastLineWidth() * probe->scale().x;
    };
    const float limit = (width("aaaa bb") + width("aaaa bbb")) / 2 + 24 * text->scale().x;
    popup.SetText(*text, "aaaa bbbb cccc", limit);
    EXPECT_EQ(text->textUtf8(), "aaaa\nbbbb\ncccc");
    EXPECT_FLOAT_EQ(popup.CalcWidth(*text), width("cccc"));

    // The other form places the text at a world position.
    popup.AddText(*probe, "x", {10, 20, 290}, 100);
    EXPECT_EQ(probe->transform().parent(), &popup.transform());
    EXPECT_EQ(probe->transform().position(), (Vec3{10, 20, 290}));
}

TEST_F(BasicPopupTest, ASecondBackdropDarkensThePanelAsItsChild) {
    BasicPopup& popup = addNotice();
    popup.AddBlack();
    engine::Transform* black = popup.transform().findChild("black");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->position(), (Vec3{0, 0, 298.1f}));
}

} // namespace
