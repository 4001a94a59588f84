// The real program walked through the screen graph by a script that taps objects by name: title → help →
// title, the language selector → Korean, title → menu → rank / result / good → back, and quit from the
// menu; then a second start on the same data folder. Each screen's screenshot, taken once its opening fade
// is over, is checked at a few key pixels of the 320 x 480 design (the window is that size, so design units
// are pixels) that tell the screens apart and that a fade still running would darken.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::testkit::TempDir;
using namespace zel::test;

constexpr engine::Color32 kTextOnDark{0xF4, 0xF1, 0xE8, 255}; // the cross of the close buttons
constexpr engine::Color32 kTeal{0x4F, 0xD1, 0xC5, 255};
constexpr engine::Color32 kCoral{0xF2, 0x5F, 0x5C, 255};
constexpr engine::Color32 kGold{0xFF, 0xE0, 0x66, 255};
constexpr engine::Color32 kRowFace{82, 93, 160, 255}; // the face of a selector row ("rank/bt_basic")

struct Probe {
    int x, y; // design units from the screen's centre, y up
    engine::Color32 colour;
    int tolerance; // per channel
    bool matches;  // the pixel has the colour, or has not
};

engine::Color32 pixelAt(const engine::Image& image, int x, int y) {
    const int column = image.width / 2 + x, row = image.height / 2 - y;
    return image.pixels[std::size_t(row * image.width + column)];
}

bool near(engine::Color32 a, engine::Color32 b, int tolerance) {
    auto close = [tolerance](int p, int q) { return std::abs(p - q) <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

void expectProbes(const fs::path& shot, const std::vector<Probe>& probes) {
    SCOPED_TRACE(shot.filename().string());
    std::optional<engine::Image> image = engine::readPng(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 320);
    ASSERT_EQ(image->height, 480);
    for (const Probe& p : probes) {
        const engine::Color32 c = pixelAt(*image, p.x, p.y);
        EXPECT_EQ(near(c, p.colour, p.tolerance), p.matches)
            << "at " << p.x << "," << p.y << ": " << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
}

// Pixels that differ by more than a little inside the design rectangle [x0, x1] × [y0, y1].
int differing(const fs::path& a, const fs::path& b, int x0, int y0, int x1, int y1) {
    std::optional<engine::Image> first = engine::readPng(a), second = engine::readPng(b);
    if (!first || !second)
        return -1;
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            count += !near(pixelAt(*first, x, y), pixelAt(*second, x, y), 8);
    return count;
}

std::vector<std::string> screenLines(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("info screen ", 0) == 0)
            out.push_back(line.substr(12));
    return out;
}

// Without ads, so the probes read the screens' own pixels and no banner over their bottom rows.
std::vector<std::string> runArgs(const TempDir& dir, const fs::path& script, const fs::path& log) {
    std::vector<std::string> args{"--data-dir", (dir / "data").string(),
                                  "--language", "English",
                                  "--size",     "320x480",
                                  "--fixed-dt", "0.05",
                                  "--script",   script.string(),
                                  "--log",      log.string()};
    args.push_back("--no-ads");
    return args;
}

TEST(ScreenWalk, TheGraphWalksByNameAndEveryScreenShowsOnceItsFadeIsOver) {
    TempDir dir;
    auto shot = [&](const char* name) { return (dir / (std::string(name) + ".png")).string(); };
    // The opening fade runs 5 s; shots come 5.5 s after a screen is reached.
    std::ofstream(dir / "walk.txt") << "0 wait-screen title 10\n"
                                    << "5.5 screenshot " << shot("title") << "\n"
                                    << "5.6 tap menu3\n"
                                    << "5.6 wait-screen help 3\n"
                                    << "5.5 screenshot " << shot("help") << "\n"
                                    << "5.6 tap back\n"
                                    << "5.6 wait-screen title 3\n"
                                    << "5.5 tap bt_lang\n"
                                    << "6.5 screenshot " << shot("selector") << "\n"
                                    << "6.6 tap bt_1\n"
                                    << "# the title opens again, in Korean\n"
                                    << "13.5 screenshot " << shot("korean") << "\n"
                                    << "13.6 tap menu\n"
                                    << "13.6 wait-screen menu 3\n"
                                    << "5.5 screenshot " << shot("menu") << "\n"
                                    << "5.6 tap rank\n"
                                    << "5.6 wait-screen rank 3\n"
                                    << "5.5 screenshot " << shot("rank") << "\n"
                                    << "5.6 tap start\n"
                                    << "5.6 wait-screen menu 3\n"
                                    << "0.2 tap result\n"
                                    << "0.2 wait-screen result 3\n"
                                    << "5.5 screenshot " << shot("result") << "\n"
                                    << "5.6 tap start\n"
                                    << "5.6 wait-screen menu 3\n"
                                    << "0.2 tap good\n"
                                    << "0.2 wait-screen good 3\n"
                                    << "5.5 screenshot " << shot("good") << "\n"
                                    << "5.6 tap back\n"
                                    << "5.6 wait-screen title 3\n"
                                    << "0.2 tap menu\n"
                                    << "0.2 wait-screen menu 3\n"
                                    << "0.2 tap bt_quit\n";
    const fs::path log = dir / "walk.log";
    Outcome r = runZelvaran(dir, runArgs(dir, dir / "walk.txt", log));
    ASSERT_EQ(r.exitCode, 0) << r.err << readFile(log);
    // The start-up reaches the title twice (the application object asks for it); then the walk.
    EXPECT_EQ(screenLines(readFile(log)),
              (std::vector<std::string>{"title", "title", "help", "title", "title", "menu", "rank", "menu",
                                        "result", "menu", "good", "title", "menu"}));
    EXPECT_NE(readFile(log).find("info Korean/"), std::string::npos); // the language switched

    expectProbes(shot("title"), {{136, 214, kTextOnDark, 6, true},      // the exit, top right, undimmed
                                 {-90, 62, kTeal, 8, true},             // the start entry's icon
                                 {-130, -200, kTeal, 8, true}});        // the language button's globe
    expectProbes(shot("help"), {{-136, 214, kTextOnDark, 6, true},      // its exit, top left
                                {0, 206, kCoral, 6, true},              // the heading
                                {-60, -160, kTeal, 20, false}});        // no start button
    expectProbes(shot("selector"), {{136, 214, kTextOnDark, 20, false}, // under the selector's backdrop
                                    {-90, 62, kTeal, 20, false},
                                    {-60, 56, kRowFace, 6, true}, // three rows, the first at the top
                                    {-60, 0, kRowFace, 6, true},
                                    {-60, -56, kRowFace, 6, true},
                                    {95, 79, kTextOnDark, 6, true}}); // its exit
    expectProbes(shot("korean"), {{136, 214, kTextOnDark, 6, true}, {-90, 62, kTeal, 8, true}});
    expectProbes(shot("menu"), {{136, 214, kTextOnDark, 6, true}, // its exit
                                {-80, 144, kTeal, 20, true},      // the game button
                                {0, 32, kCoral, 20, true}});      // the quit button
    expectProbes(shot("rank"), {{-136, 214, kTextOnDark, 6, true},
                                {-60, -160, kTeal, 20, true}, // its start button
                                {0, 0, kGold, 20, false}});
    expectProbes(shot("result"), {{-136, 214, kTextOnDark, 6, true},
                                  {-60, -160, kTeal, 20, true},
                                  {0, 0, kGold, 20, true}});        // the score plate's edge
    expectProbes(shot("good"), {{0, 206, kCoral, 6, true},          // the heading
                                {0, -140, kTeal, 20, true},         // the prompt, shown after 1 s
                                {136, 214, kTextOnDark, 20, false}, // no exit
                                {-136, 214, kTextOnDark, 20, false}});
    // The menu captions changed with the language; the logo did not.
    EXPECT_GT(differing(shot("title"), shot("korean"), -60, 40, 80, 72), 100);
    EXPECT_EQ(differing(shot("title"), shot("korean"), -140, 110, 140, 170), 0);

    // A second start on the same data folder comes back in Korean, whatever the desktop's language.
    std::ofstream(dir / "again.txt") << "0 wait-screen title 10\n5.5 screenshot " << shot("again")
                                     << "\n5.6 quit\n";
    Outcome again = runZelvaran(dir, runArgs(dir, dir / "again.txt", dir / "again.log"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_LT(differing(shot("korean"), shot("again"), -60, 40, 80, 72), 10);
    EXPECT_GT(differing(shot("title"), shot("again"), -60, 40, 80, 72), 100);
}

} // namespace
