// The four-choice test on the screen "game" over its document: twenty turns played by touch, each
// outcome matching its hidden draw and recorded as "turns left:seconds", touches ignored while a result
// plays, the saved last and best results and the report through the nickname popup, the way out, and
// the field that starts only on a first start.
#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "popups/RankAddPopup.h"
#include "puzzle/GameMain.h"
#include "puzzle/GameProc.h"
#include "puzzle/Gbutton.h"
#include "support/ShellWorld.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using support::ShellWorld;

struct Game {
    ShellWorld shell{{"title", "menu"}};
    GameMain* controller = nullptr;
    MainData* main = nullptr;

    Game() {
        shell.addBuiltAssets(ZEL_ASSETS_DIR);
        EXPECT_TRUE(shell.openStarted("game"));
        main = MainData::Handle();
        main->isFirst = false; // as after the title screen
        reopen();
    }
    void reopen() {
        ASSERT_TRUE(world().loadScreenNow("game"));
        shell.kit.step();
        controller = world().findObjectOfType<GameMain>();
        ASSERT_NE(controller, nullptr);
    }
    engine::World& world() { return shell.world(); }
    void tapOn(const std::string& name) {
        engine::Object* target = world().find(name);
        ASSERT_NE(target, nullptr) << name;
        const engine::Vec3 at = controller->miniCam->worldToScreenPoint(target->transform().position());
        shell.kit.tap({at.x, at.y});
    }
    std::string counter() { return controller->next->textUtf8(); }
    // The ids of the live objects named `name`.
    std::set<engine::InstanceId> named(const char* name) {
        std::set<engine::InstanceId> ids;
        for (const auto& o : world().objects())
            if (o->name() == name && !o->isDestroying())
                ids.insert(o->instanceId());
        return ids;
    }
    // How many objects named `name` are live now that were not in `before`.
    int madeSince(const char* name, const std::set<engine::InstanceId>& before) {
        int n = 0;
        for (engine::InstanceId id : named(name))
            n += !before.count(id);
        return n;
    }
    // The draw the screen logged for this turn's choice k, -1 when none.
    int drawnFor(int k) {
        int drawn = -1;
        for (const engine::LogLine& line : shell.kit.logs()) {
            int choice = 0, d = 0;
            if (std::sscanf(line.text.c_str(), "game: choice %d drawn %d", &choice, &d) == 2 && choice == k)
                drawn = d;
        }
        return drawn;
    }

    // Plays the turns left choosing "menu<k + 1>" in turn; the number of right answers.
    int playAll() {
        int right = 0;
        const int turns = controller->m_count;
        for (int turn = 0; turn < turns; ++turn) {
            SCOPED_TRACE(turn);
            const int left = turns - turn;
            EXPECT_EQ(controller->m_state, TestState::TITLE);
            EXPECT_EQ(counter(), std::to_string(left) + "/20");
            const int k = turn % 4;
            shell.kit.clearLogs();
            shell.kit.stepSeconds(0.2); // the choice is timed
            const auto fxBefore = named("result_fx"), failBefore = named("resultfail_fx");
            // The press frame is timed too: the clock runs before the touch is read.
            const float timed = controller->m_time + shell.kit.frameSeconds();
            const int entries = int(main->rtData->data.size()), total = main->rtData->total;
            tapOn("menu" + std::to_string(k + 1));
            EXPECT_EQ(controller->m_state, TestState::MENU);
            EXPECT_NE(world().find("gblack"), nullptr) << "the cover is up";
            const int drawn = drawnFor(k);
            EXPECT_GE(drawn, 0);
            EXPECT_LE(drawn, 3);
            tapOn("menu" + std::to_string((k + 1) % 4 + 1)); // ignored while the result plays
            shell.kit.stepSeconds(0.5);
            const bool success = drawn == k;
            right += success;
            EXPECT_EQ(controller->gbutton->isFail, !success);
            EXPECT_EQ(madeSince("result_fx", fxBefore), success ? 1 : 0);
            EXPECT_EQ(madeSince("resultfail_fx", failBefore), success ? 0 : 1);
            EXPECT_EQ(main->rtData->total, total + 1);
            EXPECT_EQ(int(main->rtData->data.size()), entries + (success ? 1 : 0));
            EXPECT_GE(timed, 0.2f) << "timed from the turn's start";
            if (success && !main->rtData->data.empty()) {
                char expected[32];
                std::snprintf(expected, sizeof expected, "%d:%.2f", left, double(timed));
                EXPECT_EQ(main->rtData->data.back(), expected);
            }
            shell.kit.stepSeconds(2.0); // the animation ends, the next turn begins
            EXPECT_EQ(world().find("gblack"), nullptr);
            EXPECT_EQ(controller->m_count, left - 1) << "one turn counted off";
            EXPECT_EQ(controller->gbutton->okcount, right);
        }
        return right;
    }
};

TEST(TestGameTest, ResultEntriesCarryTurnsLeftAndSecondsWithTwoDecimals) {
    struct Case {
        int left;
        float seconds;
        const char* entry;
    };
    const Case cases[] = {
        {17, 3.254f, "17:3.25"}, {20, 0, "20:0.00"}, {1, 0.996f, "1:1.00"}, {3, 99.5f, "3:99.50"}};
    for (const Case& c : cases)
        EXPECT_EQ(TestScreen::resultEntry(c.left, c.seconds), c.entry);
}

TEST(TestGameTest, TwentyTurnsAreRecordedSavedAndReported) {
    Game g;
    EXPECT_EQ(g.controller->m_count, 20);
    EXPECT_EQ(g.main->rtData->best, -1);
    const int right = g.playAll();
    EXPECT_EQ(g.counter(), "0/20");
    EXPECT_EQ(g.controller->m_state, TestState::WAIT);
    EXPECT_EQ(g.main->rtData->last, right);
    EXPECT_EQ(g.main->rtData->best, right) << "the first finished test sets the best";
    EXPECT_EQ(g.main->rtData->total, 20);
    EXPECT_TRUE(Global::H().isGameEnd);
    EXPECT_EQ(g.world().settings().getInt("sv_last", -5), right) << "saved";
    EXPECT_EQ(g.world().settings().getInt("sv_total"), 20);
    // The report: the nickname popup, which goes on to the result screen once done.
    engine::Object* pop = g.world().find("rankadd_popup");
    ASSERT_NE(pop, nullptr);
    auto* nick = pop->getComponent<RankAddPopup>();
    ASSERT_NE(nick, nullptr);
    EXPECT_EQ(nick->goend, "result");
    g.shell.kit.stepSeconds(1); // the zoom
    g.tapOn("bt_cancel");
    g.shell.kit.step();
    EXPECT_EQ(g.world().screenName(), "result");
}

TEST(TestGameTest, TheBestIsRaisedOnlyWhenTheLastExceedsIt) {
    Game g;
    g.main->rtData->best = 21; // more than a test can reach
    const int right = g.playAll();
    EXPECT_EQ(g.main->rtData->last, right);
    EXPECT_EQ(g.main->rtData->best, 21);
    EXPECT_EQ(g.world().settings().getInt("sv_best"), 21);
}

TEST(TestGameTest, ThePopupOpensInFrontAndWithoutANicknamePopupTheResultShows) {
    Game g;
    // A template without the nickname popup: where and under which name the screen opens it.
    g.world().registerTemplate("rank/rankadd_popup",
                               [](engine::World& w) -> engine::Object& { return w.createObject("rankadd"); });
    g.controller->m_count = 1; // the last turn, from its start
    g.controller->m_state = TestState::LOGO;
    g.shell.kit.step();
    g.playAll();
    engine::Object* popup = g.world().find("rankadd_popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform().position(), (engine::Vec3{0, 0, 298}));
    EXPECT_EQ(g.controller->m_state, TestState::WAIT);
    EXPECT_TRUE(g.shell.kit.logged("game: no nickname popup to report the test; showing result"));
    g.shell.kit.stepSeconds(1.6);
    EXPECT_EQ(g.world().screenName(), "result");
}

TEST(TestGameTest, StartLeavesForTheMenuAndExitQuits) {
    {
        Game g;
        EXPECT_EQ(g.world().find("back")->tag(), "START");
        g.tapOn("back");
        g.shell.kit.step();
        EXPECT_EQ(g.world().screenName(), "menu");
    }
    {
        Game g;
        g.tapOn("exit");
        EXPECT_FALSE(g.world().running());
    }
}

TEST(TestGameTest, TheFieldStartsOnlyOnAFirstStart) {
    Game g;
    const GameProc* field = g.controller->field.get();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->status, FIELD_STATUS::FIELD_WAIT) << "opened after the title: the field waits";
    EXPECT_FALSE(field->pShotBubble);
    g.main->isFirst = true;
    g.reopen();
    field = g.controller->field.get();
    ASSERT_NE(field, nullptr);
    EXPECT_NE(field->status, FIELD_STATUS::FIELD_WAIT);
    EXPECT_TRUE(field->pShotBubble);
    EXPECT_EQ(field->maxIdxY, 5);
}

} // namespace
