// The popup showcase as the real binary draws it offscreen at 320 × 480: the notice over its backdrop with
// a readable text, closed by its exit; the selector with three captioned rows, answering a tap; the login
// notice. Probed at the design's places (one design unit is one pixel at this size).
#include "support/DesignShot.h"
#include "support/ShowcaseRun.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using engine::Color32;
using engine::Vec2;

using Shot = zel::test::DesignShot;

bool light(Color32 c) {
    return c.r > 200 && c.g > 200 && c.b > 190;
}
bool panelBlue(Color32 c) {
    return c.r < 60 && c.g < 70 && c.b > 55 && c.b < 120;
}
bool coral(Color32 c) {
    return c.r > 180 && c.g < 130 && c.b < 130;
}
// The selector row's face: a muted blue.
bool rowBlue(Color32 c) {
    return c.b > c.r + 40 && c.b > 120;
}

class ShowcaseRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run.run("popups", [](const zel::test::ShowcaseRun& r) {
            std::ostringstream s;
            s << "0.8 screenshot " << r.file("notice.png").string() << "\n"
              << "1.0 touch 300 340\n" // the notice's exit
              << "2.0 screenshot " << r.file("closed.png").string() << "\n"
              << "2.2 touch 160 240\n" // the "Selector" button
              << "3.2 screenshot " << r.file("selector.png").string() << "\n"
              << "3.4 touch 160 240\n" // its middle row, "Korean"
              << "4.6 touch 160 180\n" // the "Login" button
              << "6.0 screenshot " << r.file("login.png").string() << "\n"
              << "6.1 quit\n";
            return s.str();
        });
        exitCode = run.exitCode;
        logText = run.logText;
    }
    static void TearDownTestSuite() { run.reset(); }

    static Shot shot(const char* name) { return run.shot(name); }

    static inline zel::test::ShowcaseRun run;
    static inline int exitCode = -1;
    static inline std::string logText;
};

TEST_F(ShowcaseRender, RunsCleanly) {
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(logText.find("error"), std::string::npos) << logText;
    EXPECT_EQ(logText.find("warning"), std::string::npos) << logText;
    EXPECT_NE(logText.find("popups: selected 1"), std::string::npos) << "the middle row is Korean, 1";
}

TEST_F(ShowcaseRender, TheNoticeShowsItsPanelAndTextOverADarkBackdrop) {
    const Shot notice = shot("notice.png"), closed = shot("closed.png");
    ASSERT_EQ(notice.image.width, 320);
    // The heading ribbon behind the backdrop is dimmed, and bright again once the notice is closed.
    EXPECT_FALSE(coral(notice.at({-60, 182})));
    EXPECT_TRUE(coral(closed.at({-60, 182})));
    // The panel's lower part is its plain fill; the text's glyphs fill the top.
    EXPECT_GT(notice.count({-100, -90}, {100, -60}, panelBlue), 5000);
    EXPECT_GT(notice.count({-125, 20}, {125, 95}, light), 400) << "readable text";
    const int text = notice.count({-125, 20}, {125, 95}, light);
    EXPECT_LT(closed.count({-125, 20}, {125, 95}, light), text / 4) << "the text went with it";
    // The close button at the corner.
    EXPECT_TRUE(coral(notice.at({140 - 10, 100})));
    EXPECT_FALSE(coral(closed.at({140 - 10, 100})));
}

TEST_F(ShowcaseRender, TheSelectorShowsThreeCaptionedRows) {
    const Shot selector = shot("selector.png");
    for (float y : {56.0f, 0.0f, -56.0f}) {
        SCOPED_TRACE(y);
        EXPECT_GT(selector.count({-80, y - 8}, {-50, y + 8}, rowBlue), 300) << "the row's face";
        EXPECT_GT(selector.count({-40, y - 8}, {40, y + 8}, light), 40) << "its caption";
    }
}

TEST_F(ShowcaseRender, TheLoginNoticeShowsItsHeadingAndText) {
    const Shot login = shot("login.png");
    EXPECT_GT(login.count({-60, 60}, {-30, 70}, coral), 150) << "the heading ribbon";
    EXPECT_GT(login.count({-125, -10}, {125, 22}, light), 200) << "the notice's text";
}

} // namespace
