// The desktop leaderboard against a real ranking server on 127.0.0.1: the all-time top ten, and "no
// connection" when nothing listens.
#include "app/Global.h"
#include "app/RankingBoardQuery.h"
#include "platform/services/GameService.h"
#include "support/LoopbackServer.h"
#include "support/MainDataFixture.h"
#include "support/ServerTestKit.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace servertest;
using nettest::closedPort;
using nettest::LoopbackServer;
using nettest::stepUntil;

// Steps until the overlay has its answer (bounded in real time) and gives its body.
std::string boardBody(support::MainDataFixture& f) {
    // The service gets the query's maker, so showing the leaderboard runs the application's own
    // query against the server set on main->network. Callers must therefore set that server first.
    services::installGameService(f.world(), services::makeDesktopGameService(app::makeRankingBoardQuery));
    services::gameService(f.world()).showLeaderboard(f.world(), "zelvaran.board");
    engine::Object* o = f.world().find(services::LeaderboardOverlay::kObjectName);
    // A marker text instead of a null dereference: the caller's comparison then fails with a
    // readable value.
    if (!o)
        return "<no overlay>";
    const auto* overlay = o->getComponent<services::LeaderboardOverlay>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The body stays at kLoading until the query ends. If the deadline passes first, kLoading
    // itself is returned and the caller's check fails instead of hanging.
    while (overlay->body() == services::kLoading && std::chrono::steady_clock::now() < deadline) {
        f.kit.step();
        // The reply comes over a real socket, so real time must pass between the frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return overlay->body();
}

TEST(RankingBoardQuery, ShowsTheAllTimeTopTenOfTheServer) {
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    RunningServer server{testConfig(dir.path() / "ranking.db"), clock};
    // Scores run from 100 to 210 in steps of 10. The top ten are therefore runner11 down to
    // runner2, and runner0 and runner1 fall off the board.
    for (int i = 0; i < 12; ++i) {
        TestClient client(server.port());
        // The server hands out the user id, and the report must carry it, so this request comes
        // first. The report then goes over a second connection.
        const std::optional<std::int32_t> uid = readCid(client.request(cidLine()));
        ASSERT_TRUE(uid);
        ScoreReport run;
        run.uid = *uid;
        run.name = "runner" + std::to_string(i);
        run.score = 100 + i * 10;
        run.cmt = std::to_string(i) + ".25m";
        TestClient again(server.port());
        ASSERT_EQ(again.request(rrsLine(run)).rfind("CMD=RRS", 0), 0u);
        // 40 days are 3,456,000,000 ms, more than a 32-bit int holds, hence the LL on the first
        // factor.
        clock.advance(24LL * 3600 * 1000 * 40); // the board is all time: older days count too
    }
    support::MainDataFixture f;
    f.start();
    f.kit.step();
    f.main->network->setServer("127.0.0.1", server.port());
    Global::H().NID = "English";
    const std::string body = boardBody(f);
    // rfind with position 0 tests for a prefix: the best run must be the very first line.
    EXPECT_EQ(body.rfind("1. runner11  210  11.25m\n2. runner10  200  10.25m\n", 0), 0u) << body;
    EXPECT_NE(body.find("10. runner2  120  2.25m"), std::string::npos) << body;
    // The space after the name matters: without it, "runner1" would also match runner10 and
    // runner11.
    EXPECT_EQ(body.find("runner1 "), std::string::npos) << body;
    // Ten lines have nine breaks between them and none after the last.
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 9);
}

TEST(RankingBoardQuery, SaysNoConnectionWhenNothingListens) {
    support::MainDataFixture f;
    f.start();
    f.kit.step();
    f.main->network->setServer("127.0.0.1", closedPort());
    EXPECT_EQ(boardBody(f), services::kNoConnection);
}

TEST(RankingBoardQuery, AnUnreadableReplyIsNoConnection) {
    LoopbackServer fake;
    support::MainDataFixture f;
    f.start();
    f.kit.step();
    f.main->network->setServer("127.0.0.1", fake.port());
    services::installGameService(f.world(), services::makeDesktopGameService(app::makeRankingBoardQuery));
    services::gameService(f.world()).showLeaderboard(f.world(), "zelvaran.board");
    // accepted() is checked first so that received(0) is asked for only once a connection exists.
    ASSERT_TRUE(stepUntil(f.kit, [&] { return fake.accepted() > 0 && !fake.received(0).empty(); }));
    EXPECT_NE(fake.received(0).find("CMD=RRGP"), std::string::npos);
    EXPECT_NE(fake.received(0).find("DID=2"), std::string::npos);
    // The reply names the right command, but MAX is not a number. It must end as no connection,
    // not as an empty board.
    fake.send(0, "CMD=RRGP&STT=0&MAX=ten\n");
    const auto* overlay = f.world()
                              .find(services::LeaderboardOverlay::kObjectName)
                              ->getComponent<services::LeaderboardOverlay>();
    // The reply has yet to travel back and be read during later frames, so a second wait is
    // needed.
    ASSERT_TRUE(stepUntil(f.kit, [&] { return overlay->body() != services::kLoading; }));
    EXPECT_EQ(overlay->body(), services::kNoConnection);
}

} // namespace
