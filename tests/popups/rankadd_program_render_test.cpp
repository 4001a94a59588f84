// End to end (the program opens its window offscreen): the real zelvaran-server on a free loopback port and
// the real program driven by a script through the nickname popup (the "rankadd" screen opens it as the
// game-over screen does): the nickname typed, send tapped; then the server's "RRGP" answer and the program's
// stored settings must agree, and a second run of the same player on the popup ranking board ("rankboard")
// shows the player's rank. And the same with the server stopped: the no-connection path stores nothing.
#include "platform/desktop/SettingsJson.h"
#include "platform/engine/Settings.h"
#include "support/ServerProcess.h"
#include "support/ServerTestKit.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

#ifndef ZELVARAN_BINARY
#error "the build passes the path of zelvaran"
#endif

namespace {

using namespace servertest;

// The send button of rank/rankadd_popup on a 320 x 480 window (origin bottom left).
constexpr const char* kSendTap = "160 202";

// The board's my-rank button (rank/rank_popup), then the day tab.
constexpr const char* kMyRankTap = "230 44";
constexpr const char* kDayTap = "65 412";

std::string boardScript() {
    return std::string("2 touch ") + kMyRankTap + "\n3 touch " + kDayTap + "\n4.5 quit\n";
}

std::string script(const std::string& nick, const std::filesystem::path& shot) {
    std::string s;
    for (int i = 0; i < 6; ++i) // the stored "noname" out of the field
        s += std::to_string(1.5 + 0.1 * i) + " key Backspace\n";
    s += "2.3 type " + nick + "\n";
    s += "2.8 touch " + std::string(kSendTap) + "\n";
    s += "5.5 screenshot " + shot.string() + "\n";
    s += "6 quit\n";
    return s;
}

class RankAddProgram : public ::testing::Test {
protected:
    TempDir dir;

    // Plays the program to its end on `screen` with `lines` as its script against 127.0.0.1:port; its
    // exit status.
    int play(std::uint16_t port, const std::string& screen, const std::string& lines) {
        const std::filesystem::path file = dir.path() / "run.script";
        std::ofstream(file) << lines;
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ServerProcess game({"--data-dir", (dir.path() / "data").string(), "--fixed-dt", "0.016", "--size",
                            "320x480", "--screen", screen, "--script", file.string(), "--server",
                            "127.0.0.1:" + std::to_string(port), "--frames", "1200", "--log",
                            (dir.path() / "game.log").string()},
                           dir.path() / "game.err", ZELVARAN_BINARY);
        return game.wait();
    }
    std::unique_ptr<engine::Settings> stored() {
        return engine::Settings::open(desktop::settingsFile(dir.path() / "data"));
    }
    std::string log() {
        std::ifstream in(dir.path() / "game.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(RankAddProgram, RegistrationReachesTheBoardAndTheStoredSettings) {
    ServerProcess server({"--port", "0", "--db", (dir.path() / "ranking.db").string()},
                         dir.path() / "srv.err");
    const std::uint16_t port = server.waitUntilListening();
    ASSERT_NE(port, 0);
    {
        // A rival already on the day board, ahead of the new player.
        TestClient c(port);
        const auto rival = readCid(c.request(cidLine()));
        ASSERT_TRUE(rival);
        TestClient r(port);
        ASSERT_EQ(r.request(rrsLine({*rival, "Rival", 99999})), "CMD=RRS");
    }
    const int status = play(port, "rankadd", script("Bob", dir.path() / "end.png"));
    ASSERT_TRUE(WIFEXITED(status)) << log();
    EXPECT_EQ(WEXITSTATUS(status), 0) << log();

    auto s = stored();
    ASSERT_TRUE(s);
    const int uid = s->getInt("sv_uid", 0);
    ASSERT_GT(uid, 0) << log();
    EXPECT_EQ(s->getString("sv_nick"), "Bob");
    const int money = s->getInt("sv_money", -1);

    TestClient reader(port);
    const auto page = readPage(reader.request(rrgpLine({.did = 1, .uid = uid})));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->rows.size(), 2u);
    EXPECT_EQ(page->rows[0].nm.rfind("Rival_", 0), 0u);
    EXPECT_EQ(page->rows[1].nm, "Bob_" + std::to_string(uid));
    EXPECT_EQ(page->rows[1].sc, std::to_string(money));
    EXPECT_EQ(page->rows[1].cmt, "0.00m"); // no run before the popup
    EXPECT_EQ(page->mrk, 2);
    EXPECT_NE(log().find("DisConnect"), std::string::npos);
    s.reset();

    // The same player opens the board: the first page, then the jump to the own rank, then the day again.
    const int board = play(port, "rankboard", boardScript());
    ASSERT_TRUE(WIFEXITED(board)) << log();
    EXPECT_EQ(WEXITSTATUS(board), 0) << log();
    const std::string shown = log();
    const std::size_t first = shown.find("ranking: rows 1-2, my rank 2");
    ASSERT_NE(first, std::string::npos) << shown;
    EXPECT_NE(shown.find("ranking: rows 1-2, my rank 2", first + 1), std::string::npos)
        << "the own rank 2 asks from the first row, and so does the day tab: " << shown;
}

TEST_F(RankAddProgram, StoppedServerLeavesNothingRegistered) {
    std::uint16_t port = 0;
    {
        ServerProcess server({"--port", "0", "--db", (dir.path() / "ranking.db").string()},
                             dir.path() / "srv.err");
        port = server.waitUntilListening();
        ASSERT_NE(port, 0);
        server.kill(SIGTERM);
    }
    const int status = play(port, "rankadd", script("Bob", dir.path() / "end.png"));
    ASSERT_TRUE(WIFEXITED(status)) << log();
    EXPECT_EQ(WEXITSTATUS(status), 0) << log();
    auto s = stored();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->hasKey("sv_uid")) << log();
    EXPECT_NE(s->getString("sv_nick"), "Bob");
    EXPECT_NE(log().find("conn error/"), std::string::npos);
    EXPECT_NE(log().find("attempts: no connection"), std::string::npos) << "the popup said so and gave up";
}

} // namespace
