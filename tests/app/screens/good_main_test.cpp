// The good screen over its document: its states' timings, the score it shows each time it opens, and its
// way back.
#include "app/Global.h"
#include "app/MainData.h"
#include "app/screens/goodMain.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/sprites/TextSprite.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using support::ShellWorld;

struct Good {
    ShellWorld shell{{"title"}};
    goodMain* controller = nullptr;

    // `nextShown`: the prompt is visible when the screen opens.
    explicit Good(bool nextShown = false) {
        shell.addBuiltAssets(ZEL_BUILT_ASSETS_DIR);
        EXPECT_TRUE(world().loadScreenNow("good")); // makes the application object
        shell.kit.step();
        MainData::Handle()->isFirst = false; // the title has opened once
        Global::H().Record = 12.3f;
        EXPECT_TRUE(world().loadScreenNow("good"));
        controller = world().findObjectOfType<goodMain>();
        EXPECT_NE(controller, nullptr);
        if (controller && nextShown)
            controller->next->show();
        shell.kit.step();
    }
    engine::World& world() { return shell.world(); }
    void tapOn(const char* name) { shell.tapOn(name, controller->miniCam.get()); }
};

TEST(GoodMainTest, TheScoreIsFilledWhenTheScreenOpensAfterTheFirstStart) {
    Good g;
    ASSERT_NE(g.controller, nullptr);
    EXPECT_EQ(g.controller->mScore->textUtf8(), "12.30m\n500G\n");
    EXPECT_EQ(g.controller->name->textUtf8(), MainData::Handle()->R->result);
}

TEST(GoodMainTest, AHiddenPromptShowsAfterOneSecondAndTheTouchOpensTheNicknamePopup) {
    Good g;
    ASSERT_NE(g.controller, nullptr);
    EXPECT_EQ(g.controller->m_state, GoodState::TITLE);
    EXPECT_TRUE(g.controller->next->hidden());
    g.shell.kit.stepSeconds(0.9);
    EXPECT_EQ(g.controller->m_state, GoodState::TITLE);
    g.shell.kit.stepSeconds(0.2);
    EXPECT_EQ(g.controller->m_state, GoodState::RUN);
    EXPECT_FALSE(g.controller->next->hidden());
    EXPECT_GE(g.controller->mEndSpeed, 20);
    EXPECT_LE(g.controller->mEndSpeed, 29);
    // RUN does not time out; its touch opens the nickname popup and waits in MENU.
    g.shell.kit.stepSeconds(6);
    EXPECT_EQ(g.controller->m_state, GoodState::RUN);
    g.shell.kit.tap({160, 300}); // anywhere but "back"
    EXPECT_NE(g.world().find("rankadd_popup"), nullptr);
    EXPECT_EQ(g.controller->m_state, GoodState::MENU);
    g.shell.kit.stepSeconds(6);
    EXPECT_EQ(g.world().screenName(), "good");
}

TEST(GoodMainTest, APromptShownAtOpeningReturnsToTheTitleAfterFiveSeconds) {
    Good g(true);
    ASSERT_NE(g.controller, nullptr);
    g.shell.kit.stepSeconds(4.9);
    EXPECT_EQ(g.world().screenName(), "good");
    EXPECT_EQ(g.controller->m_state, GoodState::TITLE);
    g.shell.kit.stepSeconds(0.2);
    EXPECT_EQ(g.world().screenName(), "title");
}

TEST(GoodMainTest, BackReturnsToTheTitleAtOnceInEveryState) {
    for (double wait : {0.0, 1.5}) { // TITLE, then RUN
        SCOPED_TRACE(wait);
        Good g;
        ASSERT_NE(g.controller, nullptr);
        g.shell.kit.stepSeconds(wait);
        g.tapOn("back");
        EXPECT_EQ(g.world().screenName(), "title");
        EXPECT_EQ(g.world().find("rankadd_popup"), nullptr);
    }
}

} // namespace
