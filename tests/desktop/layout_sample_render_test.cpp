// The screen "layout-sample" as the real binary draws it, in a tall and a wide window: the settings page
// fills the view, its bordered box follows its percentage width within its limits and stays centred, the
// buttons sit in one centred row, and the paragraphs re-wrap to the window.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::testkit::TempDir;
using zel::test::readFile;

// The page's document values this test checks against (assets/layout/settings.json, common.json).
constexpr float kDesignW = 640, kDesignH = 960; // the camera's design size
constexpr int kPagePadding = 28;                // left and right
constexpr float kBoxPercent = 80;
constexpr int kBoxMin = 280, kBoxMax = 520, kBoxExtras = 2 * 16 + 2 * 3;

struct Shot {
    engine::Image image;
    float unit = 0;     // window pixels per world unit
    float visibleW = 0; // world units across the view
};

std::optional<Shot> shoot(const TempDir& dir, int w, int h) {
    const std::string stem = "layout-" + std::to_string(w) + "x" + std::to_string(h);
    const std::filesystem::path png = dir / (stem + ".png"), log = dir / (stem + ".log");
    const zel::test::Outcome r = zel::test::runZelvaran(
        dir, {"--data-dir", (dir / "data").string(), "--screen", "layout-sample", "--frames", "20",
              "--fixed-dt", "0.05", "--size", std::to_string(w) + "x" + std::to_string(h), "--screenshot",
              png.string(), "--log", log.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readFile(log);
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
    std::optional<engine::Image> image = engine::readPng(png);
    if (!image)
        return std::nullopt;
    // The design camera shows the whole design: the narrower side of the window decides the scale.
    const float aspect = float(w) / float(h);
    const float unit = aspect < kDesignW / kDesignH ? float(w) / kDesignW : float(h) / kDesignH;
    return Shot{std::move(*image), unit, float(w) / unit};
}

bool near(engine::Color32 c, int r, int g, int b) {
    return std::abs(c.r - r) < 24 && std::abs(c.g - g) < 24 && std::abs(c.b - b) < 24;
}
bool coral(engine::Color32 c) {
    return near(c, 0xF2, 0x5F, 0x5C);
}
bool teal(engine::Color32 c) {
    return near(c, 0x4F, 0xD1, 0xC5);
}

engine::Color32 pixel(const engine::Image& im, int x, int y) {
    return im.pixels[std::size_t(y) * std::size_t(im.width) + std::size_t(x)];
}

// The widest horizontal extent [left, right] of pixels passing `test` over all rows.
template <class Test> std::pair<int, int> widestRun(const engine::Image& im, Test test) {
    std::pair<int, int> best{0, -1};
    for (int y = 0; y < im.height; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < im.width; ++x)
            if (test(pixel(im, x, y))) {
                left = left < 0 ? x : left;
                right = x;
            }
        if (left >= 0 && right - left > best.second - best.first)
            best = {left, right};
    }
    return best;
}

// How many separate runs of teal the row with the most teal holds.
int tealRuns(const engine::Image& im) {
    int best = 0, bestCount = 0;
    for (int y = 0; y < im.height; ++y) {
        int runs = 0, count = 0;
        bool in = false;
        for (int x = 0; x < im.width; ++x) {
            const bool t = teal(pixel(im, x, y));
            count += t;
            runs += t && !in;
            in = t;
        }
        if (count > bestCount) {
            bestCount = count;
            best = runs;
        }
    }
    return best;
}

TEST(LayoutSample, TheBoxFollowsItsPercentageWithinItsLimitsAtEveryWindowSize) {
    TempDir dir("layout-sample");
    struct Case {
        int w, h;
        bool limited; // the maximum width decides
    };
    for (const Case c : {Case{360, 640, false}, Case{640, 400, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::optional<Shot> shot = shoot(dir, c.w, c.h);
        ASSERT_TRUE(shot);
        const int content = int(shot->visibleW) - 2 * kPagePadding;
        const int percent = int(std::floor(kBoxPercent / 100 * float(content)));
        const int boxW = std::clamp(percent, kBoxMin, kBoxMax);
        EXPECT_EQ(boxW == kBoxMax, c.limited);
        const auto [left, right] = widestRun(shot->image, coral);
        ASSERT_GE(right, left) << "no coral border drawn";
        EXPECT_NEAR(float(right - left + 1), float(boxW + kBoxExtras) * shot->unit, 4);
        EXPECT_NEAR(float(left + right) / 2, float(c.w) / 2, 3) << "auto margins centre the box";
        EXPECT_EQ(tealRuns(shot->image), 3) << "the three buttons in one row";
    }
}

} // namespace
