// The log: levels, the file format, muted hot-path lines, and lines from several threads.
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

// The log is shared by the whole process, so each test starts with an empty capture and hands back
// a log with no file, no muted texts and no capture.
class LogTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time from writing to one another's
    // file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zel-log-" + std::to_string(::getpid()) + ".txt");
    void SetUp() override {
        log::setCapture(true);
        log::clearCaptured();
    }
    void TearDown() override {
        // An empty path closes the file, which has to happen before it is removed below.
        log::setFile({});
        log::unmuteAll();
        log::setCapture(false);
        log::clearCaptured();
        std::filesystem::remove(file);
    }
    // The tests close the log file before calling this, so that all lines written have reached it.
    std::vector<std::string> fileLines() {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
};

TEST_F(LogTest, FileGetsLevelAndTextAndContext) {
    ASSERT_TRUE(log::setFile(file));
    World world;
    Object& o = world.createObject("MainDataFile");
    log::info("conn done/");
    log::warning("slow frame");
    log::error("Failed to find clip shader named x (Clipping)", &o);
    log::setFile({});
    // The file line is the level, the text and, when an object was given, its name in parentheses
    // at the end. The captured line keeps that name apart, in its context field.
    EXPECT_EQ(fileLines(), (std::vector<std::string>{
                               "info conn done/", "warning slow frame",
                               "error Failed to find clip shader named x (Clipping) (MainDataFile)"}));
    auto lines = log::captured();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    EXPECT_EQ(lines[2].context, "MainDataFile");
}

TEST_F(LogTest, MutedTextsStayOutOfTheFileButAreCaptured) {
    ASSERT_TRUE(log::setFile(file));
    log::mute("UpdateBuffers");
    for (int i = 0; i < 3; ++i)
        log::info("UpdateBuffers");
    log::info("Apply___");
    log::setFile({});
    EXPECT_EQ(fileLines(), (std::vector<std::string>{"info Apply___"}));
    // Muting affects the file alone: all three calls are still counted here.
    EXPECT_EQ(log::countCaptured("UpdateBuffers"), 3u);
}

TEST_F(LogTest, AHotLineFollowsEveryChangeOfMutingAndCapture) {
    ASSERT_TRUE(log::setFile(file));
    // Made once, before any change, so a state remembered from its construction would fail the
    // later steps.
    log::HotLine line("UpdateBuffers");
    struct Step {
        const char* what;
        void (*change)();
        bool inFile, captured;
    };
    // The steps build on one another. "Unmuted again", for example, still has capture off from the
    // step before it, so its lines reach only the file.
    const Step steps[] = {
        {"heard by default", [] {}, true, true},
        {"muted, still captured", [] { log::mute("UpdateBuffers"); }, false, true},
        {"muted and not captured", [] { log::setCapture(false); }, false, false},
        {"unmuted again", [] { log::unmuteAll(); }, true, false},
        {"muted, then captured again",
         [] {
             log::mute("UpdateBuffers");
             log::setCapture(true);
         },
         false, true},
    };
    std::size_t fileCount = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Clears the capture for each step, so the count below covers just this step's two lines.
        log::clearCaptured();
        line.info();
        line.info();
        fileCount += step.inFile ? 2 : 0;
        EXPECT_EQ(log::countCaptured("UpdateBuffers"), step.captured ? 2u : 0u);
    }
    log::setFile({});
    // The file is checked once, at the end. The first and fourth steps write two lines each, so
    // four are expected.
    EXPECT_EQ(fileLines(), std::vector<std::string>(fileCount, "info UpdateBuffers"));
}

TEST_F(LogTest, AnUnwritableFileIsRefusedAndTheLogGoesOn) {
    // No directory can be made under /proc, so the file cannot be opened. setFile reports that by
    // returning false, and capture keeps working.
    EXPECT_FALSE(log::setFile("/proc/zel-no-such-dir/log.txt"));
    log::info("still here");
    EXPECT_TRUE(log::wasCaptured("still here"));
}

TEST_F(LogTest, LinesFromSocketThreadsAreAllKept) {
    constexpr int kThreads = 4, kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kLines; ++i)
                log::info("conn done/");
        });
    // All threads must have finished before the count is taken. It then has to be exactly 4 * 500
    // = 2000, so a single lost line fails the test.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(log::countCaptured("conn done/"), std::size_t(kThreads * kLines));
}

} // namespace
} // namespace engine
