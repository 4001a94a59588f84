// The test screen's parts: the result card and its two events, the timer bar's clip, and the small
// effects spark and fx_chatbox on plain objects of that screen.
#include "app/MainData.h"
#include "framework/anim/qzSpriteAnimationClip.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "puzzle/GameMain.h"
#include "puzzle/Gbutton.h"
#include "puzzle/TestEffects.h"
#include "puzzle/TimeOut.h"
#include "support/ShellWorld.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

// Opens the real "game" screen from the built assets anew for each test. A failed open is recorded
// by EXPECT only, as the fatal ASSERT macros cannot be used in a constructor.
struct Screen {
    support::ShellWorld shell{{"title", "menu"}};
    GameMain* controller = nullptr;

    Screen() {
        shell.addBuiltAssets(ZEL_ASSETS_DIR);
        EXPECT_TRUE(shell.openStarted("game"));
        controller = world().findObjectOfType<GameMain>();
    }
    engine::World& world() { return shell.world(); }
};

TEST(TestEffectsTest, TheResultCardShowsTheDrawAndRunsItsEventsInOrder) {
    Screen s;
    Gbutton& card = *s.controller->gbutton.get();
    ASSERT_NE(card.object().getComponent<sprites::SpriteAnimation>(), nullptr);
    EXPECT_EQ(card.object().transform().localScale().x, 0) << "hidden until a result plays";
    MainData& main = *MainData::Handle();
    const int total = main.rtData->total;
    // Both values are set by hand so that the entry "7:2.50" checked below can be traced to them:
    // 7 turns left, 2.5 seconds.
    s.controller->m_count = 7;
    s.controller->m_time = 2.5f;
    s.controller->m_state = TestState::MENU; // as a choice leaves it
    const auto* clip = s.world().load<qz2D::qzSpriteAnimationClip>("clip/ani_gbutton");
    ASSERT_NE(clip, nullptr);
    const auto shown = [&] { return card.object().getComponent<sprites::Sprite>()->region(); };
    // The first argument is the miss flag and the second the hidden draw, which picks the clip's
    // frame.
    card.SetResult(false, 2);
    s.shell.kit.step();
    EXPECT_EQ(shown(), clip->frameInfos[2].textureInfo.get()) << "the card of the draw";
    EXPECT_FALSE(card.isFail);
    EXPECT_EQ(card.label->textUtf8(), card.rightText);
    // One frame has already run since SetResult, so it is taken off to land at 70 % of addAt.
    s.shell.kit.stepSeconds(card.addAt * 0.7 - s.shell.kit.frameSeconds());
    EXPECT_GT(card.object().transform().localScale().x, 1.0f) << "it overshoots as it pops in";
    // 0.7 + 0.3 of addAt plus 0.05 seconds is just past the first event. The answer is recorded by
    // then, while the second event, which counts the turn off, is still to come.
    s.shell.kit.stepSeconds(card.addAt * 0.3 + 0.05);
    EXPECT_EQ(card.okcount, 1);
    EXPECT_EQ(main.rtData->total, total + 1);
    EXPECT_EQ(main.rtData->data.back(), "7:2.50") << "the turns left and the time at the choice";
    EXPECT_EQ(s.controller->m_count, 7) << "the turn ends later";
    s.shell.kit.stepSeconds(card.length);
    EXPECT_EQ(s.controller->m_count, 6);
    EXPECT_NEAR(card.object().transform().localScale().x, 0, 1e-4f);

    card.SetResult(true, 0);
    s.shell.kit.step();
    EXPECT_EQ(shown(), clip->frameInfos[0].textureInfo.get());
    EXPECT_EQ(card.label->textUtf8(), card.wrongText);
    // This runs past both events at once: the total has now risen by two and the turns go from 6
    // to 5, but okcount stays at 1.
    s.shell.kit.stepSeconds(card.length + 0.1);
    EXPECT_EQ(card.okcount, 1) << "a miss counts only as an answer";
    EXPECT_EQ(main.rtData->total, total + 2);
    EXPECT_EQ(s.controller->m_count, 5);
}

TEST(TestEffectsTest, TheTimerBarWidensTo51InTenSecondsAndGoesOn) {
    Screen s;
    TimeOut* timer = s.world().findObjectOfType<TimeOut>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->clipSpeed, 5.1f);
    EXPECT_FLOAT_EQ(timer->exa->speed(), 0.1f) << "the stripes slow down to the ten seconds";
    // Progress is measured from here, so widening during the opening does not matter. At 5.1 a
    // second, ten seconds add 51 and fifteen add 76.5.
    const float start = timer->maxtime;
    s.shell.kit.stepSeconds(10);
    EXPECT_NEAR(timer->maxtime - start, 51, 0.2f);
    EXPECT_FLOAT_EQ(timer->clip->width(), timer->maxtime);
    s.shell.kit.stepSeconds(5);
    EXPECT_NEAR(timer->maxtime - start, 76.5f, 0.3f) << "it ends nothing and keeps widening";
    // Game time stops it (an open popup sets the time scale to 0).
    MainData::Handle()->TimeScale = 0;
    const float held = timer->maxtime;
    s.shell.kit.stepSeconds(1);
    EXPECT_FLOAT_EQ(timer->maxtime, held);
}

TEST(TestEffectsTest, ASparkTravelsBetweenItsPoints) {
    Screen s;
    engine::Object& o = s.world().createObject("spark");
    o.transform().setPosition({100, 50, 500});
    spark& mark = o.addComponent<spark>();
    s.shell.kit.step();
    float last = glm::length(o.transform().position() - engine::Vec3{0, 0, 500});
    // The distance must shrink strictly in each of the 30 frames, so a spark that arrived and
    // stopped, or overshot, would fail.
    for (int i = 0; i < 30; ++i) {
        s.shell.kit.step();
        const float d = glm::length(o.transform().position() - engine::Vec3{0, 0, 500});
        EXPECT_LT(d, last) << "without points it closes on (0, 0, 500)";
        last = d;
    }
    mark.AddPos({-80, 0, 500});
    mark.AddPos({80, 0, 500});
    mark.AddPos({0, 120, 500});
    // Counts the frames in which the target index changed. With three points the index must also
    // stay below 3.
    int switches = 0, previous = mark.select;
    for (int i = 0; i < 600; ++i) {
        s.shell.kit.step();
        switches += mark.select != previous;
        previous = mark.select;
        EXPECT_LT(mark.select, 3);
    }
    EXPECT_GE(switches, 3) << "it goes round its points";
    // The index returns to 0 together with the emptied list, so it does not keep pointing at a
    // removed point.
    mark.init();
    EXPECT_TRUE(mark.pos.empty());
    EXPECT_EQ(mark.select, 0);
}

TEST(TestEffectsTest, AChatBoxFollowsItsParentForItsTime) {
    Screen s;
    engine::Object& papa = s.world().createObject("papa");
    papa.transform().setPosition({10, 20, 400});
    engine::Object& box = s.world().createObject("chat", &papa.transform());
    // With the parent at (10, 20, 400) the box starts at (10, 50, 400) in the world. After the
    // parent moves to (-40, 0, 400) a child would sit at y 30; the detached box keeps y 50 and
    // takes only the x.
    box.transform().setLocalPosition({0, 30, 0});
    fx_chatbox& chat = box.addComponent<fx_chatbox>();
    chat.SetTime(0.5f);
    s.shell.kit.step();
    EXPECT_EQ(box.transform().parent(), nullptr) << "detached at start";
    EXPECT_EQ(chat.papa.get(), &papa);
    papa.transform().setPosition({-40, 0, 400});
    s.shell.kit.step();
    EXPECT_EQ(box.transform().position(), (engine::Vec3{-40, 50, 400}))
        << "its parent's x, its own y and depth";
    s.shell.kit.stepSeconds(0.6);
    EXPECT_EQ(s.world().find("chat"), nullptr) << "gone once its time is up";

    engine::Object& other = s.world().createObject("chat2", &papa.transform());
    // Ten seconds is far longer than the few frames run here, so only the parent's removal can
    // explain the box going.
    other.addComponent<fx_chatbox>().SetTime(10);
    s.shell.kit.step();
    s.world().destroy(papa);
    s.shell.kit.step(2);
    EXPECT_EQ(s.world().find("chat2"), nullptr) << "gone with its parent";
}

} // namespace
