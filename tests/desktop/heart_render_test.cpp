// The screen "heart" as the real binary draws it: the calm heart squeezed wide at the beat and at rest
// later, in offscreen screenshots taken at those two moments, probed where the document puts it.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

using engine::Vec2;
using engine::testkit::TempDir;
using zel::test::readFile;

const std::filesystem::path kScreen = std::filesystem::path(ZEL_SOURCE_ASSETS_DIR) / "screens/heart.json";

// The position of the layer's child `name` in the document.
std::optional<Vec2> placeOf(const std::string& name) {
    const nlohmann::json document = nlohmann::json::parse(readFile(kScreen));
    for (const auto& layer : document["objects"])
        for (const auto& child : layer.value("children", nlohmann::json::array()))
            if (child["name"] == name)
                return Vec2(child["transform"]["position"][0], child["transform"]["position"][1]);
    return std::nullopt;
}

// The start-up's frames on the title beyond the first before --screen loads (the application object the
// first title makes loads the title once more).
constexpr int kTitleFrames = 1;

// The screen after `frames` frames of 0.05 s in a 640 x 960 window (2 pixels a design unit), with the
// log checked for problems.
std::optional<engine::Image> shoot(const TempDir& dir, int frames) {
    const std::filesystem::path png = dir / ("heart-" + std::to_string(frames) + ".png");
    const std::filesystem::path log = dir / ("heart-" + std::to_string(frames) + ".log");
    const zel::test::Outcome r =
        zel::test::runZelvaran(dir, {"--data-dir", (dir / "data").string(), "--screen", "heart", "--frames",
                                     std::to_string(frames + kTitleFrames), "--fixed-dt", "0.05", "--size",
                                     "640x960", "--screenshot", png.string(), "--log", log.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readFile(log);
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
    return engine::readPng(png);
}

constexpr float kUnit = 2; // pixels per design unit at 640 x 960

bool heartRed(engine::Color32 c) {
    return c.r > 150 && c.g < 130 && c.b < 130;
}

engine::Color32 at(const engine::Image& image, Vec2 design) {
    const int x = std::clamp(int(float(image.width) / 2 + design.x * kUnit), 0, image.width - 1);
    const int y = std::clamp(int(float(image.height) / 2 - design.y * kUnit), 0, image.height - 1);
    return image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
}

// The width in design units of the red run across the row through `centre`, within 60 units either side.
float redWidth(const engine::Image& image, Vec2 centre) {
    float left = 0, right = 0;
    bool any = false;
    for (float x = -60; x <= 60; x += 0.5f) {
        if (!heartRed(at(image, centre + Vec2(x, 0))))
            continue;
        left = any ? std::min(left, x) : x;
        right = any ? std::max(right, x) : x;
        any = true;
    }
    return any ? right - left : 0;
}

TEST(HeartScreen, TheCalmHeartSwellsAtTheBeatAndRestsBetween) {
    const std::optional<Vec2> calm = placeOf("CalmHeart");
    ASSERT_TRUE(calm);
    TempDir dir;
    const std::optional<engine::Image> beat = shoot(dir, 2);  // 0.1 s: just past the first squeeze's peak
    const std::optional<engine::Image> rest = shoot(dir, 12); // 0.6 s: back to its size until the next beat
    ASSERT_TRUE(beat && rest);

    // Across the lobes, where the body is widest: 64 design units of art, 54 of it the heart's fill.
    const Vec2 lobes = *calm + Vec2(0, 9);
    const float atRest = redWidth(*rest, lobes);
    const float atBeat = redWidth(*beat, lobes);
    EXPECT_GT(atRest, 48);
    EXPECT_LT(atRest, 60);
    EXPECT_GT(atBeat / atRest, 1.06f) << atBeat << " vs " << atRest;

    // The vessels show above the body's top.
    int vessels = 0;
    for (float y = 26; y <= 32; y += 1)
        for (float x = -12; x <= 14; x += 1)
            vessels += heartRed(at(*rest, *calm + Vec2(x, y)));
    EXPECT_GT(vessels, 20);
    // Above them, the night sky.
    EXPECT_FALSE(heartRed(at(*rest, *calm + Vec2(0, 44))));
}

} // namespace
