// The UI showcase as the real binary draws it offscreen at 320 × 480, driven by a mouse script: a button's
// press effect, the panel fading out, the toggle, the radio group, the progress bar set by a drag, a row of
// the 200-row list handing a drag to the list, the list springing back from beyond its top and flinging
// with momentum. Probed at the design's places (one design unit is one pixel at this size).
#include "support/DesignShot.h"
#include "support/ShowcaseRun.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

namespace {

using engine::Color32;
using engine::Vec2;

using Shot = zel::test::DesignShot;

bool light(Color32 c) {
    return c.r > 200 && c.g > 200 && c.b > 180;
}
bool teal(Color32 c) {
    return c.g > 150 && c.b > 140 && c.r < 140;
}
bool gold(Color32 c) {
    return c.r > 220 && c.g > 150 && c.b < 140;
}

// Screen pixels (origin bottom left) of a design point.
std::string px(Vec2 design) {
    return std::to_string(int(design.x + 160)) + " " + std::to_string(int(design.y + 240));
}

class UiShowcaseRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { run.run("ui-showcase", script); }
    static void TearDownTestSuite() { run.reset(); }

    static std::string script(const zel::test::ShowcaseRun& r) {
        const auto shotAt = [&r](const char* name) { return r.file(name).string(); };
        std::ostringstream s;
        s << "0.5 screenshot " << shotAt("start.png") << "\n"
          << "0.6 down " << px({-78, 162}) << "\n" // "Press me"
          << "0.9 screenshot " << shotAt("pressed.png") << "\n"
          << "1.0 up " << px({-78, 162}) << "\n"
          << "1.2 touch " << px({78, 162}) << "\n" // "Fade panel"
          << "2.0 screenshot " << shotAt("faded.png") << "\n"
          << "2.1 touch " << px({-136, 116}) << "\n" // the toggle
          << "2.3 touch " << px({56, 116}) << "\n"   // radio B
          << "2.5 down " << px({-100, 72}) << "\n"   // the progress bar, dragged to 0.75
          << "2.55 down " << px({-40, 72}) << "\n"
          << "2.6 down " << px({60, 72}) << "\n"
          << "2.65 up " << px({60, 72}) << "\n"
          << "2.8 screenshot " << shotAt("set.png") << "\n";
        // Pull the list down from its top row: 40 px on the row hands it over, the rest pulls beyond.
        float y = -40;
        s << "3.0 down " << px({-60, y}) << "\n";
        double t = 3.0;
        for (int i = 0; i < 8; ++i) {
            y -= 10;
            t += 0.05;
            s << t << " down " << px({-60, y}) << "\n";
        }
        s << t + 0.01 << " screenshot " << shotAt("pulled.png") << "\n"
          << t + 0.05 << " up " << px({-60, y}) << "\n";
        // A fling upwards, fast at the end.
        y = -182; // the middle of the fifth row
        t = 7.0;
        s << t << " down " << px({-60, y}) << "\n";
        for (int step : {10, 15, 20, 25, 35, 45}) {
            y += step;
            t += 0.05;
            s << t << " down " << px({-60, y}) << "\n";
        }
        s << t + 0.05 << " up " << px({-60, y}) << "\n"
          << "14.0 screenshot " << shotAt("flung.png") << "\n"
          << "14.1 quit\n";
        return s.str();
    }

    static Shot shot(const char* name) { return run.shot(name); }
    static bool logged(const std::string& line) {
        return run.logText.find("ui: " + line) != std::string::npos;
    }

    static inline zel::test::ShowcaseRun run;
    static inline const int& exitCode = run.exitCode;
    static inline const std::string& logText = run.logText;
};

TEST_F(UiShowcaseRender, RunsCleanlyAndLogsEachControl) {
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(logText.find("error"), std::string::npos) << logText;
    EXPECT_EQ(logText.find("warning"), std::string::npos) << logText;
    for (const char* line :
         {"click press", "click fade", "panel hidden", "sound off", "radio 1", "progress 0.75"})
        EXPECT_TRUE(logged(line)) << line << "\n" << logText;
}

TEST_F(UiShowcaseRender, ARowHandsTheDragToTheListWhichSpringsBack) {
    for (const char* row : {"ui: focus row 1", "ui: focus row 5"}) {
        SCOPED_TRACE(row);
        const std::size_t pressed = logText.find(row);
        ASSERT_NE(pressed, std::string::npos) << logText;
        EXPECT_NE(logText.find("ui: focus list", pressed), std::string::npos)
            << "the list takes the pointer after the row pressed";
    }
    EXPECT_EQ(logText.find("ui: click row"), std::string::npos) << "a drag is no click";
    // Of the 80 px pulled, the row keeps the first 40; then one 10 px step inside the bounds and three
    // beyond them at half speed: 25 beyond the top. At rest exactly on the edge again.
    const std::regex spring(R"(list rests at 0\.0 after (-[0-9.]+)…0\.0)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(logText, m, spring)) << logText;
    EXPECT_NEAR(std::atof(m[1].str().c_str()), -25, 0.5);
}

TEST_F(UiShowcaseRender, AFlingCarriesTheListOnWithMomentum) {
    const std::regex fling(R"(list rests at ([0-9.]+) after 0\.0…([0-9.]+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(logText, m, fling)) << logText;
    const double rest = std::atof(m[1].str().c_str());
    EXPECT_GT(rest, 150 + 100) << "well past the 150 px the pointer moved";
    const Shot start = shot("start.png"), flung = shot("flung.png");
    // The first row's caption sat at the list's top; other rows stand there now.
    EXPECT_NE(start.count({-130, -54}, {0, -22}, light), flung.count({-130, -54}, {0, -22}, light));
}

TEST_F(UiShowcaseRender, EffectsAndStatesShow) {
    const Shot start = shot("start.png"), pressed = shot("pressed.png"), faded = shot("faded.png"),
               set = shot("set.png"), pulled = shot("pulled.png");
    ASSERT_EQ(start.image.width, 320);
    // The press effect shrinks the button: fewer teal pixels over its plate.
    const int plate = start.count({-150, 142}, {-6, 182}, teal);
    EXPECT_GT(plate, 3000);
    EXPECT_LT(pressed.count({-150, 142}, {-6, 182}, teal), plate * 0.92);
    // The panel's caption goes with the fade.
    EXPECT_GT(start.count({-80, 14}, {80, 34}, light), 150);
    EXPECT_LT(faded.count({-80, 14}, {80, 34}, light), 10);
    // The toggle's gold check is gone once unchecked.
    EXPECT_GT(start.count({-146, 106}, {-126, 126}, gold), 40);
    EXPECT_LT(set.count({-146, 106}, {-126, 126}, gold), 5);
    // The radio group's dot moved from A to B.
    EXPECT_GT(start.count({0, 110}, {12, 122}, teal), 30);
    EXPECT_LT(set.count({0, 110}, {12, 122}, teal), 5);
    EXPECT_GT(set.count({50, 110}, {62, 122}, teal), 30);
    // The progress fill reaches three quarters of the 240 px track (x −120…60).
    EXPECT_TRUE(gold(set.at({50, 72})));
    EXPECT_FALSE(gold(start.at({50, 72})));
    EXPECT_FALSE(gold(set.at({70, 72})));
    // While pulled beyond its top, the list shows a gap above its first row.
    EXPECT_GT(start.count({-130, -36}, {120, -24}, light),
              pulled.count({-130, -36}, {120, -24}, light) + 500);
}

} // namespace
