// Warm frames of the screens allocate nothing: the bubble field while a shot flies and while it waits with
// the player aiming, and the test screen while a choice is timed.
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "puzzle/BubbleMain.h"
#include "puzzle/BubbleShooter.h"
#include "puzzle/GameMain.h"
#include "puzzle/GameProc.h"
#include "puzzle/gBubble.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>

namespace {

// Heap allocations of `frames` frames. The framework logs each sprite rebuild ("UpdateBuffers") and each
// clip change ("Apply___"), and the test's log capture keeps every line, so it is off while they run.
long allocationsOver(engine::testkit::TestWorld& kit, int frames) {
    engine::log::setCapture(false);
    const long made = engine::testkit::allocationsDuring([&] { kit.step(frames); });
    engine::log::setCapture(true);
    return made;
}

TEST(PuzzleFrameAlloc, TheFieldAllocatesNothingOnceWarm) {
    support::ShellWorld shell{{"title", "menu"}};
    shell.addBuiltAssets(ZEL_ASSETS_DIR);
    ASSERT_TRUE(shell.openStarted("bubble"));
    GameProc* field = shell.world().findObjectOfType<GameProc>();
    BubbleMain* screen = shell.world().findObjectOfType<BubbleMain>();
    ASSERT_TRUE(field && screen);
    for (int i = 0; i < 600 && field->status != FIELD_STATUS::FIELD_PLAYING; ++i)
        shell.kit.step();
    shell.kit.step(30);
    // Held: the aim follows the pointer.
    const engine::Vec3 head = screen->miniCam->worldToScreenPoint(
        shell.world().find("shoterhead")->transform().position() + engine::Vec3{-60, 200, 0});
    shell.kit.press({head.x, head.y});
    shell.kit.step(5);
    EXPECT_EQ(allocationsOver(shell.kit, 30), 0) << "aiming";
    // Released: the shot flies; once the shot counter's text has changed, its flight allocates nothing.
    shell.kit.release();
    shell.kit.step(8);
    gBubble* shot = field->pShotBubble.get();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->status, BUBBLE_ST::BUBBLE_MOVE);
    const float from = shot->cpos.y;
    EXPECT_EQ(allocationsOver(shell.kit, 12), 0) << "flying";
    EXPECT_EQ(shot->status, BUBBLE_ST::BUBBLE_MOVE);
    EXPECT_GT(shot->cpos.y, from + 70) << "it flew through the measured frames";
}

TEST(PuzzleFrameAlloc, TheTestAllocatesNothingWhileAChoiceIsTimed) {
    support::ShellWorld shell{{"title", "menu"}};
    shell.addBuiltAssets(ZEL_ASSETS_DIR);
    ASSERT_TRUE(shell.openStarted("game"));
    ASSERT_NE(shell.world().findObjectOfType<GameMain>(), nullptr);
    shell.kit.step(30);
    EXPECT_EQ(allocationsOver(shell.kit, 30), 0) << "the timer bar widens its clip every frame";
}

} // namespace
