// The title's ranking board against a real ranking server on a free loopback port: pages, the own row,
// the my-rank caption, more and the no-more row, the jump to the own rank, exit, and no server at all.
#include "app/Global.h"
#include "app/MainData.h"
#include "net/Jnet.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiText.h"
#include "platform/engine/UiVerticalLayout.h"
#include "popups/RankData.h"
#include "popups/RankListView.h"
#include "popups/RequestWait.h"
#include "support/LoopbackServer.h"
#include "support/MainDataFixture.h"
#include "support/ServerTestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace servertest;

// The UiElement is added here because callers go on to fetch it with getComponent and use the
// result without a null check.
engine::Object& uiChild(engine::World& w, engine::Object& parent, const std::string& name) {
    engine::Object& o = w.createObject(name);
    o.transform().setParent(&parent.transform(), false);
    o.addComponent<engine::UiElement>();
    return o;
}

// A row template: five texts and their RankData; "rank/row_end" has a text of its own and no RankData.
engine::Object& makeRow(engine::World& w, const std::string& kind) {
    // The object is named after its kind, not after its template path; rows() later tells own and
    // end rows apart by this name.
    engine::Object& row = w.createObject(kind);
    // The height of 20 is used in later checks: neighbouring rows lie 20 apart, and 14 rows in a
    // window of 100 leave 180 to scroll.
    row.addComponent<engine::UiElement>().size = {300, 20};
    if (kind == "end") {
        uiChild(w, row, "c").addComponent<engine::UiText>().setText("NO MORE");
        return row;
    }
    RankData& data = row.addComponent<RankData>();
    // The two arrays run in parallel, so entry i of one must belong to entry i of the other; the
    // numbering skips c2.
    engine::Ref<engine::Object>* fields[] = {&data.c0, &data.c1, &data.c3, &data.c4, &data.c5};
    const char* names[] = {"c0", "c1", "c3", "c4", "c5"};
    for (int i = 0; i < 5; ++i) {
        engine::Object& t = uiChild(w, row, names[i]);
        t.addComponent<engine::UiText>();
        *fields[i] = &t;
    }
    return row;
}

// Holds a server, a world and a board built by hand. A test puts players on the server with fill,
// opens the board or taps a button, lets settle run frames until the reply is in, and reads the
// result through rows. The server needs dir and clock, and main needs f, so the members must keep
// this order.
class RankListViewTest : public ::testing::Test {
protected:
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    std::unique_ptr<RunningServer> server =
        std::make_unique<RunningServer>(testConfig(dir.path() / "ranking.db"), clock);
    support::MainDataFixture f;
    MainData& main = f.start();
    RankListView* board = nullptr;
    std::vector<engine::Object*> buttons;

    void SetUp() override {
        engine::World& w = f.world();
        main.network->setServer("127.0.0.1", server->port());
        f.kit.step(); // the application object's first screen load; the board belongs to that screen
        // The lambda runs later, when the board makes a row. It copies kind, a pointer to a string
        // literal, so it stays valid after the loop has ended.
        for (const char* kind : {"row", "own", "end"})
            w.registerTemplate(
                std::string("rank/list_") + kind,
                [kind](engine::World& world) -> engine::Object& { return makeRow(world, kind); });
        engine::Object& canvas = w.createObject("canvas");
        canvas.addComponent<engine::UiCanvas>();
        engine::Object& root = w.createObject("board");
        root.transform().setParent(&canvas.transform(), false);
        // The root is switched off before the board component is added, so nothing opens or asks
        // the server until a test calls Show or activates the object.
        root.setActive(false);
        root.addComponent<engine::UiElement>();
        w.setScreenSize(320, 480);
        engine::Object& window = uiChild(w, root, "window");
        window.getComponent<engine::UiElement>()->size = {300, 100};
        window.addComponent<engine::UiPanel>().clipChildren = true;
        engine::Object& contents = uiChild(w, window, "contents");
        contents.addComponent<engine::UiVerticalLayout>();
        for (const char* name :
             {"bt_day", "bt_month", "bt_total", "bt_rank", "bt_more", "bt_exit", "bt_type"}) {
            engine::Object& b = uiChild(w, root, name);
            b.addComponent<engine::UiButton>();
            buttons.push_back(&b);
        }
        engine::Object& type = uiChild(w, root, "type");
        engine::Object& rank = uiChild(w, root, "rank");
        engine::Object& noconn = uiChild(w, root, "noconn");
        board = &root.addComponent<RankListView>();
        board->bt_type = &type.addComponent<engine::UiText>();
        board->bt_rank = &rank.addComponent<engine::UiText>();
        board->noconn = &noconn.addComponent<engine::UiText>();
        board->contents = &contents;
        board->window = window.getComponent<engine::UiElement>();
        board->rowTemplate("rank/list_row");
        board->ownRowTemplate("rank/list_own");
        board->noMoreRowTemplate("rank/list_end");
        Global::H().NID = "English";
    }

    // Throws on an unknown name, so a misspelled button ends the test instead of giving back a
    // null.
    engine::Object& button(std::string_view name) {
        for (engine::Object* b : buttons)
            if (b->name() == name)
                return *b;
        throw std::runtime_error("no button");
    }

    // Players 1…n with scores 100 × k, on the day board; returns their ids.
    std::vector<int> fill(int n) {
        // Scores rise with k, so ranks run the other way: of n players, number k has rank n - k +
        // 1. With fill(3), ids[0] has 100 points and rank 3, ids[2] has 300 and rank 1.
        std::vector<int> ids;
        for (int k = 1; k <= n; ++k) {
            TestClient c(server->port());
            const auto id = readCid(c.request(cidLine()));
            EXPECT_TRUE(id);
            TestClient r(server->port());
            EXPECT_EQ(r.request(rrsLine({*id, "p" + std::to_string(k), 100 * k})), "CMD=RRS");
            ids.push_back(*id);
        }
        return ids;
    }

    // Steps a frame (a board shown opens in its next update), then until no request is out (bounded).
    bool settle() {
        // Right after Show, waiting is still false, so without this first step stepUntil would
        // stop at once, before the request had gone out.
        f.kit.step();
        return nettest::stepUntil(f.kit, [&] { return !board->board.paging.waiting; });
    }

    struct Shown {
        std::string no, name, score;
        bool own;
        bool end;
    };
    std::vector<Shown> rows() {
        // The number comes from c0, the name from c5 and the score from c1. The no-more row has no
        // RankData and gives empty texts, so only its object name identifies it.
        std::vector<Shown> out;
        for (auto& r : board->ranks) {
            auto* data = r->getComponent<RankData>();
            out.push_back(
                {data ? popups::captionOf(data->c0.get()) : "", data ? popups::captionOf(data->c5.get()) : "",
                 data ? popups::captionOf(data->c1.get()) : "", r->name() == "own", r->name() == "end"});
        }
        return out;
    }
};

TEST_F(RankListViewTest, ShowsTheDayBoardWithTheOwnRowAndRank) {
    const std::vector<int> ids = fill(3);
    // ids[1] scored 200, between 300 and 100, so the own row is the second and the rank 2. Three
    // rows are fewer than a page of ten, which adds the no-more row as the fourth.
    Global::H().UID = ids[1];
    board->Show();
    EXPECT_TRUE(board->object().activeSelf());
    ASSERT_TRUE(settle());
    EXPECT_EQ(board->bt_type->text(), "Ranking");
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].no, "1");
    EXPECT_EQ(shown[0].name, "p3_" + std::to_string(ids[2]));
    EXPECT_EQ(shown[0].score, "300");
    EXPECT_FALSE(shown[0].own);
    EXPECT_EQ(shown[1].no, "2");
    EXPECT_TRUE(shown[1].own);
    EXPECT_TRUE(shown[3].end);
    EXPECT_EQ(Global::H().MYRANK, 2);
    EXPECT_EQ(board->bt_rank->text(), "MY RANK IS 2");
    EXPECT_TRUE(board->isNoMore());
    EXPECT_FALSE(main.network->isConnect()) << "disconnected after the reply";
    EXPECT_FALSE(board->noconn->object().activeSelf());
    // The rows are laid out by the container, one below the other.
    f.world().find("canvas")->getComponent<engine::UiCanvas>()->layout();
    const float y0 = board->ranks[0]->getComponent<engine::UiElement>()->rect().y;
    const float y1 = board->ranks[1]->getComponent<engine::UiElement>()->rect().y;
    // The difference is exactly one row height, so the layout puts no gap between rows.
    EXPECT_FLOAT_EQ(y1 - y0, 20);
}

TEST_F(RankListViewTest, MorePagesUntilTheLastThenIgnoresMore) {
    fill(13);
    board->Show();
    ASSERT_TRUE(settle());
    ASSERT_EQ(rows().size(), 10u);
    EXPECT_FALSE(board->isNoMore());
    // page_no counts rows already listed, not pages: it is 10 after the first page and is where
    // the next request starts.
    EXPECT_EQ(board->page_no(), 10);
    board->OnClick(button("bt_more"));
    board->OnClick(button("bt_more")); // one request at a time
    EXPECT_EQ(main.network->sendData.count(), 1u);
    ASSERT_TRUE(settle());
    auto shown = rows();
    // The 10 rows of the first page stay, 3 more follow, and the no-more row makes 14. Numbering
    // goes on at 11, and player 1 with 100 points comes last.
    ASSERT_EQ(shown.size(), 14u);
    EXPECT_EQ(shown[10].no, "11");
    EXPECT_EQ(shown[12].no, "13");
    EXPECT_EQ(shown[12].score, "100");
    EXPECT_TRUE(shown[13].end);
    // After the no-more row this tap is dropped before a message is made, so neither waiting nor
    // the queue changes.
    board->OnClick(button("bt_more"));
    EXPECT_FALSE(board->board.paging.waiting);
    EXPECT_TRUE(main.network->sendData.empty());
    EXPECT_EQ(rows().size(), 14u);
}

TEST_F(RankListViewTest, RowsScrollInTheirWindowBetweenTheFirstAndTheLast) {
    fill(13);
    board->Show();
    ASSERT_TRUE(settle());
    board->OnClick(button("bt_more"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(rows().size(), 14u); // 14 rows of 20: 180 more than the window shows
    auto* list = board->contents->getComponent<engine::UiElement>();
    f.world().find("canvas")->getComponent<engine::UiCanvas>()->layout();
    // The rectangle is read only after layout() has run, because the press below has to land
    // inside the window's real place on screen.
    const engine::Rect win = board->window->screenRect();
    const engine::Vec2 at{win.x + 10, win.y + 10};
    f.kit.press(at);
    f.kit.step();
    f.kit.moveTo({at.x, at.y + 50}); // the finger up: the rows go up
    f.kit.step();
    EXPECT_FLOAT_EQ(list->position.y, -50);
    // A drag of 400 from the press would give -400; the list stops at -180, which is 14 rows × 20
    // less the window's 100.
    f.kit.moveTo({at.x, at.y + 400});
    f.kit.step();
    EXPECT_FLOAT_EQ(list->position.y, -180) << "not past the last row";
    f.kit.release();
    f.kit.step();
    f.world().input().setPointer(at);
    // The wheel works with no button held, as long as the pointer is over the window; ten notches
    // would carry the list past its start, so it stops at 0.
    f.world().input().addWheel(10);
    f.kit.step();
    EXPECT_FLOAT_EQ(list->position.y, 0) << "not past the first row";
    // The pointer is moved before the press, so the drag really begins 50 to the left of the
    // window.
    f.kit.moveTo({win.x - 50, win.y + 10}); // a drag that starts outside moves nothing
    f.kit.press({win.x - 50, win.y + 10});
    f.kit.step();
    f.kit.moveTo({win.x - 50, win.y + 90});
    f.kit.step();
    f.kit.release();
    f.kit.step();
    EXPECT_FLOAT_EQ(list->position.y, 0);
    board->OnClick(button("bt_total"));
    EXPECT_FLOAT_EQ(list->position.y, 0);
}

TEST_F(RankListViewTest, PeriodsAndTheOwnRankStartNewLists) {
    const std::vector<int> ids = fill(12);
    Global::H().UID = ids[0]; // the lowest score: rank 12
    board->Show();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Global::H().MYRANK, 12);
    // The jump starts at row index 12 - 5 = 7, so the first number is 8 and the own row, number
    // 12, is the fifth.
    board->OnClick(button("bt_rank"));
    ASSERT_TRUE(settle());
    auto shown = rows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].no, "8"); // from rank 12 − 5 + 1
    EXPECT_TRUE(shown[4].own);
    struct Case {
        const char* button;
        int did;
    } cases[] = {{"bt_month", 0}, {"bt_total", 2}, {"bt_day", 1}};
    // The players scored on the same day, so the month, total and day boards hold the same twelve
    // and show the same first ten. The list left by the jump started at 8; a first number of 1
    // shows that a change of period begins at the top.
    for (const Case& c : cases) {
        board->OnClick(button(c.button));
        // Checked before settle: the tap sets DID itself, as the request that follows is built
        // from it.
        EXPECT_EQ(Global::H().DID, c.did);
        ASSERT_TRUE(settle());
        shown = rows();
        ASSERT_EQ(shown.size(), 10u) << c.button;
        EXPECT_EQ(shown[0].no, "1") << c.button;
        EXPECT_EQ(shown[0].score, "1200") << c.button;
    }
}

TEST_F(RankListViewTest, ButtonsBelowTheBoardReachIt) {
    fill(1);
    board->Show();
    ASSERT_TRUE(settle());
    ASSERT_EQ(rows().size(), 2u);
    // Goes through the button's own callback instead of calling OnClick, which shows that the
    // board has connected itself to the buttons under it.
    button("bt_exit").getComponent<engine::UiButton>()->onClick(button("bt_exit"));
    EXPECT_FALSE(board->object().activeSelf());
    EXPECT_TRUE(board->ranks.empty());
    f.kit.step(3);
    EXPECT_TRUE(main.network->sendData.empty()) << "exit sends nothing";
}

TEST_F(RankListViewTest, ActivatingTheObjectOpensItAsTheTitleDoes) {
    fill(2);
    auto* canvas = f.world().find("canvas")->getComponent<engine::UiCanvas>();
    board->object().setActive(true);
    EXPECT_NE(canvas->textRenderer, nullptr) << "texts draw with the framework's fonts";
    ASSERT_TRUE(settle());
    EXPECT_EQ(rows().size(), 3u);
    board->object().setActive(true); // already shown: nothing asked again
    f.kit.step();
    EXPECT_TRUE(main.network->sendData.empty());
    EXPECT_FALSE(board->board.paging.waiting);
    board->Show(); // asked to show again: from the first row
    ASSERT_TRUE(settle());
    // Still three rows and not six: showing again replaces the list instead of adding to it.
    EXPECT_EQ(rows().size(), 3u);
    board->object().setActive(false);
    EXPECT_TRUE(board->ranks.empty());
    f.world().destroyImmediate(board->object());
    // The canvas outlives the board, so a pointer left behind would lead to a destroyed renderer
    // at the next drawing.
    EXPECT_EQ(canvas->textRenderer, nullptr) << "the renderer goes with its board";
}

TEST_F(RankListViewTest, NoServerShowsNoConnectionAndAllowsARetry) {
    main.network->setServer("127.0.0.1", nettest::closedPort());
    board->Show();
    ASSERT_TRUE(nettest::stepUntil(
        f.kit, [&] { return board->noconn->object().activeSelf(); }, 10));
    EXPECT_EQ(board->noconn->text(), "No connection");
    EXPECT_TRUE(board->ranks.empty());
    EXPECT_TRUE(main.network->sendData.empty()) << "the request is dropped, not retried forever";
    EXPECT_FALSE(board->board.paging.waiting);
    // The server comes up; the same button asks again and the line goes.
    fill(2);
    main.network->setServer("127.0.0.1", server->port());
    board->OnClick(button("bt_day"));
    // The tap hides the line at once, before a frame has run or a reply has come.
    EXPECT_FALSE(board->noconn->object().activeSelf());
    ASSERT_TRUE(settle());
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(RankListViewTest, ServerClosingMidReplyLeavesTheBoardUsable) {
    nettest::LoopbackServer mute; // accepts, reads, then closes without a reply
    main.network->setServer("127.0.0.1", mute.port());
    board->Show();
    ASSERT_TRUE(nettest::stepUntil(f.kit, [&] { return !mute.received(0).empty(); }));
    // The connection is closed only after the request has arrived, so the failure falls in the
    // wait for the reply. The limit below is longer than kReplySeconds, so the test passes whether
    // the board notices the close or lets the wait run out.
    mute.close(0);
    ASSERT_TRUE(nettest::stepUntil(
        f.kit, [&] { return board->noconn->object().activeSelf(); }, popups::RequestWait::kReplySeconds + 5));
    EXPECT_TRUE(board->ranks.empty());
    // canAskMore needs both no request out and no end reached, so a failed request must not mark
    // the list as finished.
    EXPECT_TRUE(board->board.paging.canAskMore());
}

} // namespace
