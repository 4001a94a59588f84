// The real program on the states showcase, offscreen: the debug overlay draws only when asked for (this
// is a release build), over the screen, through the GUI pass.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// The overlay's counter is gold (#FFE066) at the top left; nothing else of the screen is there.
int goldPixelsTopLeft(const engine::Image& image) {
    int gold = 0;
    for (int y = 0; y < 30 && y < image.height; ++y)
        for (int x = 0; x < 120 && x < image.width; ++x) {
            const engine::Color32 c = image.pixels[std::size_t(y * image.width + x)];
            if (c.r > 200 && c.g > 170 && c.b < 160)
                ++gold;
        }
    return gold;
}

std::optional<engine::Image> run(const engine::testkit::TempDir& dir, bool overlay) {
    const std::filesystem::path png = dir / (overlay ? "on.png" : "off.png");
    std::vector<std::string> args{"--data-dir",   (dir / "data").string(),
                                  "--screen",     "states",
                                  "--frames",     "40",
                                  "--fixed-dt",   "0.02",
                                  "--size",       "360x640",
                                  "--screenshot", png.string()};
    if (overlay)
        args.push_back("--debug-overlay");
    const zel::test::Outcome r = zel::test::runZelvaran(dir, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return engine::readPng(png);
}

TEST(StatesProgram, TheDebugOverlayDrawsOnlyWhenAskedFor) {
#ifndef NDEBUG
    GTEST_SKIP() << "debug builds always show the overlay";
#endif
    engine::testkit::TempDir dir;
    const std::optional<engine::Image> off = run(dir, false);
    const std::optional<engine::Image> on = run(dir, true);
    ASSERT_TRUE(off && on);
    EXPECT_EQ(goldPixelsTopLeft(*off), 0);
    EXPECT_GT(goldPixelsTopLeft(*on), 20) << "the frame-rate counter";
}

} // namespace
