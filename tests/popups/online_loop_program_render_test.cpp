// End to end (the program opens its window offscreen): the real zelvaran-server on a free loopback port and
// the real program played from the title by a script: the play button, a run without touches until the
// enemy catches it, the duel, the lost duel's touch, the nickname popup, a nickname typed and sent, and the
// popup's way back to the title. Then the server's board and the stored settings must both hold what the
// run produced.
#include "support/ServerProcess.h"
#include "support/ZelvaranRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::testkit::TempDir;
using zel::test::Outcome;
using zel::test::readFile;
using zel::test::runZelvaran;

constexpr const char* kNick = "Ann";

// Title → run → caught → "down" in the duel → a touch on the lost duel → the popup: the stored "noname"
// out of the field, the nickname in, send, and the popup's end screen. A won duel brings "game2" back, so
// the tap on the popup's send button cannot aim and the run fails (exit code 1).
std::string loopScript() {
    std::string s = "0 wait-screen title 10\n"
                    "1 tap menu1\n"
                    "1 wait-screen game2 5\n"
                    "0 wait-screen game2end 120\n"
                    "0.5 tap down\n"
                    "9 touch 160 420\n";
    for (int i = 0; i < 6; ++i)
        s += std::to_string(11 + 0.1 * i) + " key Backspace\n";
    s += "12 type " + std::string(kNick) + "\n";
    s += "12.5 tap bt_send\n";
    // The server answers in wall time while fixed steps run as fast as they can: the wait outlasts the
    // popup's own 5 wall seconds, after which it says "no connection" and the run is played again.
    s += "12.5 wait-screen title 300\n";
    s += "0.5 quit\n";
    return s;
}

// The text after `prefix` up to the end of its line; empty when the log lacks it.
std::string after(const std::string& log, const std::string& prefix) {
    const std::size_t at = log.find(prefix);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + prefix.size();
    return log.substr(start, log.find('\n', start) - start);
}

struct LoopRun {
    Outcome outcome;
    std::string log;
    fs::path data;
};

LoopRun play(const TempDir& dir, std::uint16_t port, int seed, int attempt = 0) {
    const std::string name = std::to_string(seed) + "-" + std::to_string(attempt);
    const fs::path script = dir / ("loop" + name + ".txt");
    std::ofstream(script) << loopScript();
    LoopRun r;
    r.data = dir / ("data" + name);
    const fs::path log = dir / ("log" + name + ".txt");
    r.outcome = runZelvaran(dir, {"--data-dir", r.data.string(), "--size", "320x480", "--fixed-dt", "0.05",
                                  "--seed", std::to_string(seed), "--no-ads", "--script", script.string(),
                                  "--server", "127.0.0.1:" + std::to_string(port), "--log", log.string()});
    r.log = readFile(log);
    return r;
}

TEST(OnlineLoopProgram, ALostDuelRegistersTheRunOnTheBoardAndInTheStoredSettings) {
    TempDir dir;
    servertest::ServerProcess server({"--port", "0", "--db", (dir / "ranking.db").string()}, dir / "srv.err");
    const std::uint16_t port = server.waitUntilListening();
    ASSERT_NE(port, 0);

    // The duel's draw follows the seed: the first seed whose duel is lost plays the whole loop.
    LoopRun run;
    int seed = 1;
    for (; seed <= 8; ++seed) {
        run = play(dir, port, seed);
        ASSERT_NE(run.log.find("GameEnd2: chose down"), std::string::npos) << run.log << run.outcome.err;
        if (run.log.find("GameEnd2: the duel is lost") != std::string::npos)
            break;
        ASSERT_NE(run.log.find("GameEnd2: the duel is won"), std::string::npos) << run.log;
    }
    ASSERT_LE(seed, 8) << "no seed of eight lost its duel";
    SCOPED_TRACE(seed);
    // A machine busy enough to keep the server's answer (it replies after its commit reaches the disk) past
    // the popup's 5 wall seconds gives up; play again.
    for (int attempt = 1; attempt < 3 && run.log.find("no connection") != std::string::npos; ++attempt)
        run = play(dir, port, seed, attempt);
    ASSERT_EQ(run.outcome.exitCode, 0) << run.outcome.err << run.log;
    const std::string record = after(run.log, "GameMain2: the run is over at ");
    ASSERT_FALSE(record.empty()) << run.log;

    const Outcome printed = runZelvaran(dir, {"settings", "--data-dir", run.data.string()});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const nlohmann::json stored = nlohmann::json::parse(printed.out, nullptr, false);
    ASSERT_TRUE(stored.is_object()) << printed.out;
    ASSERT_TRUE(stored.contains("sv_uid") && stored["sv_uid"].is_number_integer()) << printed.out;
    const int uid = stored["sv_uid"];
    EXPECT_GT(uid, 0);
    EXPECT_EQ(stored.value("sv_nick", ""), kNick);
    ASSERT_TRUE(stored.contains("sv_money") && stored["sv_money"].is_number_integer()) << printed.out;
    const int money = stored["sv_money"];
    // A new run starts without money; the lost duel's touch adds the record's whole metres.
    EXPECT_GE(money, std::stoi(record)) << record;
    EXPECT_NE(money, 500) << "still the first start's money: the run's money was never stored";

    servertest::TestClient reader(port);
    const auto page = servertest::readPage(reader.request(servertest::rrgpLine({.did = 1, .uid = uid})));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->rows.size(), 1u);
    EXPECT_EQ(page->rows[0].nm, std::string(kNick) + "_" + std::to_string(uid));
    EXPECT_EQ(page->rows[0].sc, std::to_string(money));
    EXPECT_EQ(page->rows[0].cmt, record);
    EXPECT_EQ(page->mrk, 1);
}

} // namespace
