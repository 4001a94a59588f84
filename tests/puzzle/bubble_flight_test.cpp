// Bubbles on the field: their flight in unit steps, wall bounces, attaching at the ceiling or next to a
// bomb, falling out of the field, and the aiming control that fires them — end to end into a burst.
#include "app/Global.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "puzzle/BubbleEffects.h"
#include "puzzle/BubbleShooter.h"
#include "puzzle/GameProc.h"
#include "puzzle/gBubble.h"
#include "support/FieldWorld.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using support::FieldWorld;

// A bubble flying from `from` at `degrees` on a field of `rows`.
struct Flight {
    FieldWorld w;
    gBubble* b = nullptr;

    // Sets the bubble straight to MOVE, so it flies in the very first frame without the firing
    // step; a test that wants that step puts the status back to SHOT_OK. Zero degrees points
    // straight up and positive angles lean right.
    Flight(std::initializer_list<const char*> rows, engine::Vec2 from, float degrees, int colour = 1) {
        w.fill(rows);
        b = w.field->NewBubble(BUBBLE_ST::BUBBLE_SHOT_WAIT, colour, 0);
        b->SetPos(from);
        b->BubbleSetArrowDir(degrees);
        b->status = BUBBLE_ST::BUBBLE_MOVE;
    }
    // Runs the given time as one single frame, so the distance is known exactly: 0.05 seconds
    // gives up to 20 unit steps, 0.025 gives 10.
    void frame(float seconds) { w.world().step(seconds); }
};

TEST(BubbleFlightTest, AShotTravelsItsDistanceInUnitSteps) {
    Flight f({"......4."}, {0, -364}, 0);
    f.b->status = BUBBLE_ST::BUBBLE_SHOT_OK;
    f.frame(0.05f);
    EXPECT_EQ(f.b->status, BUBBLE_ST::BUBBLE_MOVE) << "fired: the flight starts next frame";
    EXPECT_EQ(f.b->speed, 20);
    f.frame(0.05f);
    EXPECT_NEAR(f.b->cpos.y, -344, 1e-3f);
    EXPECT_NEAR(f.b->cpos.x, 0, 1e-4f);
    EXPECT_EQ(f.b->transform().localPosition().y, f.b->cpos.y);
    // The column is (0 + 144) / 36 = 4, as unshifted rows start at x -144. Row 10 is centred on y
    // -338, 6 units above the bubble.
    EXPECT_EQ(f.b->shotIdx, 4 + 10 * 8) << "the last cell examined: column 4 of row 10";
    // 20 more units at 30 degrees.
    f.b->BubbleSetArrowDir(30);
    f.frame(0.05f);
    EXPECT_NEAR(f.b->cpos.x, 10, 1e-3f);
    EXPECT_NEAR(f.b->cpos.y, -344 + 20 * std::cos(30 * 3.14159265f / 180), 1e-3f);
}

TEST(BubbleFlightTest, WallsPutTheBubbleBackAndTurnItAround) {
    struct Case {
        float x, degrees;
        float wallX, after;
        int steps; // unit steps until the wall
    };
    // At 30 degrees x moves 0.5 per step. From 120 the twelfth step lands on 126, which is still
    // allowed; the thirteenth reaches 126.5 and is put back to 126. On the left the eleventh step
    // reaches -125.5, so the limit there is -125 and not the mirror of the right one.
    const Case cases[] = {{120, 30, 126, -30, 13}, {-120, -30, -125, 30, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Flight f({"......4."}, {c.x, -200}, c.degrees);
        f.frame(0.05f);
        EXPECT_EQ(f.b->cpos.x, c.wallX);
        EXPECT_EQ(f.b->barDir, c.after);
        EXPECT_NEAR(f.b->dx, std::sin(c.after * 3.14159265f / 180), 1e-5f);
        // Only x is put back. y keeps the step that hit the wall, so 13 or 11 steps count here and
        // the other 7 or 9 of the frame do not.
        EXPECT_NEAR(f.b->cpos.y, -200 + float(c.steps) * std::cos(c.degrees * 3.14159265f / 180), 1e-3f)
            << "the rest of the frame's travel is dropped";
        EXPECT_EQ(f.b->status, BUBBLE_ST::BUBBLE_MOVE);
    }
}

TEST(BubbleFlightTest, AboveTheCeilingLineABubbleAttachesAtOnce) {
    Flight f({"......4."}, {0, -20}, 0);
    f.frame(0.05f);
    GameProc& field = *f.w.field;
    EXPECT_EQ(f.b->status, BUBBLE_ST::BUBBLE_ALIGN);
    EXPECT_EQ(f.b->speed, 0);
    EXPECT_EQ(f.b->id, 4);
    EXPECT_EQ(field.at(4), f.b);
    // Cell 4 is centred on x 18, so settling moves the bubble 18 units sideways from its path at x
    // 0.
    EXPECT_EQ(f.b->cpos, field.cellCentre(4)) << "snapped onto its cell";
    // trgIdx hands the settled cell to the delete check, which the new field status asks for.
    EXPECT_EQ(field.trgIdx, 4);
    EXPECT_EQ(field.status, FIELD_STATUS::FIELD_CHK_DELETE);
    EXPECT_FALSE(field.pShotBubble);
}

TEST(BubbleFlightTest, ABubbleSettlingNextToABombIsMarkedAsBursting) {
    // Column 1 is centred on x -90, so the shot settles directly beside the 8 in column 0.
    Flight f({"8......."}, {-90, -20}, 0);
    f.frame(0.05f);
    GameProc& field = *f.w.field;
    EXPECT_EQ(field.at(1), f.b);
    EXPECT_EQ(f.b->status, BUBBLE_ST::BUBBLE_BUST);
    f.frame(0.05f); // the delete check: the marked bubble is not grouped and stays
    f.frame(0.05f);
    EXPECT_EQ(field.at(1), f.b);
    EXPECT_EQ(field.at(0)->attr, 8);
}

TEST(BubbleFlightTest, AFallingBubbleEndsBelowTheField) {
    Flight f({"......4."}, {0, -330}, 0);
    f.b->status = BUBBLE_ST::BUBBLE_DROP;
    // While a bubble drops, dy counts downwards: 1 over ten steps takes y from -330 to -340. The
    // direction is set by hand because no drop check of the field has run.
    f.b->dy = 1;
    f.b->dx = 0;
    f.frame(0.025f);
    EXPECT_NEAR(f.b->cpos.y, -340, 1e-3f);
    EXPECT_EQ(f.b->status, BUBBLE_ST::BUBBLE_BUST);
    const DownBubble* down = f.b->object().getComponent<DownBubble>();
    ASSERT_NE(down, nullptr);
    EXPECT_TRUE(down->isDel);
    f.w.kit().step(40); // the end clip removes the object
    // The object behind f.b is gone by now, so the count goes through the world and not through
    // that pointer.
    EXPECT_EQ(f.w.objectsNamed("ball"), 1) << "only the settled 4 is left";
}

// A field with a shooter wired up by hand. The waiting bubble is colour 1 and the next one colour
// 2, made directly instead of by Restart so that the tests know both colours.
struct Aimed {
    FieldWorld w;
    BubbleShooter* shooter = nullptr;

    explicit Aimed(std::initializer_list<const char*> rows) {
        w.fill(rows);
        w.field->NewBubble(BUBBLE_ST::BUBBLE_SHOT_WAIT, 1, 0);
        w.field->NewBubble(BUBBLE_ST::BUBBLE_NEXT, 2, 0);
        engine::Object& o = w.world().createObject("Shooter");
        shooter = &o.addComponent<BubbleShooter>();
        shooter->field = w.field;
        shooter->cam = w.camera;
        engine::Object& line = w.world().createObject("aim", &w.world().find("shoterhead")->transform());
        shooter->line = &line;
        // One frame lets the shooter run once, after which the line is hidden until somebody aims.
        w.kit().step();
    }
    // Presses and moves take screen points, while the tests think in field coordinates.
    engine::Vec2 screenAt(engine::Vec2 world) const { return w.screenPointAt({world.x, world.y, 0}); }
};

TEST(BubbleFlightTest, HoldingAimsAndReleasingFires) {
    Aimed a({"11.....4"});
    gBubble* shot = a.w.field->pShotBubble.get();
    ASSERT_NE(shot, nullptr);
    engine::Object& line = *a.shooter->line.get();
    EXPECT_FALSE(line.activeSelf()) << "no aim, no line";
    // Aiming below the shooter's height holds the angle at the limit.
    a.w.kit().press(a.screenAt({100, -380}));
    a.w.kit().step();
    EXPECT_TRUE(a.shooter->aiming());
    EXPECT_EQ(a.shooter->angle(), 80);
    EXPECT_TRUE(line.activeSelf());
    // The line turns by the negative of the aim angle. The remainder folds a reading of 280
    // degrees into -80, so either form passes.
    EXPECT_NEAR(std::remainder(line.transform().localEulerAngles().z, 360.0f), -80, 1e-3f)
        << "turned to the right";
    // Dragged to the cell next to the two 1s, then released.
    const engine::Vec2 target = a.w.field->cellCentre(2);
    a.w.kit().moveTo(a.screenAt(target));
    a.w.kit().step();
    const float expected =
        Global::ArcCalc(a.w.world().find("shoterhead")->transform().position(), {target.x, target.y, 0});
    EXPECT_NEAR(a.shooter->angle(), expected, 1e-3f);
    // Makes sure the target really lies to the left, so the fired angle cannot pass with the sign
    // or the earlier limit of 80.
    EXPECT_LT(expected, -5.0f);
    EXPECT_EQ(shot->status, BUBBLE_ST::BUBBLE_SHOT_WAIT) << "nothing fires while held";
    a.w.kit().release();
    a.w.kit().step();
    EXPECT_FALSE(a.shooter->aiming());
    EXPECT_FALSE(line.activeSelf());
    EXPECT_EQ(a.w.field->lastShoot, 4) << "one shot less before the next row";
    EXPECT_NEAR(shot->barDir, expected, 1e-3f);
    char fired[48];
    std::snprintf(fired, sizeof fired, "puzzle: fire %.1f", double(expected));
    EXPECT_TRUE(a.w.kit().logged(fired)) << fired;
    // It flies, attaches beside the two 1s and all three burst.
    for (int i = 0; i < 200 && a.w.colourAt(0, 0) >= 0; ++i)
        a.w.kit().step();
    EXPECT_EQ(a.w.colourAt(0, 0), -1);
    EXPECT_EQ(a.w.colourAt(1, 0), -1);
    // Two 1s from the row plus the shot; the removal target falls with them from 50 to 47.
    EXPECT_EQ(a.w.field->delTotalBubbleNum, 3);
    EXPECT_EQ(a.w.field->ClearBall, 47);
    // The next bubble moves into the shooter.
    a.w.kit().step(3);
    ASSERT_TRUE(a.w.field->pShotBubble);
    EXPECT_EQ(a.w.field->pShotBubble->attr, 2);
}

TEST(BubbleFlightTest, NothingFiresWhileTheFieldIsBusy) {
    Aimed a({"11......"});
    a.w.field->status = FIELD_STATUS::FIELD_ADDLINE_INIT;
    // A refused shot must leave no trace: the shot count and the waiting bubble stay as they were.
    EXPECT_FALSE(a.shooter->fire(0));
    EXPECT_EQ(a.w.field->lastShoot, 5);
    EXPECT_EQ(a.w.field->pShotBubble->status, BUBBLE_ST::BUBBLE_SHOT_WAIT);
    a.w.field->status = FIELD_STATUS::FIELD_PLAYING;
    EXPECT_TRUE(a.shooter->fire(12));
    EXPECT_FALSE(a.shooter->fire(12)) << "the bubble has left the shooter";
    // Two calls to fire after the field is playing again, but only the accepted one is counted: 5
    // becomes 4, not 3.
    EXPECT_EQ(a.w.field->lastShoot, 4);
}

} // namespace
