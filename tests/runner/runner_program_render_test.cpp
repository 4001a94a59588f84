// The real program, offscreen at the design size, on the runner screen: a seeded run at a fixed step that
// is caught, plays the duel and, on a won duel, goes on from the same distance; and what a run and a duel
// look like on screen.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::testkit::TempDir;
using namespace zel::test;

// Plays a run with no touch until the enemy catches it, picks "down" in the duel, and waits for the run to
// go on: a lost duel never brings "game2" back, so the wait fails the run (exit code 1).
const char* const kDuelScript = "0 wait-screen game2 10\n"
                                "0 wait-screen game2end 120\n"
                                "0.5 tap down\n"
                                "0.5 wait-screen game2 15\n"
                                "1 quit\n";

struct ProgramRun {
    Outcome outcome;
    std::string log;
};

ProgramRun play(const TempDir& dir, int seed, const std::string& script, const std::string& extraName = "") {
    const fs::path scriptFile = dir / ("script" + extraName + ".txt");
    std::ofstream(scriptFile) << script;
    const fs::path logFile = dir / ("log" + std::to_string(seed) + extraName + ".txt");
    ProgramRun r;
    r.outcome =
        runZelvaran(dir, {"--data-dir", (dir / ("data" + std::to_string(seed))).string(), "--size", "320x480",
                          "--screen", "game2", "--fixed-dt", "0.05", "--seed", std::to_string(seed),
                          "--script", scriptFile.string(), "--log", logFile.string()});
    r.log = readFile(logFile);
    return r;
}

// The text after `prefix` up to the end of its line; empty when the log lacks it.
std::string after(const std::string& log, const std::string& prefix, std::size_t from = 0) {
    const std::size_t at = log.find(prefix, from);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + prefix.size();
    return log.substr(start, log.find('\n', start) - start);
}

TEST(RunnerProgram, ACaughtRunPlaysTheDuelAndAWonDuelGoesOnFromTheSameDistance) {
    TempDir dir;
    int lost = 0;
    bool wonAndWentOn = false;
    for (int seed = 1; seed <= 12 && !wonAndWentOn; ++seed) {
        SCOPED_TRACE(seed);
        const ProgramRun r = play(dir, seed, kDuelScript);
        const std::string record = after(r.log, "GameMain2: the run is over at ");
        ASSERT_FALSE(record.empty()) << r.log;
        ASSERT_NE(r.log.find("screen game2end"), std::string::npos);
        EXPECT_EQ(after(r.log, "GameEnd2: chose "), "down");
        const std::size_t duel = r.log.find("GameEnd2: the duel is ");
        ASSERT_NE(duel, std::string::npos) << "the enemy never arrived";
        if (after(r.log, "GameEnd2: the duel is ") == "lost") {
            EXPECT_EQ(r.outcome.exitCode, 1); // "game2" never came back
            ++lost;
            continue;
        }
        ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
        EXPECT_NE(r.log.find("screen game2\n", duel), std::string::npos);
        // The run goes on from the very distance it was caught at.
        EXPECT_EQ(after(r.log, "GameMain2: the run goes on from ", duel), record);
        wonAndWentOn = true;
    }
    EXPECT_TRUE(wonAndWentOn) << "no seed of twelve won its duel (" << lost << " lost)";
}

TEST(RunnerProgram, TheTitlesPlayButtonStartsANewRun) {
    TempDir dir;
    const fs::path scriptFile = dir / "title.txt";
    std::ofstream(scriptFile) << "0 wait-screen title 10\n1 tap menu1\n1 wait-screen game2 5\n1 quit\n";
    const fs::path logFile = dir / "title-log.txt";
    const Outcome out =
        runZelvaran(dir, {"--data-dir", (dir / "data").string(), "--size", "320x480", "--fixed-dt", "0.05",
                          "--seed", "1", "--script", scriptFile.string(), "--log", logFile.string()});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    const std::string log = readFile(logFile);
    EXPECT_NE(log.find("screen game2\n"), std::string::npos);
    EXPECT_NE(log.find("GameMain2: a new run"), std::string::npos);
}

// The mean brightness (0–255, the sum of r, g and b over 3) of a box of the image, rows from the top.
double brightness(const engine::Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const engine::Color32 c = image.pixels[std::size_t(y * image.width + x)];
            sum += (c.r + c.g + c.b) / 3.0;
        }
    return n ? sum / n : 0;
}

TEST(RunnerProgram, ScreenshotsOfARunAndOfTheDuel) {
    TempDir dir;
    const fs::path running = dir / "running.png", duel = dir / "duel.png";
    // Seed 1 without touches is caught at about 38 s; at 20 frames a second the enemy then needs some 5 s
    // to arrive, under the opening fade.
    std::ostringstream script;
    script << "6 screenshot " << running.string() << "\n42.5 screenshot " << duel.string() << "\n43 quit\n";
    const ProgramRun r = play(dir, 1, script.str(), "shots");
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
    ASSERT_NE(r.log.find("GameMain2: the run is over at "), std::string::npos) << r.log;

    const std::optional<engine::Image> run = engine::readPng(running);
    ASSERT_TRUE(run);
    ASSERT_EQ(run->width, 320);
    ASSERT_EQ(run->height, 480);
    // The spotlight's pool on the ground ahead is brighter than the unlit ground at the screen's sides.
    const double pool = brightness(*run, 120, 190, 200, 240);
    const double side = brightness(*run, 0, 300, 30, 340);
    EXPECT_GT(pool, side + 15) << pool << " vs " << side;
    // The sky above the horizon is the night colour, dark but not black.
    const double sky = brightness(*run, 0, 125, 320, 135);
    EXPECT_GT(sky, 10);
    EXPECT_LT(sky, 90);

    const std::optional<engine::Image> end = engine::readPng(duel);
    ASSERT_TRUE(end);
    // The enemy stands in the middle of the duel's view: it changes the picture there, not at the edges.
    double changedMiddle = 0, changedEdge = 0;
    for (int y = 120; y < 220; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::size_t i = std::size_t(y * 320 + x);
            const double d = std::abs(int(run->pixels[i].b) - int(end->pixels[i].b)) +
                             std::abs(int(run->pixels[i].r) - int(end->pixels[i].r));
            (x > 110 && x < 210 ? changedMiddle : changedEdge) += d;
        }
    EXPECT_GT(changedMiddle / 100, changedEdge / 220);
}

} // namespace
