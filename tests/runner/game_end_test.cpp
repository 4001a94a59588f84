// The duel after a run in a headless world: the enemy's approach, the hidden choices, the draw, the won
// flight back into the run and the lost duel's money.
#include "app/Global.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"
#include "platform/services/GameService.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "runner/GameEnd2.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// A duel without the run before it: a camera, an enemy, an info text and three touchable choices
// wired to GameEnd2 by hand. The screen callback captures this, so a Duel must stay where it was
// built.
class Duel {
public:
    explicit Duel(float mHP, std::uint64_t seed = 1) {
        for (const char* name : {"game2"})
            w().registerScreen(name, [this, name](engine::World&) { ++loads[name]; });
        w().setScreenSize(320, 480);
        app.start();
        app.kit.step();
        // Seeding comes after the first step, so draws made during start-up cannot shift the
        // sequence the duel uses.
        w().random().seed(seed);
        Global::H().mHP = mHP;
        Global::H().Record = 123.45f;
        // The choices are already hidden right after construction when the meter is empty, so
        // GameEnd2 starts only once this block has filled its fields.
        w().build([&] {
            engine::Object& ui = w().createObject("miniCam");
            ui.transform().setPosition({0, 0, -100});
            miniCam = &ui.addComponent<engine::Camera>();
            miniCam->orthographic = true;
            // Half of the 480 pixels of height, which makes one unit one pixel and lets screen()
            // merely shift the origin.
            miniCam->orthographicSize = 240;
            engine::Object& enemyObject = w().createObject("enemy");
            enemyObject.addComponent<sprites::Sprite>();
            enemy = &enemyObject.addComponent<sprites::SpriteAnimation>();
            engine::Object& screen = w().createObject("game2end");
            end = &screen.addComponent<GameEnd2>();
            end->miniCam = miniCam;
            end->ema = enemy;
            end->tpos = {0, 0, 400};
            end->mInfo = &w().createObject("info").addComponent<sprites::TextSprite>();
            end->mLeft = &choice("left", {-100, -150});
            end->mDown = &choice("down", {0, -150});
            end->mRight = &choice("right", {100, -150});
        });
    }

    sprites::TextSprite& choice(const char* name, engine::Vec2 at) {
        engine::Object& o = w().createObject(name);
        o.setTag("FBUTTON");
        o.transform().setPosition({at.x, at.y, 0});
        // The box is what a tap hits. It reaches 30 units each way, so neighbours 100 apart leave
        // a gap of 40 and a tap on one cannot hit another.
        o.addComponent<engine::BoxCollider>().size = {60, 60, 0};
        return o.addComponent<sprites::TextSprite>();
    }

    engine::World& w() { return app.world(); }
    // Screen pixels of a point of the interface (its camera shows 320 × 480 around the origin).
    static engine::Vec2 screen(engine::Vec2 ui) { return {ui.x + 160, ui.y + 240}; }
    // Frames until the enemy has arrived and the draw is made; false when it never is.
    bool untilDrawn() {
        // The limit turns an enemy that never arrives into a failed test instead of an endless
        // loop.
        for (int i = 0; i < 600; ++i) {
            if (end->m_state != GameEnd2::STATE::TITLE && end->m_state != GameEnd2::STATE::LOGO)
                return true;
            app.kit.step();
        }
        return false;
    }
    float enemyZ() const { return enemy->transform().position().z; }

    support::MainDataFixture app;
    // Reading a name that was never loaded adds a zero entry, so the tests can compare without
    // looking it up first.
    std::map<std::string, int> loads;
    engine::Camera* miniCam = nullptr;
    sprites::SpriteAnimation* enemy = nullptr;
    GameEnd2* end = nullptr;
};

// A meter of 0.5 already counts as empty here; the tests that need a choice use 50.
TEST(GameEnd2Duel, EmptyRunMeterHidesTheChoicesAndLoses) {
    Duel d(0.5f);
    EXPECT_TRUE(d.end->mLeft->hidden());
    EXPECT_TRUE(d.end->mDown->hidden());
    EXPECT_TRUE(d.end->mRight->hidden());
    EXPECT_TRUE(d.end->mInfo->hidden());
    d.app.kit.tap(Duel::screen({0, -150})); // on a hidden choice: nothing there to pick
    ASSERT_TRUE(d.untilDrawn());
    // With -1 no choice was made, and the duel ends in RUN, the lost state.
    EXPECT_EQ(d.end->selectButton, -1);
    EXPECT_EQ(d.end->m_state, GameEnd2::STATE::RUN);
    EXPECT_TRUE(d.end->isAttack);
    EXPECT_EQ(d.end->mInfo->textUtf8(), "Aaaaaaah!");
}

TEST(GameEnd2Duel, EnemyRushesInFromFarAwayAndStopsNearItsPlace) {
    Duel d(50);
    d.app.kit.step(2);
    const float first = d.enemyZ();
    EXPECT_GT(first, 2900);
    d.app.kit.step();
    // At 20 to 29 units a frame, the roughly 2500 units to the enemy's place take about 86 to 125
    // frames, well within the 600 of untilDrawn.
    const float step = first - d.enemyZ();
    EXPECT_GE(step, 20);
    EXPECT_LE(step, 29);
    ASSERT_TRUE(d.untilDrawn());
    EXPECT_NEAR(d.enemyZ(), 400, 10);
}

TEST(GameEnd2Duel, ChoiceIsTakenOnceAndTheChoicesHide) {
    Duel d(50);
    d.app.kit.step(2);
    d.app.kit.tap(Duel::screen({100, -150}));
    d.app.kit.step(2);
    EXPECT_EQ(d.end->selectButton, 2);
    EXPECT_TRUE(d.end->mLeft->hidden());
    EXPECT_TRUE(d.end->mRight->hidden());
    d.app.kit.tap(Duel::screen({-100, -150})); // hidden now: changes nothing
    d.app.kit.step(2);
    EXPECT_EQ(d.end->selectButton, 2);
}

TEST(GameEnd2Duel, ChosenDuelIsWonAboutOnceInThreeAndAWinFlingsTheEnemyBackIntoTheRun) {
    int won = 0;
    // Each seed gives one duel with the same middle choice, so only the draw varies. One in three
    // of 30 would be 10 wins; the bounds 4 and 18 leave room for chance but reject a draw that is
    // nearly always lost or won.
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        Duel d(50, seed);
        d.app.kit.step(2);
        d.app.kit.tap(Duel::screen({0, -150}));
        ASSERT_TRUE(d.untilDrawn());
        ASSERT_EQ(d.end->selectButton, 1);
        if (d.end->m_state != GameEnd2::STATE::GOOD) {
            EXPECT_EQ(d.end->m_state, GameEnd2::STATE::RUN);
            continue;
        }
        ++won;
        EXPECT_EQ(d.end->mInfo->textUtf8(), "GREAT!");
        float highest = 0;
        // Ends when the run is loaded again; the height limit stops the loop if the enemy keeps
        // climbing instead.
        while (d.loads["game2"] == 0 && highest < 1000) {
            d.app.kit.step();
            if (d.loads["game2"] == 0)
                highest = std::max(highest, d.enemy->transform().localPosition().y);
        }
        EXPECT_EQ(d.loads["game2"], 1);
        EXPECT_TRUE(d.app.main->isRestart);
        EXPECT_NEAR(highest, 100, 2);
        // The flight must carry the enemy more than 950 units beyond its place at depth 400, so
        // past 1350.
        EXPECT_GT(d.enemyZ(), 400 + 950);
    }
    EXPECT_GE(won, 4);
    EXPECT_LE(won, 18);
}

TEST(GameEnd2Duel, TouchAfterTheLossTurnsTheWholeMetresIntoMoney) {
    Duel d(0);
    // The 40 set here and the 123 whole metres of the record 123.45 give the 163 expected below;
    // the fraction is dropped.
    d.app.main->SetMovey(40);
    ASSERT_TRUE(d.untilDrawn());
    ASSERT_EQ(d.end->m_state, GameEnd2::STATE::RUN);
    const int titles = d.app.titleLoads;
    // This point lies outside the three choice boxes, so after a loss the touch need not hit a
    // button.
    d.app.kit.tap(Duel::screen({0, 100}));
    d.app.kit.step();
    EXPECT_EQ(d.app.main->GetMoney(), 163);
    EXPECT_EQ(d.app.titleLoads, titles + 1); // no nickname popup yet: back to the title
}

TEST(GameEnd2Duel, ScoreReportByNameOpensTheBoardWhenAskedAndLeavesForTheTitle) {
    struct Case {
        engine::MessageArg arg;
        bool opensBoard;
    };
    // The last case sends no argument and expects the board, so a missing argument counts as true.
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{{}, true}}) {
        Duel d(50);
        const int titles = d.app.titleLoads;
        // The handler is reached by its name as text, so renaming it would show here and not when
        // compiling.
        EXPECT_TRUE(d.end->object().sendMessage("ScoreReport", c.arg));
        d.app.kit.step();
        EXPECT_EQ(d.app.titleLoads, titles + 1);
        const engine::Object* board = d.w().find(services::LeaderboardOverlay::kObjectName);
        ASSERT_EQ(board != nullptr, c.opensBoard);
        if (board) {
            const auto* overlay = board->getComponent<services::LeaderboardOverlay>();
            ASSERT_NE(overlay, nullptr);
            EXPECT_EQ(overlay->boardId(), "zelvaran.board");
        }
    }
}

} // namespace
