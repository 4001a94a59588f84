// The runner's controller and world in a headless world: how a run starts, drains, runs, checks the gap
// once a second, holds under a popup, collects items and ends.
#include "app/NumberFormat.h"
#include "runner/RunRules.h"
#include "support/RunnerWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Each test owns a new RunnerWorld, but the run exists only after build(). Whatever a start reads,
// such as isRestart, Record or mHP, has to be set before that call.
class RunnerScreen : public ::testing::Test {
protected:
    support::RunnerWorld r;
    Global& global = Global::H();
    std::string next() const { return r.runner->next->textUtf8(); }
};

TEST_F(RunnerScreen, NewRunStartsAtZeroWithTheEnemyFiftyBehind) {
    // Money left over from an earlier run: with isRestart false the start must clear it.
    r.main().SetMovey(77);
    r.main().isRestart = false;
    r.build();
    r.kit().step();
    EXPECT_EQ(r.main().GetMoney(), 0);
    EXPECT_FLOAT_EQ(r.enemy->length, runner::kNewRunEnemyLength);
    EXPECT_EQ(r.runner->m_state, GameMain2::STATE::RUN);
    EXPECT_EQ(next(), "20.0m");
}

// The enemy is put 100 behind the record, 300 - 100 = 200, and the money grows from 50 to 150. The
// hp comes from the saved 40, not from the 80 given to build().
TEST_F(RunnerScreen, ContinuedRunTakesTheRecordAndTheMeterAndGainsAHundred) {
    r.main().SetMovey(50);
    r.main().isRestart = true;
    global.Record = 300;
    global.mHP = 40;
    r.build(80, 50);
    r.kit().step();
    EXPECT_EQ(r.main().GetMoney(), 150);
    EXPECT_FLOAT_EQ(r.enemy->length, 200);
    EXPECT_NEAR(r.runner->hp, 40, 0.1f);
    EXPECT_NEAR(r.runner->score, 300, 0.5f);
    EXPECT_TRUE(r.main().isRestart); // only the title clears it
}

TEST_F(RunnerScreen, TwentyShowsUntilTheSecondCheckThenTheDistance) {
    r.build();
    r.kit().stepSeconds(0.9);
    EXPECT_EQ(next(), "20.0m");
    // The bound on frames ends the loop if the check never comes. Eight frames of 1/60 s after the
    // first 0.9 s allow the check until about 1.03 s.
    int frames = 0;
    while (next() == "20.0m" && frames < 30) {
        r.kit().step();
        ++frames;
    }
    // The check's pass runs after the frame's update: it shows the distance of that very frame.
    EXPECT_EQ(next(), app::formatNumber(r.runner->score, "#.00m"));
    EXPECT_GT(r.runner->score, 0);
    EXPECT_LE(frames, 8);
    EXPECT_FALSE(r.runner->isDanger); // 50 m and more behind: no alarm at the start
}

TEST_F(RunnerScreen, MetersDrainOnePerSecondAndTheGroundFollowsHp) {
    GameMain2& g = r.build(60, 50);
    r.kit().step();
    // Read after the first step, because the start itself sets the meters and that step already
    // drains them.
    const float hp0 = g.hp, mp0 = g.mp;
    r.kit().stepSeconds(2);
    EXPECT_NEAR(hp0 - g.hp, 2, 0.05f);
    EXPECT_NEAR(mp0 - g.mp, 2, 0.05f);
    // The ground's target is worked out from the hp of the same frame, so it sinks along with the
    // meter. The bars use the meter's value directly as their width.
    EXPECT_FLOAT_EQ(r.land->maxspeed, runner::groundTarget(g.hp));
    EXPECT_FLOAT_EQ(r.runner->uihp->width(), g.hp);
    EXPECT_FLOAT_EQ(r.runner->uimp->width(), g.mp);
}

TEST_F(RunnerScreen, DistanceGrowsByTheGroundSpeedOfTheStepBefore) {
    GameMain2& g = r.build(60, 50);
    r.kit().stepSeconds(1);
    // The speed has to be read before the step. The distance is added from the speed the ground
    // already had, and reading it afterwards would give the newly eased one.
    const float speed = r.land->speed, before = g.score;
    r.kit().step();
    EXPECT_NEAR(g.score - before, runner::distanceStep(speed, r.kit().frameSeconds()), 1e-4f);
}

TEST_F(RunnerScreen, EmptyRunMeterStillAimsAtTheBaseAndTheEnemyCatchesUp) {
    GameMain2& g = r.build(0, 0);
    r.kit().step();
    // Set by hand, since the enemy in this world has no animation that would start it running.
    r.enemy->isRun = true;
    EXPECT_FLOAT_EQ(r.land->maxspeed, runner::kGroundBaseSpeed);
    // The base of 128 units is only 1.25 m a second, while the enemy's top speed is around 10, so
    // it closes the gap well within 40 s. The loop ends with the first load, and the count of 1
    // below shows the run ended once.
    for (int i = 0; i < 40 && r.loads["game2end"] == 0; ++i)
        r.kit().stepSeconds(1);
    EXPECT_EQ(r.loads["game2end"], 1);
    EXPECT_GT(global.Record, 0);
    EXPECT_FLOAT_EQ(global.mHP, 0);
    (void)g;
}

TEST_F(RunnerScreen, GapOfZeroGoesOnANegativeGapEnds) {
    GameMain2& g = r.build(0, 0);
    r.kit().step();
    r.enemy->SetLenth(g.score); // the enemy stands: it has no animation to start running
    r.kit().stepSeconds(0.5);
    // The gap is the score less the enemy's length, so equal values make it exactly 0.
    g.score = r.enemy->length; // exactly level at the next check
    r.land->speed = 0;
    r.land->maxspeed = 0;
    r.land->SetSpeed(-runner::kGroundBaseSpeed);
    // Hold the distance still: no time passes for the rules.
    r.main().TimeScale = 0;
    // The check runs on real time and goes on with TimeScale at 0. 1.1 s is enough for at least
    // one pass.
    r.kit().stepSeconds(1.1);
    EXPECT_EQ(r.loads["game2end"], 0);
    EXPECT_TRUE(g.isGameRun);
    // A hundredth of a metre below level is already caught, which pins the limit from the other
    // side.
    g.score = r.enemy->length - 0.01f;
    r.kit().stepSeconds(1.1);
    EXPECT_EQ(r.loads["game2end"], 1);
    EXPECT_FALSE(g.isGameRun);
}

TEST_F(RunnerScreen, DangerBelowFiftyWithTheFastHeart) {
    struct Case {
        float gap;
        bool danger;
    };
    for (const Case c : {Case{49.99f, true}, Case{50, false}, Case{120, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(c.gap);
        // A world per case, so that danger or a heart clip from one case cannot carry over into
        // the next.
        support::RunnerWorld w;
        GameMain2& g = w.build(0, 0);
        w.kit().step();
        w.main().TimeScale = 0; // the distance stays where the case puts it
        w.enemy->SetLenth(g.score - c.gap);
        w.kit().stepSeconds(1.05);
        EXPECT_EQ(g.isDanger, c.danger);
        if (c.danger) {
            EXPECT_EQ(w.heart->currentClip(), 1);
        }
    }
}

TEST_F(RunnerScreen, LeavingDangerCalmsTheHeart) {
    GameMain2& g = r.build(0, 0);
    r.kit().step();
    r.main().TimeScale = 0;
    // The same run is taken into danger and out again. The state changes only when a check passes,
    // hence more than a second after each move of the enemy.
    r.enemy->SetLenth(g.score - 10);
    r.kit().stepSeconds(1.05);
    ASSERT_TRUE(g.isDanger);
    r.enemy->SetLenth(g.score - 80);
    r.kit().stepSeconds(1.05);
    EXPECT_FALSE(g.isDanger);
    EXPECT_EQ(r.heart->currentClip(), 0);
}

TEST_F(RunnerScreen, HeartBeatsOnAndFasterInDangerEachBeatWithItsSound) {
    struct Case {
        float gap;
        int clip;
        int beatsIn4s; // calm 1 s a beat, fast 0.4 s
    };
    for (const Case c : {Case{200, 0, 4}, Case{20, 1, 10}}) {
        SCOPED_TRACE(c.gap);
        support::RunnerWorld w;
        GameMain2& g = w.build(0, 0);
        w.kit().step();
        w.main().TimeScale = 0; // the distance stays where the case puts it
        w.enemy->SetLenth(g.score - c.gap);
        // The first check picks the heart's clip. The logs are cleared only after it, so that no
        // beat from before the change is counted.
        w.kit().stepSeconds(1.1);
        w.kit().clearLogs();
        w.kit().stepSeconds(4);
        EXPECT_EQ(w.heart->currentClip(), c.clip);
        // This world has no heartbeat clip, so each beat leaves one warning, and counting warnings
        // counts beats. In 4 s that is 4 calm ones or 4 / 0.4 = 10 fast ones. One more or less is
        // allowed because the window may cut a beat.
        EXPECT_NEAR(double(w.kit().loggedCount("no audio clip sound/heartbeat")), c.beatsIn4s, 1);
    }
}

TEST_F(RunnerScreen, APopupHoldsMetersDistanceAndItemsButNotTheGroundOrTheCheck) {
    GameMain2& g = r.build(60, 50);
    r.kit().stepSeconds(1);
    r.main().TimeScale = 0;
    // One step under the hold before the values are read, so that they belong to the held state.
    r.kit().step();
    const float hp = g.hp, mp = g.mp, score = g.score, speed = r.land->speed;
    const float itemZ = r.item->transform().position().z;
    const float groundZ = r.land->transform().position().z;
    // The ground must be moving already, or the check below that it moves on under the popup could
    // not hold.
    ASSERT_GT(speed, 0);
    r.kit().stepSeconds(0.5);
    EXPECT_FLOAT_EQ(g.hp, hp);
    EXPECT_FLOAT_EQ(g.mp, mp);
    EXPECT_FLOAT_EQ(g.score, score);
    EXPECT_FLOAT_EQ(r.item->transform().position().z, itemZ);
    // The speed no longer eases while game time stands, yet the ground keeps moving at the speed
    // it had.
    EXPECT_FLOAT_EQ(r.land->speed, speed);
    EXPECT_NE(r.land->transform().position().z, groundZ);
    // The check goes on: a distance set now shows within a second.
    g.score = 432.1f;
    r.kit().stepSeconds(1.05);
    EXPECT_EQ(next(), "432.10m");
}

TEST_F(RunnerScreen, GroundWrapsToItsLengthInTheSameStep) {
    r.build();
    r.kit().step();
    r.land->speed = 600;
    r.land->maxspeed = 600;
    r.land->transform().setPosition({0, 0, 5});
    r.land->Run(); // 600 × 1/60 = 10 units: past 0
    // The overshoot is dropped: 5 - 10 = -5 puts the ground at its full length, not 5 short of it.
    EXPECT_EQ(r.land->transform().position(), (engine::Vec3{0, 0, support::RunnerWorld::kGroundLength}));
    r.land->transform().setPosition({0, 0, 50});
    r.land->Run();
    EXPECT_NEAR(r.land->transform().position().z, 40, 1e-3f);
}

TEST_F(RunnerScreen, SpotlightBobsBetweenRestAndRestPlusAmplitude) {
    r.build();
    float low = 1e9f, high = -1e9f;
    // Two seconds of frames, long enough for the bob to cover at least 80 % of its amplitude.
    // Without that last check a light that never moved would pass.
    for (int i = 0; i < 120; ++i) {
        r.kit().step();
        const float y = r.runner->light->transform().position().y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_GE(low, r.land->sy - 1e-3f);
    EXPECT_LE(high, r.land->sy + r.land->zindong + 1e-3f);
    EXPECT_GT(high - low, r.land->zindong * 0.8f);
}

TEST_F(RunnerScreen, CheckOpensTheSpotByTheLightMeter) {
    GameMain2& g = r.build(60, 75);
    r.kit().step();
    // The spot is right after a single frame, so the first check does not wait for its second to
    // pass. The tolerance leaves room for that frame's drain.
    EXPECT_NEAR(r.spot->spotAngle, runner::spotAngle(g.mp), 0.1f);
}

TEST_F(RunnerScreen, ItemPastTheCameraRespawnsAhead) {
    r.build();
    r.kit().step();
    // One unit behind the camera is enough to count as past it.
    r.item->transform().setPosition({0, 0, r.gameCam->transform().position().z - 1});
    r.kit().step();
    const engine::Vec3 p = r.item->transform().position();
    EXPECT_GE(p.z, 3000 - 100); // re-spawned, then moved at most one frame
    EXPECT_LE(p.z, 3599);
    EXPECT_GE(p.x, -200);
    EXPECT_LT(p.x, 200);
    EXPECT_EQ(r.item->rz, std::floor(r.item->rz));
}

// What collecting an item does to the whole run. For a case that ends the run, groundStops and
// dollAfter are not looked at.
struct EatCase {
    const char* what;
    GITEMTYPE type;
    bool dollBefore;
    bool endsRun;
    bool groundStops;
    bool dollAfter;
};

TEST_F(RunnerScreen, CollectingAnItemAppliesItsEffect) {
    const EatCase cases[] = {
        {"skull", GITEMTYPE::SKULL, false, true, false, false},
        {"ghost", GITEMTYPE::GHOST, false, false, true, false},
        {"ghost with doll", GITEMTYPE::GHOST, true, false, false, false},
        {"doll", GITEMTYPE::DOLL, false, false, false, true},
        {"stone", GITEMTYPE::STONE, false, false, true, false},
    };
    for (const EatCase& c : cases) {
        SCOPED_TRACE(c.what);
        support::RunnerWorld w;
        GameMain2& g = w.build(60, 50);
        w.kit().stepSeconds(0.5);
        g.isDoll = c.dollBefore;
        // The flag and the visible doll are separate, so a doll held before the item has to be set
        // in both places.
        w.runner->mDoll->object().setActive(c.dollBefore);
        w.item->type = c.type;
        const float hp = g.hp;
        // A ground at rest could not show that the item stopped it.
        ASSERT_GT(w.land->speed, 0);
        // Called directly, without a touch. The step after it lets the screen load and the
        // ground's easing happen.
        w.item->Eat(g);
        w.kit().step();
        EXPECT_EQ(w.loads["game2end"], c.endsRun ? 1 : 0);
        if (c.endsRun)
            continue;
        EXPECT_EQ(g.isDoll, c.dollAfter);
        EXPECT_EQ(w.runner->mDoll->object().activeSelf(), c.dollAfter);
        if (c.groundStops) {
            EXPECT_LT(w.land->speed, 60); // from 0, one frame of easing
        }
        if (c.type == GITEMTYPE::GHOST && !c.dollBefore) {
            EXPECT_LT(g.hp, 1);
        }
        if (c.type == GITEMTYPE::GHOST && c.dollBefore) {
            // The doll took the harm, so the only loss is one frame's drain, about 0.017.
            EXPECT_NEAR(g.hp, hp, 0.05f);
        }
        EXPECT_GE(w.item->transform().position().z, 2900); // re-spawned ahead
    }
}

TEST_F(RunnerScreen, CollectedHpAddsItsMoneyAndBurstsOverTheItemOnTheInterface) {
    // An empty object under the effect's name is enough for the test to find the burst and its
    // place.
    r.world().registerTemplate("fx/menu_fx",
                               [](engine::World& w) -> engine::Object& { return w.createObject("menu_fx"); });
    GameMain2& g = r.build(50, 50);
    r.miniCam->object().setLayer(5);
    r.kit().step();
    // Taken before Eat, because collecting sends the item far ahead and its old place would be
    // lost.
    const engine::Vec3 seen = r.gameCam->worldToScreenPoint(r.item->transform().position());
    const int money = r.main().GetMoney();
    r.item->type = GITEMTYPE::HP;
    r.item->subid = 5;
    const float hp = g.hp;
    r.item->Eat(g);
    EXPECT_EQ(r.main().GetMoney(), money + 30);
    // No step lies between the two readings, so nothing drains and the gain is exactly the 8 of
    // frame 5.
    EXPECT_NEAR(g.hp, hp + 8, 1e-4f);
    const engine::Object* fx = r.world().find("menu_fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->layer(), 5); // the interface camera's
    // The item and the burst are seen by different cameras, so their world positions cannot be
    // compared. They have to meet at the same point on the screen.
    const engine::Vec3 shown = r.miniCam->worldToScreenPoint(fx->transform().position());
    EXPECT_NEAR(shown.x, seen.x, 0.5f);
    EXPECT_NEAR(shown.y, seen.y, 0.5f);
    // Anything nearer than the near plane would not be drawn, even at the right point.
    EXPECT_GT(shown.z, r.miniCam->nearClipPlane);
}

TEST_F(RunnerScreen, TouchThatHitsNothingHoldsNothing) {
    GameMain2& g = r.build();
    r.kit().step();
    r.kit().press({160, 475}); // the sky: above the ground's horizon
    r.kit().step();
    EXPECT_FALSE(g.bRepeat);
    r.kit().release();
    r.kit().step();
}

TEST_F(RunnerScreen, HeldTouchOnTheGroundSteersTheLightNoHigherThanFourDegrees) {
    GameMain2& g = r.build();
    r.kit().step();
    // A point on the ground to the right of the middle, turned into the screen position that shows
    // it.
    const engine::Vec2 ground = r.onScreen({120, 0, 900});
    r.kit().press(ground);
    r.kit().step();
    ASSERT_TRUE(g.bRepeat);
    EXPECT_EQ(g.mRepeatType, GameMain2::REPEATTYPE::LIGHT);
    r.kit().step();
    const engine::Vec3 forward = r.runner->light->transform().forward();
    EXPECT_GT(forward.x, 0); // turned toward the touched side
    // A larger pitch points further down, so 4 is the least tilt and the beam cannot rise to the
    // horizon.
    EXPECT_GE(r.runner->light->transform().localEulerAngles().x, 4 - 1e-3f);
    r.kit().release();
    r.kit().step();
    EXPECT_FALSE(g.bRepeat);
}

TEST_F(RunnerScreen, TouchOnAnItemCollectsIt) {
    GameMain2& g = r.build(50, 50);
    r.kit().step();
    r.item->type = GITEMTYPE::MP;
    r.item->subid = 6;
    const float mp = g.mp;
    r.kit().press(r.onScreen(r.item->transform().position()));
    r.kit().step();
    EXPECT_TRUE(g.bRepeat);
    // MP gives 10. Asking for more than 9 leaves room for the drain of the same frame, and
    // starting at 50 keeps the cap out of the way.
    EXPECT_GT(g.mp, mp + 9);
    EXPECT_GE(r.item->transform().position().z, 2900);
}

TEST_F(RunnerScreen, EscapeLeavesForTheTitle) {
    // Loads counted before the run is built, so that only the one caused by Escape makes the
    // difference.
    const int before = r.app.titleLoads;
    r.build();
    r.kit().step();
    r.kit().pressKey(engine::Key::Escape);
    r.kit().step();
    EXPECT_EQ(r.app.titleLoads, before + 1);
}

} // namespace
