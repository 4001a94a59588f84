// The real `zelvaran` binary, run offscreen (SDL_VIDEODRIVER=offscreen, SDL_AUDIODRIVER=dummy) on the
// demo screen, with its data, logs and screenshots in a temporary folder.
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/DemoScreen.h"
#include "platform/desktop/SettingsJson.h"
#include "platform/engine/Png.h"
#include "platform/engine/Settings.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using engine::testkit::TempDir;
using namespace zel::test;

// Starts the game binary as a separate process and judges it from outside: by exit code, output
// streams, log file and the pixels of its screenshots. Cases first write the documents or scripts
// a run needs into their own temporary folder, then build the arguments, mostly through withBase,
// which keeps stored data in that folder too. Here the stream is a temporary that closes at the
// end of the statement, so the text is on disk before a child process reads it. With a fixed step,
// frame n ends at n times the step, which makes the expected frame counts exact.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Empty lines are dropped, so a trailing newline adds no entry and comparing with a one-element
// vector means exactly one line of output.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

std::vector<std::string> baseArgs(const TempDir& dir) {
    return {"--data-dir", (dir / "data").string()};
}

// The data folder comes first and the case's own arguments follow. Runs that need a subcommand in
// front or a data folder of another name build their list themselves.
std::vector<std::string> withBase(const TempDir& dir, std::vector<std::string> more) {
    std::vector<std::string> args = baseArgs(dir);
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(Program, WritesAScreenshotOfTheWindowSize) {
    struct Case {
        std::string size;
        int width, height;
    };
    // The second size is odd and wider than it is high, so swapped sides or a width rounded to an
    // even number would show.
    const Case cases[] = {{"200x300", 200, 300}, {"321x123", 321, 123}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TempDir dir;
        Outcome r = runZelvaran(dir, withBase(dir, {"--frames", "30", "--size", c.size, "--screenshot",
                                                    (dir / "out.png").string()}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto image = engine::readPng(dir / "out.png");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        // The demo draws something: the frame is not one flat colour.
        std::size_t differing = 0;
        // Counts the pixels that differ from the first one: at 200x300 more than 6000 of the 60000
        // must do so.
        for (const engine::Color32& p : image->pixels)
            differing += p != image->pixels.front();
        EXPECT_GT(differing, image->pixels.size() / 10);
    }
}

// Two steps of slack per channel, alpha included, absorb the rounding of tinting and drawing.
bool near(engine::Color32 a, engine::Color32 b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// Rounds to the nearest step, so 255 x 0.5 = 127.5 becomes 128. The factors must lie between 0 and
// 1, since a larger product would not fit the eight-bit channel.
engine::Color32 tinted(engine::Color32 c, engine::Color t) {
    auto channel = [](std::uint8_t v, float f) { return std::uint8_t(std::lround(float(v) * f)); };
    return {channel(c.r, t.r), channel(c.g, t.g), channel(c.b, t.b), channel(c.a, t.a)};
}

TEST(Program, TheDemoDrawsOneUiUnitPerPixelAtAnySize) {
    using namespace desktop::demo;
    const std::vector<engine::Color32> checker{kCheckerDark, kCheckerLight};
    // The clipped quad shows the same checker through a tint, so its expected colours are computed
    // from the plain ones and follow any change to them.
    const std::vector<engine::Color32> clipped{tinted(kCheckerDark, kClippedTint),
                                               tinted(kCheckerLight, kClippedTint)};
    auto isOneOf = [](engine::Color32 c, const std::vector<engine::Color32>& set) {
        return std::any_of(set.begin(), set.end(), [&](engine::Color32 s) { return near(c, s); });
    };
    // The pointer refers to one of the two local vectors above, which must outlive the probes.
    struct Probe {
        engine::Vec2 centre, offset; // UI units from the screen centre
        const std::vector<engine::Color32>* colours;
        bool inside; // the colour must be one of them, or none of them
    };
    // Half sizes, so that offsets count from a shape's centre to its edges. The probes stay 4 to 6
    // units away from an edge, on either side, where rounding to whole pixels cannot change the
    // answer.
    const float q = kQuadSide / 2, cw = kClipSize.x / 2, ch = kClipSize.y / 2;
    const Probe probes[] = {
        {kTexturedCentre, {0, 0}, &checker, true},
        {kTexturedCentre, {-q + 6, -q + 6}, &checker, true},
        {kTexturedCentre, {q - 6, q - 6}, &checker, true},
        {kTexturedCentre, {-q - 4, 0}, &checker, false},
        {kTexturedCentre, {q + 4, 0}, &checker, false},
        {kTexturedCentre, {0, -q - 4}, &checker, false},
        {kClippedCentre, {0, 0}, &clipped, true},
        {kClippedCentre, {cw - 4, ch - 4}, &clipped, true},
        {kClippedCentre, {-cw + 4, -ch + 4}, &clipped, true},
        {kClippedCentre, {cw + 4, 0}, &clipped, false}, // inside the quad, outside the clip
        {kClippedCentre, {0, ch + 4}, &clipped, false},
        {kClippedCentre, {-cw - 4, -ch - 4}, &clipped, false},
    };
    // The same probes serve all sizes because they are measured from the screen centre. The odd
    // size puts that centre between pixels: 321 x 0.5 = 160.5.
    for (const char* size : {"320x480", "640x480", "321x601"}) {
        SCOPED_TRACE(size);
        TempDir dir;
        // The demo comes after two frames of the title; thirteen more of 0.1 s: its fade has cleared.
        Outcome r =
            runZelvaran(dir, withBase(dir, {"--screen", "demo", "--frames", "15", "--fixed-dt", "0.1",
                                            "--size", size, "--screenshot", (dir / "out.png").string()}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto image = engine::readPng(dir / "out.png");
        ASSERT_TRUE(image);
        for (const Probe& p : probes) {
            engine::Vec2 at = engine::Vec2(image->width, image->height) * 0.5f + p.centre + p.offset;
            int x = int(std::floor(at.x)), y = int(std::floor(at.y)); // bottom-left origin
            // Image rows run from the top while y counts from the bottom, so the row is flipped:
            // at height 480, y = 240 reads row 239.
            engine::Color32 c = image->pixels[std::size_t((image->height - 1 - y) * image->width + x)];
            // Comparing the two flags covers both kinds of probe: an inside point must match a
            // colour of the set, and an outside point must match none.
            EXPECT_EQ(isOneOf(c, *p.colours), p.inside)
                << "at " << x << "," << y << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
        }
    }
}

// A screen document of one camera that clears to `colour`.
std::string cameraScreen(const std::string& colour) {
    // The colour is pasted into the JSON as it is, so it must be plain text such as "#F25F5C" with
    // no quotes or backslashes. The screen holds nothing but the camera, so the clear colour fills
    // the whole picture.
    return R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
        "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 240,
                        "clearFlags": "SolidColor", "backgroundColor": ")" +
           colour + R"("}]}]})";
}

void writeDocument(const fs::path& file, const std::string& text) {
    // Opening a file for writing does not create its folders, so they are made first; folders that
    // already exist are no error.
    fs::create_directories(file.parent_path());
    writeFile(file, text);
}

// Nothing in this run asks for the popup, and a valid screen lies beside it, yet the start must
// fail: templates are checked before they are used. The one error leads from the file through the
// object path Popup/Ok to the component.
TEST(Program, ABadDocumentStopsTheStartWithItsOneError) {
    TempDir dir;
    writeDocument(dir / "assets/screens/fine.json", cameraScreen("#F25F5C"));
    writeDocument(
        dir / "assets/templates/ui/popup.json",
        R"({"root": {"name": "Popup", "children": [{"name": "Ok", "components": [{"type": "Ghost"}]}]}})");
    Outcome r = runZelvaran(dir, withBase(dir, {"--assets-dir", (dir / "assets").string(), "--frames", "3",
                                                "--screenshot", (dir / "out.png").string()}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lines(r.err),
              std::vector<std::string>{"zelvaran: " + (dir / "assets/templates/ui/popup.json").string() +
                                       ": Popup/Ok: Ghost: unknown component"});
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

TEST(Program, TheScreenOptionOpensADocumentScreen) {
    TempDir dir;
    writeDocument(dir / "assets/screens/coral.json", cameraScreen("#F25F5C"));
    writeDocument(dir / "assets/screens/title.json", cameraScreen("#0E1330")); // the first screen
    Outcome r = runZelvaran(
        dir, withBase(dir, {"--assets-dir", (dir / "assets").string(), "--screen", "coral", "--frames", "3",
                            "--size", "64x96", "--screenshot", (dir / "out.png").string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto image = engine::readPng(dir / "out.png");
    ASSERT_TRUE(image);
    std::size_t coral = 0;
    // 242, 95, 92 is #F25F5C in decimal. All 64 x 96 = 6144 pixels must match, so a single pixel
    // left from the title's dark blue would fail the case.
    for (const engine::Color32& p : image->pixels)
        coral += near(p, {242, 95, 92, 255});
    EXPECT_EQ(coral, image->pixels.size());

    // The second run uses the same documents, so the name of the screen is the only reason for it
    // to fail.
    Outcome unknown = runZelvaran(
        dir, withBase(dir, {"--assets-dir", (dir / "assets").string(), "--screen", "teal", "--frames", "3"}));
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(lines(unknown.err), std::vector<std::string>{"zelvaran: no screen named \"teal\""});
}

TEST(Program, ABadScriptLineStopsBeforeTheWindowOpens) {
    TempDir dir;
    writeFile(dir / "bad.txt", "0.1 touch 10 10\n# fine so far\n0.2 wave 3 4\n0.3 quit\n");
    Outcome r = runZelvaran(dir, withBase(dir, {"--script", (dir / "bad.txt").string(), "--screenshot",
                                                (dir / "out.png").string()}));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("script line 3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("0.2 wave 3 4"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

TEST(Program, AScriptLineWithBinaryBytesIsShownEscaped) {
    struct Case {
        std::string line, shown;
    };
    // A hex escape in a C++ literal takes in every hex digit that follows it, so each one here is
    // followed by a space, a bracket, a backslash or the closing quote. The expected text has a
    // doubled backslash and upper-case digits: byte 0xFF is shown as the four characters \xFF.
    const Case cases[] = {
        {"0.2 wave\x01 3", "0.2 wave\\x01 3"},
        {"0.2 key \xff\xfe", "0.2 key \\xFF\\xFE"},
        {"0.2\x1b[2J quit", "0.2\\x1B[2J quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TempDir dir;
        writeFile(dir / "bad.txt", "0.1 touch 10 10\n" + c.line + "\n");
        Outcome r = runZelvaran(dir, withBase(dir, {"--script", (dir / "bad.txt").string()}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("script line 2"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(c.line), std::string::npos) << "the raw line is echoed";
        // Beyond the exact text, the whole output may hold only newlines and the printable range
        // 0x20 to 0x7E.
        EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end(), [](char ch) {
            // Where char is signed, byte 0xFF would compare as -1; the cast makes it 255, so the
            // upper limit catches it.
            auto b = static_cast<unsigned char>(ch);
            return (b < 0x20 && ch != '\n') || b >= 0x7F;
        })) << r.err;
    }
}

TEST(Program, AScreenshotThatCannotBeWrittenFailsTheRunEitherWay) {
    struct Case {
        const char* name;
        bool byScript; // else by --screenshot
    };
    const Case cases[] = {{"--screenshot", false}, {"a script line", true}};
    std::vector<std::string> failures; // each case's log line about it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // A plain file stands where the path needs a folder, so the write fails whatever
        // permissions the test runs with.
        writeFile(dir / "not-a-folder", "");
        const std::string shot = (dir / "not-a-folder" / "shot.png").string();
        std::vector<std::string> args{"--fixed-dt", "0.05",  "--frames",
                                      "4",          "--log", (dir / "run.log").string()};
        // The script takes its picture at 0.1 s, in frame 2 of 4, while the option names one for
        // the run as a whole. Both must let the remaining frames play and then return 1.
        if (c.byScript) {
            writeFile(dir / "shots.txt", "0.1 screenshot " + shot + "\n");
            args.insert(args.end(), {"--script", (dir / "shots.txt").string()});
        } else {
            args.insert(args.end(), {"--screenshot", shot});
        }
        Outcome r = runZelvaran(dir, withBase(dir, args));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        std::vector<std::string> log = lines(readFile(dir / "run.log"));
        EXPECT_NE(std::find(log.begin(), log.end(), "info zelvaran: ran 4 frames"), log.end())
            << "the run plays to its end";
        auto line = std::find_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("error Cannot write the screenshot ", 0) == 0;
        });
        // Must stop the test here, because the lines below dereference the iterator.
        ASSERT_NE(line, log.end()) << readFile(dir / "run.log");
        EXPECT_NE(line->find(shot), std::string::npos) << *line;
        // The same words either way; the folder differs per case.
        std::size_t at = line->find(shot);
        // Replaces the path, which lies in a different temporary folder each time, with a fixed
        // word so that the two messages can be compared.
        failures.push_back(line->substr(0, at) + "FILE" + line->substr(at + shot.size()));
    }
    // Both entries exist at this point: a failed ASSERT inside the loop leaves the whole test, not
    // just the case.
    EXPECT_EQ(failures[0], failures[1]);
}

TEST(Program, LogsGoToTheDataFolderUnlessALogFileIsNamed) {
    struct Case {
        const char* name;
        bool named; // --log given
    };
    for (const Case& c : {Case{"no --log", false}, Case{"--log FILE", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args{"--frames", "3"};
        if (c.named)
            args.insert(args.end(), {"--log", (dir / "named.log").string()});
        Outcome r = runZelvaran(dir, withBase(dir, args));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const fs::path inData = dir / "data" / "zelvaran.log";
        // Works in both directions: the default log must exist when no file is named, and must not
        // be created beside a named one.
        EXPECT_EQ(fs::exists(inData), !c.named);
        std::vector<std::string> log = lines(readFile(c.named ? dir / "named.log" : inData));
        EXPECT_NE(std::find(log.begin(), log.end(), "info zelvaran: ran 3 frames"), log.end());
    }
}

TEST(Program, ThePerCallLinesAreLoggedOnlyWithTraceCalls) {
    for (bool trace : {false, true}) {
        SCOPED_TRACE(trace ? "--trace-calls" : "by default");
        TempDir dir;
        std::vector<std::string> args{"--frames", "3", "--log", (dir / "run.log").string()};
        if (trace)
            args.push_back("--trace-calls");
        Outcome r = runZelvaran(dir, withBase(dir, args));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> log = lines(readFile(dir / "run.log"));
        EXPECT_NE(std::find(log.begin(), log.end(), "info zelvaran: ran 3 frames"), log.end());
        // The listed texts lack the level, so "info " is put in front. With tracing each must
        // occur at least once, and by default none may occur.
        for (std::string_view line : desktop::kCallTraceLines)
            EXPECT_EQ(std::count(log.begin(), log.end(), "info " + std::string(line)) > 0, trace) << line;
    }
}

TEST(Program, AScriptWaitsForTheScreenItWasSent) {
    TempDir dir;
    // The 5 is the longest wait in seconds. The quit time counts from the moment the gallery is
    // reached, not from the start of the run.
    writeFile(dir / "wait.txt", "0 wait-screen gallery 5\n0.1 quit\n");
    Outcome r =
        runZelvaran(dir, withBase(dir, {"--screen", "gallery", "--script", (dir / "wait.txt").string(),
                                        "--fixed-dt", "0.05", "--log", (dir / "run.log").string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> log = lines(readFile(dir / "run.log"));
    std::vector<std::string> flow;
    // Keeps only screen loads and the frame count, so other log lines can change without affecting
    // the comparison.
    std::copy_if(log.begin(), log.end(), std::back_inserter(flow), [](const std::string& l) {
        return l.rfind("info screen ", 0) == 0 || l.rfind("info zelvaran: ran ", 0) == 0;
    });
    // The application object made by the first title asks for the title again at the end of frame 1; the
    // gallery replaces it at the end of frame 2; frame 3 begins on it at 0.1 s, the quit is due at 0.2 s,
    // in frame 4.
    EXPECT_EQ(flow, (std::vector<std::string>{"info screen title", "info screen title", "info screen gallery",
                                              "info zelvaran: ran 4 frames"}));
}

TEST(Program, AFailedScriptLineEndsTheRunWithOneLineNamingIt) {
    struct Case {
        std::string script, line;
    };
    // The name to tap is the rest of the line, spaces included. The second script waits for a
    // screen that no option asked for, so its 0.1 s run out on the title.
    const Case cases[] = {
        {"0.05 tap Start Button\n", "error script line 1: tap \"Start Button\": no object of that name"},
        {"# the title stays\n0 wait-screen gallery 0.1\n0.2 quit\n",
         "error script line 2: wait-screen \"gallery\": not reached within 0.1 s (the screen is \"title\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        writeFile(dir / "fail.txt", c.script);
        Outcome r = runZelvaran(dir, withBase(dir, {"--script", (dir / "fail.txt").string(), "--fixed-dt",
                                                    "0.05", "--log", (dir / "run.log").string()}));
        EXPECT_EQ(r.exitCode, 1);
        // No frame limit is given, so the failure itself has to end the process. The same line,
        // with its "error" head, must be all of the error output and also appear in the log.
        EXPECT_EQ(lines(r.err), std::vector<std::string>{c.line});
        std::vector<std::string> log = lines(readFile(dir / "run.log"));
        EXPECT_NE(std::find(log.begin(), log.end(), c.line), log.end()) << readFile(dir / "run.log");
    }
}

TEST(Program, AMissingScriptFails) {
    TempDir dir;
    // The message has to name the file, but its other words are left open.
    Outcome r = runZelvaran(dir, withBase(dir, {"--script", (dir / "none.txt").string()}));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("none.txt"), std::string::npos) << r.err;
}

// One scripted run: returns the bytes of its mid-run screenshot, its last frame and its log.
struct Recorded {
    // File contents are kept as raw bytes in strings, so == compares the pictures and logs byte
    // for byte.
    std::string midShot, lastShot, log;
};

// The name prefixes the pictures, log and data folder, so two runs can share one temporary folder;
// play.txt is simply written again. The script differs between runs in the path of its picture, so
// that path must not reach the log if the two logs are to be equal.
Recorded scriptedRun(const TempDir& dir, const std::string& name) {
    fs::path mid = dir / (name + "-mid.png"), last = dir / (name + "-last.png"), log = dir / (name + ".log");
    // Times after the first command count from the moment the demo is reached. With steps of 0.025
    // s the quit comes 0.50 / 0.025 = 20 frames later, and the picture at 0.30 s after 12.
    writeFile(dir / "play.txt", "# on the demo: press, key, type, look, leave\n"
                                "0 wait-screen demo 1\n"
                                "0.05 touch 100 200\n"
                                "0.10 key Escape\n"
                                "0.15 type hello\n"
                                "0.20 key Backspace\n"
                                "0.30 screenshot " +
                                    mid.string() +
                                    "\n"
                                    "0.30 host Recieve|demo\n"
                                    "0.50 quit\n");
    // Each run starts from no stored state: the application object's first start.
    Outcome r =
        runZelvaran(dir, {"--data-dir", (dir / (name + "-data")).string(), "--screen", "demo", "--script",
                          (dir / "play.txt").string(), "--fixed-dt", "0.025", "--seed", "7", "--size",
                          "160x240", "--screenshot", last.string(), "--log", log.string()});
    // An EXPECT, because gtest's ASSERT macros can only be used in functions that return void.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return {readFile(mid), readFile(last), readFile(log)};
}

TEST(Program, TheSameScriptedRunGivesTheSameBytes) {
    TempDir dir;
    Recorded a = scriptedRun(dir, "a");
    Recorded b = scriptedRun(dir, "b");
    // Checked first, since two pictures that were never written would be equal as well.
    ASSERT_FALSE(a.midShot.empty());
    ASSERT_FALSE(a.lastShot.empty());
    // Comparing inside EXPECT_TRUE keeps the binary contents of both files out of the failure
    // message.
    EXPECT_TRUE(a.midShot == b.midShot);
    EXPECT_TRUE(a.lastShot == b.lastShot);
    EXPECT_NE(a.midShot, a.lastShot); // the fade and the turning quad moved on
    EXPECT_EQ(a.log, b.log);

    // The script's events reached the game, in the engine's conventions.
    std::vector<std::string> log = lines(a.log);
    // Compares whole lines, so a longer line that merely contains the text does not count.
    auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
    EXPECT_TRUE(has("info demo: platform Desktop (desktop)")) << a.log;
    EXPECT_TRUE(has("info demo: press at 100 200")) << a.log;
    EXPECT_TRUE(has("info demo: release at 100 200")) << a.log;
    EXPECT_TRUE(has("info demo: key Escape")) << a.log;
    EXPECT_TRUE(has("info demo: key Backspace")) << a.log;
    // Typing gives "hello" and the Backspace 0.05 s later gives "hell", so the two lines together
    // show that the key edits the text.
    EXPECT_TRUE(has("info demo: text \"hello\"")) << a.log;
    EXPECT_TRUE(has("info demo: text \"hell\"")) << a.log;
    // The host message went to the application object, which the title made.
    EXPECT_FALSE(has("info host message (no MainDataFile): Recieve|demo")) << a.log;
    // The demo is current from 0.05 s (two title frames); the quit 0.5 s later, of 0.025 s frames.
    EXPECT_TRUE(has("info zelvaran: ran 22 frames")) << a.log;
}

TEST(Program, TheTextFieldKeepsTenCharacters) {
    TempDir dir;
    writeFile(dir / "long.txt", "0 wait-screen demo 1\n0 type abcdefghijklmnop\n0.1 quit\n");
    Outcome r = runZelvaran(dir, withBase(dir, {"--screen", "demo", "--script", (dir / "long.txt").string(),
                                                "--fixed-dt", "0.05", "--log", (dir / "run.log").string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string log = readFile(dir / "run.log");
    // Sixteen letters are typed. The closing quote and newline belong to the searched text, so an
    // eleventh letter would break the match.
    EXPECT_NE(log.find("info demo: text \"abcdefghij\"\n"), std::string::npos) << log;
}

TEST(Program, AVideoDriverThatCannotOpenFailsWithOneLine) {
    TempDir dir;
    // A copy, so the change stays in this case; only the video driver is replaced.
    EnvChanges env = kOffscreen;
    env["SDL_VIDEODRIVER"] = "nosuchdriver";
    Outcome r =
        runZelvaran(dir, withBase(dir, {"--frames", "3", "--screenshot", (dir / "out.png").string()}), env);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("nosuchdriver"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}

TEST(Program, WithoutADisplayItSaysHowToRunOffscreen) {
    // The environment alone cannot hide such a device, so the result would depend on the machine.
    if (fs::exists("/dev/dri"))
        GTEST_SKIP() << "a DRM device may give SDL a display of its own";
    TempDir dir;
    // An entry without a value takes the variable out of the child's environment. Sound keeps its
    // dummy driver, so the missing display is the only thing that can stop the run.
    EnvChanges env{{"SDL_VIDEODRIVER", std::nullopt},
                   {"DISPLAY", std::nullopt},
                   {"WAYLAND_DISPLAY", std::nullopt},
                   {"SDL_AUDIODRIVER", "dummy"}};
    Outcome r = runZelvaran(dir, withBase(dir, {"--frames", "3"}), env);
    EXPECT_NE(r.exitCode, 0);
    // Stops on a failure, so the hint below is looked for only in an error of exactly one line.
    ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.err;
}

// Unlike a missing video driver, a missing audio driver must not fail the run: exit code 0, all
// five frames and a single warning.
TEST(Program, WithoutSoundItWarnsOnceAndPlays) {
    TempDir dir;
    EnvChanges env = kOffscreen;
    env["SDL_AUDIODRIVER"] = "nosuchaudio";
    Outcome r = runZelvaran(dir, withBase(dir, {"--frames", "5", "--log", (dir / "run.log").string()}), env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> log = lines(readFile(dir / "run.log"));
    std::size_t warnings = std::count_if(
        log.begin(), log.end(), [](const std::string& l) { return l.rfind("warning No sound", 0) == 0; });
    EXPECT_EQ(warnings, 1u);
    EXPECT_NE(std::find(log.begin(), log.end(), "info zelvaran: ran 5 frames"), log.end());
}

TEST(Program, SettingsSubcommandPrintsTheStore) {
    TempDir dir;
    {
        // The inner block closes the store before the binary opens the same file, and the flush
        // makes sure the values have been written by then.
        auto settings = engine::Settings::open(desktop::settingsFile(dir / "data"));
        settings->setInt("BestScore", 42);
        settings->setFloat("Volume", 0.5f);
        settings->setString("Nickname", "zel");
        ASSERT_TRUE(settings->flush());
    }
    // The subcommand has to be the first argument, so withBase, which starts with the data folder,
    // is not used.
    Outcome r = runZelvaran(dir, {"settings", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Parsing the whole output means nothing but JSON may be printed there. The order of keys does
    // not matter, and 0.5 is exact in binary, so float and double agree.
    EXPECT_EQ(nlohmann::json::parse(r.out),
              (nlohmann::json{{"BestScore", 42}, {"Volume", 0.5}, {"Nickname", "zel"}}));
}

// Exit code 2 sets a wrong command line apart from the 1 returned when a run fails.
TEST(Program, ABadCommandLineExitsWithUsageError) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // The first case gives a known option a width of zero; the other two are options the program
    // refuses. The error must name the option concerned in each case.
    const Case cases[] = {
        {{"--size", "0x5"}, "--size"}, {{"--server", "localhost"}, "--server"}, {{"--bogus"}, "--bogus"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        TempDir dir;
        Outcome r = runZelvaran(dir, withBase(dir, c.args));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

} // namespace
