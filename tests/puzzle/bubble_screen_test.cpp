// The screen "bubble" over its document: the field starts at once with its counters shown, a full field
// ends the round with a summary popup whose closing returns to the test screen, and the way back.
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "puzzle/BubbleMain.h"
#include "puzzle/GameProc.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Opens the whole screen and keeps its controller and field, found by type. Both pointers are null
// if the screen did not open, so a test should check them before use.
struct Bubble {
    support::ShellWorld shell{{"title", "menu"}};
    BubbleMain* controller = nullptr;
    GameProc* field = nullptr;

    Bubble() {
        shell.addBuiltAssets(ZEL_ASSETS_DIR);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(shell.openStarted("bubble"));
        controller = world().findObjectOfType<BubbleMain>();
        field = world().findObjectOfType<GameProc>();
    }
    engine::World& world() { return shell.world(); }
    // The name must belong to an object with a TextSprite; neither lookup is checked.
    std::string text(const char* name) {
        return world().find(name)->getComponent<sprites::TextSprite>()->textUtf8();
    }
    void tapOn(const engine::Object& target) {
        const engine::Vec3 at = controller->miniCam->worldToScreenPoint(target.transform().position());
        shell.kit.tap({at.x, at.y});
    }
    // Gives up silently after 600 frames, so the caller has to notice a field that never got to
    // playing.
    void untilPlaying() {
        for (int i = 0; i < 600 && field->status != FIELD_STATUS::FIELD_PLAYING; ++i)
            shell.kit.step();
    }
};

TEST(BubbleScreenTest, TheFieldStartsAtOnceWithItsCounters) {
    Bubble b;
    ASSERT_NE(b.controller, nullptr);
    ASSERT_NE(b.field, nullptr);
    EXPECT_EQ(b.controller->m_state, BubbleState::PLAY);
    EXPECT_NE(b.field->status, FIELD_STATUS::FIELD_WAIT);
    EXPECT_EQ(b.field->maxIdxY, 5);
    b.untilPlaying();
    b.shell.kit.step();
    EXPECT_EQ(b.text("level"), "LEVEL 1");
    EXPECT_EQ(b.text("left"), "LEFT 50");
    EXPECT_EQ(b.text("shots"), "ROW IN 5");
    // Written straight into the field: the labels must follow its values in the next frame without
    // being told.
    b.field->lastShoot = 3;
    b.field->ClearBall = 41;
    b.shell.kit.step();
    EXPECT_EQ(b.text("shots"), "ROW IN 3");
    EXPECT_EQ(b.text("left"), "LEFT 41");
}

TEST(BubbleScreenTest, AFullFieldEndsTheRoundAndReturnsToTheTest) {
    Bubble b;
    b.untilPlaying();
    for (int push = 0; push < 8 && !b.field->isFull(); ++push) {
        b.field->lastShoot = 0;
        // Three frames let the push begin. Without them the status would still be PLAYING and
        // untilPlaying would return at once.
        b.shell.kit.step(3);
        b.untilPlaying();
    }
    ASSERT_TRUE(b.field->isFull());
    b.shell.kit.step();
    EXPECT_EQ(b.controller->m_state, BubbleState::OVER);
    engine::Object* pop = b.world().find("basic_popup");
    ASSERT_NE(pop, nullptr);
    auto* popup = pop->getComponent<BasicPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(b.controller->summary(), "FIELD FULL\nLEVEL 1\nREMOVED 0");
    bool shown = false;
    // Any text sprite below the popup may carry the summary, so a part of it is searched for in
    // each.
    for (auto* t : pop->getComponentsInChildren<sprites::TextSprite>())
        shown |= t->textUtf8().find("LEVEL 1") != std::string::npos;
    EXPECT_TRUE(shown) << "the summary is in the popup";
    EXPECT_TRUE(b.shell.kit.logged("bubble: round over at level 1, 0 removed"));
    // The popup zooms in first; the exit button is tapped once it has had a second to settle.
    b.shell.kit.stepSeconds(1); // the zoom
    ASSERT_TRUE(popup->exit);
    b.tapOn(*popup->exit.get());
    b.shell.kit.stepSeconds(1);
    EXPECT_EQ(b.world().screenName(), "game");
}

TEST(BubbleScreenTest, BackLeavesForTheMenu) {
    Bubble b;
    engine::Object* back = b.world().find("back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->tag(), "BACK");
    // Tapped without waiting for the rows to slide in, so leaving has to work during the slide
    // too.
    b.tapOn(*back);
    b.shell.kit.step();
    EXPECT_EQ(b.world().screenName(), "menu");
}

} // namespace
