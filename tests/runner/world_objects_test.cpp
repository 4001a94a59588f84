// The runner's smaller world objects: the enemy's meter and top speed, the stick's knob.
#include "platform/engine/Transform.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"
#include "runner/EnemyAni.h"
#include "runner/Joystick.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>

namespace {

// The app is started and stepped once before a test's body runs, so the objects a test creates
// join a world that is already running.
class WorldObjects : public ::testing::Test {
protected:
    WorldObjects() {
        app.start();
        app.kit.step();
    }
    engine::World& world() { return app.world(); }
    support::MainDataFixture app;
};

TEST_F(WorldObjects, EnemyMeterShowsTheGapAndTopSpeedFollowsItsDistance) {
    EnemyAni& enemy = world().createObject("enemy").addComponent<EnemyAni>();
    enemy.meter = &world().createObject("meter").addComponent<sprites::TextSprite>();
    app.kit.step();
    EXPECT_FLOAT_EQ(enemy.maxspeed, 5); // until the first check
    struct Case {
        float length, run, gap, top;
        const char* shown;
    };
    // The gap is the run less the enemy's length, so a negative length widens it: 0 + 50 = 50. An
    // enemy ahead gives -1, shown with its sign. The top speed follows the length alone: 300 / 50
    // + 10 = 16.
    for (const Case c : {Case{0, 12.5f, 12.5f, 10, "12.50m"}, Case{1000, 1040, 40, 30, "40.00m"},
                         Case{-50, 0, 50, 9, "50.00m"}, Case{300, 299, -1, 16, "-1.00m"}}) {
        SCOPED_TRACE(c.length);
        enemy.SetLenth(c.length);
        // One call does all three: it returns the gap, writes the label and sets the top speed
        // from the length given just before.
        EXPECT_FLOAT_EQ(enemy.SetMeter(c.run), c.gap);
        EXPECT_FLOAT_EQ(enemy.maxspeed, c.top);
        EXPECT_EQ(enemy.meter->textUtf8(), c.shown);
    }
}

TEST_F(WorldObjects, RunningEnemyEasesTowardItsTopSpeedByGameTime) {
    EnemyAni& enemy = world().createObject("enemy").addComponent<EnemyAni>();
    app.kit.step();
    enemy.isRun = true;
    enemy.maxspeed = 10;
    app.kit.stepSeconds(3);
    EXPECT_GT(enemy.speed, 9);
    // At full speed from the start the enemy would cover 30 in 3 s. The lower bound allows for the
    // time spent easing up from rest.
    EXPECT_GT(enemy.length, 15);
    const float length = enemy.length;
    // The frames go on but game time stands, so the distance must not change at all.
    app.main->TimeScale = 0;
    app.kit.stepSeconds(1);
    EXPECT_FLOAT_EQ(enemy.length, length);
}

TEST_F(WorldObjects, StickKnobStopsAtThirtyTwoAndReturnsWhenLetGo) {
    engine::Object& root = world().createObject("stick");
    Joystick& stick = root.addComponent<Joystick>();
    engine::Object& base = world().createObject("bg", &root.transform());
    base.transform().setPosition({100, 50, 0});
    engine::Object& knob = world().createObject("knob", &base.transform());
    knob.transform().setLocalPosition({0, 0, -1});
    stick.bg = &base.addComponent<sprites::Sprite>();
    stick.stick = &knob.addComponent<sprites::Sprite>();
    app.kit.step();
    stick.SetStart();
    // The target is 40 from the base at x = 100, so the knob stops at 100 + 32 = 132. The 7 given
    // as depth must not reach it.
    stick.SetPos({140, 50, 7});
    EXPECT_NEAR(knob.transform().position().x, 132, 1e-4f);
    EXPECT_NEAR(knob.transform().position().y, 50, 1e-4f);
    EXPECT_NEAR(knob.transform().position().z, -1, 1e-4f); // its depth kept
    // About 14 from the centre, inside the radius, so the knob sits right under the finger.
    stick.SetPos({110, 60, 0});
    EXPECT_NEAR(knob.transform().position().x, 110, 1e-4f);
    app.kit.step(); // held: it stays
    EXPECT_NEAR(knob.transform().position().x, 110, 1e-4f);
    stick.SetEnd();
    // Letting go eases the knob back over several frames rather than jumping, hence the wait and
    // the tolerance.
    app.kit.stepSeconds(3);
    EXPECT_NEAR(knob.transform().localPosition().x, 0, 0.05f);
    EXPECT_NEAR(knob.transform().localPosition().y, 0, 0.05f);
    EXPECT_FLOAT_EQ(knob.transform().localPosition().z, -1);
}

} // namespace
