// The popup ranking board built from its real documents and atlases, tapped through its colliders, against
// a real ranking server on a free loopback port: pages and more, the no-more row, the own rank, the periods,
// the bar, the knob and the list drag with the snap, exit, and no server.
#include "app/Global.h"
#include "app/MainData.h"
#include "net/Jnet.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "popups/RankData.h"
#include "popups/RankPopup.h"
#include "popups/RankScroll.h"
#include "popups/RankTPopup.h"
#include "popups/View.h"
#include "programs/zelvaran/Content.h"
#include "support/LoopbackServer.h"
#include "support/MainDataFixture.h"
#include "support/ServerTestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace servertest;
using popups::RankScroll;

// Screen points (origin bottom left) of the board's parts on a 320 x 480 screen, from rank/rank_popup.
constexpr engine::Vec2 kMore{85, 44}, kMyRank{230, 44}, kMonth{145, 412}, kDown{292, 124}, kUp{292, 408},
    kList{146, 200}, kExit{302, 454};

// Runs the ranking server inside the test process on a temporary database and a clock that the
// test holds, and drives the board against it frame by frame. A test normally calls fill() to
// register scores, open() to load the board and await its first page, then tap() and settle() for
// each further request. Members are built in declaration order and destroyed in reverse, so the
// server comes after the folder and clock it uses and goes away before them.
class RankPopupTest : public ::testing::Test {
protected:
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    std::unique_ptr<RunningServer> server =
        std::make_unique<RunningServer>(testConfig(dir.path() / "ranking.db"), clock);
    support::MainDataFixture f;
    // Runs as a member initialiser, so f has to be declared above it.
    MainData& main = f.start();
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::DocumentLibrary> documents;
    RankPopup* popup = nullptr;

    // The server address is set before the first step, so the application object never runs a
    // frame with another one. The components are registered before the documents are loaded
    // through the registry.
    void SetUp() override {
        engine::World& w = f.world();
        w.setScreenSize(320, 480);
        main.network->setServer("127.0.0.1", server->port());
        f.kit.step(); // the application object's first screen
        engine::registerEngineComponents(registry);
        zelvaran::registerContentComponents(registry);
        zelvaran::registerContent(w, ZEL_ASSETS_DIR);
        documents = std::make_unique<engine::DocumentLibrary>(w, registry);
        std::string error;
        ASSERT_TRUE(documents->addFolder(ZEL_SOURCE_ASSETS_DIR, error)) << error;
        // The caption checks below compare English text.
        Global::H().NID = "English";
    }

    // Opens the board on the "rankboard" screen and waits for its zoom and first page.
    void open() {
        ASSERT_TRUE(f.world().loadScreenNow("rankboard"));
        f.kit.step(2);
        engine::Object* o = f.world().find("rank_popup");
        ASSERT_NE(o, nullptr);
        popup = o->getComponent<RankPopup>();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(nettest::stepUntil(f.kit, [&] { return !popup->bActive; }));
        ASSERT_TRUE(settle());
    }
    // Steps until no page request is outstanding. It only means something once the request has
    // been made, which is why tap() runs two frames before a test calls it.
    bool settle() {
        return nettest::stepUntil(f.kit, [&] { return !popup->board.paging.waiting; });
    }
    View& list() { return *popup->list; }
    std::string caption(std::string_view name) {
        return popups::captionOf(popups::findBelow(popup->object(), name));
    }
    // The text of row i's first caption. A row without RankData gives an empty string, and an
    // index past the last row throws from at().
    std::string rowNo(std::size_t i) {
        auto* data = list().ranks.at(i)->getComponent<RankData>();
        return data ? popups::captionOf(data->c0.get()) : "";
    }
    // Registers n players and returns their ids in order. Each one takes two connections, one to
    // get an id and one to send the score. Player k scores 100 * k, so the last registered leads:
    // with n = 12, ids[0] has 100 points and rank 12, ids[11] has 1200 and rank 1.
    std::vector<int> fill(int n) {
        std::vector<int> ids;
        for (int k = 1; k <= n; ++k) {
            TestClient c(server->port());
            const auto id = readCid(c.request(cidLine()));
            TestClient r(server->port());
            r.request(rrsLine({id.value_or(0), "p" + std::to_string(k), 100 * k}));
            ids.push_back(id.value_or(0));
        }
        return ids;
    }
    // The extra frames let the popup handle the release before the test looks at it.
    void tap(engine::Vec2 at) {
        f.kit.tap(at);
        f.kit.step(2);
    }
};

TEST_F(RankPopupTest, PagesWithMoreUntilTheNoMoreRow) {
    fill(14);
    open();
    EXPECT_EQ(caption("bt_type"), "Ranking");
    EXPECT_EQ(caption("bt_more"), main.R->more);
    ASSERT_EQ(list().ranks.size(), 10u);
    EXPECT_EQ(rowNo(0), "1");
    // Ten rows of 55 make 550, less the 330 visible, so the list can scroll 220.
    EXPECT_FLOAT_EQ(list().height, 10 * 55 - 330);
    tap(kMore);
    ASSERT_TRUE(settle());
    // The 14 players and the closing row, which takes index 14 and so lies 14 * 55 = 770 below the
    // first.
    ASSERT_EQ(list().ranks.size(), 15u);
    EXPECT_EQ(rowNo(13), "14");
    EXPECT_EQ(list().ranks[14]->name(), "prow_end");
    EXPECT_EQ(list().ranks[14]->transform().localPosition().y, -55 * 14);
    tap(kMore); // nothing more to ask for
    EXPECT_FALSE(popup->board.paging.waiting);
    EXPECT_EQ(list().ranks.size(), 15u);
}

TEST_F(RankPopupTest, OwnRankCaptionAndTheJumpToIt) {
    const std::vector<int> ids = fill(12);
    // Set before open(), so that the first page is already asked for as this player.
    Global::H().UID = ids[0]; // the lowest score: rank 12
    open();
    EXPECT_EQ(Global::H().MYRANK, 12);
    EXPECT_EQ(caption("bt_rank"), "MY RANK IS 12");
    tap(kMyRank);
    ASSERT_TRUE(settle());
    // The jump starts the page four ranks above the player's own: rank 8 is row 0, so rank 12 is
    // row 4, the one named "prow_my".
    EXPECT_EQ(rowNo(0), "8");
    EXPECT_EQ(list().ranks[4]->name(), "prow_my");
    tap(kMonth);
    // Changing the period drops the jump as well, and the page starts from rank 1 again.
    EXPECT_EQ(Global::H().DID, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowNo(0), "1");
}

TEST_F(RankPopupTest, BarEndsKnobAndListDragScrollAndSnap) {
    fill(14);
    open();
    tap(kMore);
    ASSERT_TRUE(settle());
    // 14 players and the no-more row: 825 - 330 = 495. That is exactly nine rows, so the end of
    // the list is itself a place the snap can rest on.
    const float range = 15 * 55 - 330;
    ASSERT_FLOAT_EQ(list().height, range);
    tap(kDown);
    EXPECT_FLOAT_EQ(popup->ScrollPer, 1);
    EXPECT_FLOAT_EQ(list().scroll.ty, range);
    EXPECT_FLOAT_EQ(popup->ScrollBt->transform().localPosition().y, RankScroll::kKnobBottom);
    tap(kUp);
    EXPECT_FLOAT_EQ(list().scroll.ty, 0);
    EXPECT_FLOAT_EQ(popup->ScrollBt->transform().localPosition().y, RankScroll::kKnobTop);
    EXPECT_TRUE(popup->isScroll) << "a bar end's release leaves the knob following";
    // Dragging the list 30 px up moves it 60 and it settles on the nearest row.
    f.kit.press(kList);
    f.kit.step();
    f.kit.moveTo({kList.x, kList.y + 30});
    f.kit.step();
    f.kit.release();
    f.kit.step(2);
    // 60 is just over one row of 55, so the release snaps back to 55.
    EXPECT_FLOAT_EQ(list().scroll.ty, 55);
    // The knob dragged past the bar's bottom stays on its travel and takes the list to its end.
    f.kit.press({kDown.x, 300});
    f.kit.step();
    // Screen y 300 is 60 above the middle of the 480 high screen, and the knob's local zero lies
    // 148 above that middle, which puts the knob at 60 - 148 = -88.
    EXPECT_NEAR(popup->ScrollBt->transform().localPosition().y, 300 - 240 - 148, 0.01f);
    EXPECT_NEAR(popup->ScrollPer, 88.0f / RankScroll::kKnobDrag, 1e-4f);
    // Unclamped, y 10 would put the knob at 10 - 240 - 148 = -378, well past its travel.
    f.kit.moveTo({kDown.x, 10});
    f.kit.step();
    EXPECT_FLOAT_EQ(popup->ScrollBt->transform().localPosition().y, -RankScroll::kKnobDrag);
    EXPECT_FLOAT_EQ(popup->ScrollPer, 1);
    f.kit.release();
    f.kit.step(2);
    EXPECT_FLOAT_EQ(list().scroll.ty, range);
    // The release moves the knob from the drag limit to the same resting place that a tap on the
    // bar's lower end gives.
    EXPECT_FLOAT_EQ(popup->ScrollBt->transform().localPosition().y, RankScroll::kKnobBottom);
    // Back at the top, the same list drag must give the same result after a knob drag as before
    // it.
    tap(kUp);
    f.kit.press(kList);
    f.kit.step();
    f.kit.moveTo({kList.x, kList.y + 30});
    f.kit.step();
    f.kit.release();
    f.kit.step(2);
    EXPECT_FLOAT_EQ(list().scroll.ty, 55);
    // scroll.ty is the target and changes at once, while the view's own position approaches it
    // over time, hence the wait and the wider tolerance.
    f.kit.stepSeconds(4);
    EXPECT_NEAR(popup->list->view->transform().localPosition().y, 55, 0.5f) << "the list eases to its target";
}

// Calls the board's two selector handlers directly on a bare object carrying a RankTPopup, so
// neither the selector's document nor its zoom takes part.
TEST_F(RankPopupTest, TypeSelectorHandlersAddTheTypesAndTakeTheChoice) {
    fill(2);
    open();
    engine::Object& selector = f.world().createObject("selector");
    RankTPopup& types = selector.addComponent<RankTPopup>();
    popup->AddTypePop(selector);
    engine::Object* arcade = popups::findBelow(selector, "bt_2");
    engine::Object* classic = popups::findBelow(selector, "bt_3");
    ASSERT_NE(arcade, nullptr);
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(popups::captionOf(arcade), "Arcade");
    EXPECT_EQ(popups::captionOf(classic), "Classic");
    EXPECT_FLOAT_EQ(arcade->transform().localPosition().y - classic->transform().localPosition().y,
                    1.4f * 40);
    // Two rows with a pitch of 56 are centred on the selector, so the first sits at 28 and the
    // second at -28.
    EXPECT_FLOAT_EQ(arcade->transform().localPosition().y, 1.4f * 40 / 2);
    // Stands in for a tap on bt_3: the number in the button's name is the type it selects.
    types.SelectItem = 3;
    popup->GetTypePop(selector);
    EXPECT_EQ(Global::H().TID, 3);
    EXPECT_EQ(caption("bt_type"), "Classic");
    ASSERT_TRUE(settle());
    EXPECT_EQ(list().ranks.size(), 1u) << "type 3 has no rows yet: the no-more row only";
}

// Closing must also end the network side: no listener stays in MyRealEvent and the client is
// disconnected.
TEST_F(RankPopupTest, ExitClosesTheBoardAndItsConnection) {
    fill(2);
    open();
    tap(kExit);
    ASSERT_TRUE(nettest::stepUntil(f.kit, [&] { return f.world().find("rank_popup") == nullptr; }));
    EXPECT_TRUE(main.network->rcvEvt.MyRealEvent.empty());
    EXPECT_FALSE(main.network->isConnect());
}

TEST_F(RankPopupTest, NoServerShowsNoConnection) {
    // The fixture's server keeps running; only the client is pointed at a port where nobody
    // listens. This has to happen before the screen loads, since the board asks for its first page
    // on opening.
    main.network->setServer("127.0.0.1", nettest::closedPort());
    ASSERT_TRUE(f.world().loadScreenNow("rankboard"));
    f.kit.step(2);
    popup = f.world().find("rank_popup")->getComponent<RankPopup>();
    ASSERT_TRUE(nettest::stepUntil(
        f.kit, [&] { return popup->status->activeSelf(); }, 10));
    EXPECT_EQ(caption("status"), "No connection");
    EXPECT_TRUE(list().ranks.empty());
    // The server is back: the day tab asks again.
    ASSERT_TRUE(nettest::stepUntil(f.kit, [&] { return !popup->bActive; }));
    // fill() talks to the server directly, so the new player is stored before the day tab is
    // tapped. The reply then gives two rows, the player and the no-more row.
    main.network->setServer("127.0.0.1", server->port());
    fill(1);
    tap({65, 412});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(popup->status->activeSelf());
    EXPECT_EQ(list().ranks.size(), 2u);
}

} // namespace
