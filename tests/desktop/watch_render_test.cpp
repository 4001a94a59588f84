// --watch on the real zelvaran binary, offscreen: it runs on a copy of the build's assets folder while the
// test edits the current screen's document on disk; the screen is rebuilt with a good edit and stays as it
// was after a bad one. The program is stopped the way a desktop asks it to quit (SIGTERM), which writes
// the last frame's screenshot.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using engine::testkit::TempDir;
using namespace zel::test;

// A screen of one camera that clears to `colour`.
std::string screen(const std::string& colour) {
    return R"({"objects": [{"name": "Camera", "transform": {"position": [0, 0, -10]},
        "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 240,
                        "clearFlags": "SolidColor", "backgroundColor": ")" +
           colour + R"("}]}]})";
}

// Writes the whole file at once under another name first, so the program never reads half of it.
void replaceFile(const fs::path& file, const std::string& text) {
    fs::path next = file;
    next += ".next";
    std::ofstream(next, std::ios::binary) << text;
    fs::rename(next, file);
}

std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Waits up to `seconds` for the log to satisfy `done`.
bool waitForLog(const fs::path& log, const std::function<bool(const std::vector<std::string>&)>& done,
                double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done(lines(log)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::size_t countOf(const std::vector<std::string>& log, const std::string& line) {
    return std::size_t(std::count(log.begin(), log.end(), line));
}

std::vector<std::string> errors(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [](const std::string& l) { return l.rfind("error ", 0) == 0; });
    return out;
}

TEST(Watch, TheCurrentScreenIsRebuiltWithAGoodEditAndStaysOnABadOne) {
    TempDir dir;
    const fs::path assets = dir / "assets";
    fs::copy(ZEL_ASSETS_DIR, assets, fs::copy_options::recursive);
    const fs::path document = assets / "screens" / "watched.json";
    replaceFile(document, screen("#F25F5C"));
    const fs::path log = dir / "run.log", shot = dir / "last.png";

    // Without ads: the banner would cover the bottom of the watched screen's one colour.
    Running run = startZelvaran(dir, {"--data-dir", (dir / "data").string(), "--assets-dir", assets.string(),
                                      "--screen", "watched", "--watch", "--no-ads", "--size", "64x96",
                                      "--log", log.string(), "--screenshot", shot.string()});
    ASSERT_GE(run.pid, 0) << run.startError;
    // Ends the program when a check below gives up early, so it never outlives the test.
    struct Stop {
        pid_t pid;
        bool finished = false;
        ~Stop() {
            if (!finished) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } stop{run.pid};
    auto builds = [](const std::vector<std::string>& l) { return countOf(l, "info screen watched"); };

    ASSERT_TRUE(waitForLog(
        log, [&](const auto& l) { return builds(l) == 1; }, 20))
        << readFile(log);
    replaceFile(document, screen("#4FD1C5"));
    ASSERT_TRUE(waitForLog(
        log, [&](const auto& l) { return builds(l) == 2; }, 10))
        << readFile(log);

    replaceFile(document, R"({"objects": [{"name": "Broken", "components": [{"type": "Ghost"}]}]})");
    ASSERT_TRUE(waitForLog(
        log, [](const auto& l) { return !errors(l).empty(); }, 10))
        << readFile(log);

    kill(run.pid, SIGTERM);
    Outcome r = finishZelvaran(run);
    stop.finished = true;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> all = lines(log);
    EXPECT_EQ(builds(all), 2u) << "the bad edit rebuilt nothing";
    EXPECT_EQ(errors(all),
              std::vector<std::string>{"error " + document.string() + ": Broken: Ghost: unknown component"});
    // What the window showed last is the good edit's screen.
    auto image = engine::readPng(shot);
    ASSERT_TRUE(image);
    std::size_t teal = 0;
    for (const engine::Color32& p : image->pixels)
        teal += std::abs(p.r - 0x4F) <= 2 && std::abs(p.g - 0xD1) <= 2 && std::abs(p.b - 0xC5) <= 2;
    EXPECT_EQ(teal, image->pixels.size());
}

} // namespace
