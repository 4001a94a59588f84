// The gallery screen as the real binary draws it: offscreen screenshots probed where the document puts
// things (positions are read from assets/screens/gallery.json, so the test follows the layout).
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Color32;
using engine::Vec2;
using engine::testkit::TempDir;
using zel::test::Outcome;
using zel::test::readFile;
using zel::test::runZelvaran;

const std::filesystem::path kGallery = std::filesystem::path(ZEL_SOURCE_ASSETS_DIR) / "screens/gallery.json";

// The document's object at a path ("Layer/Panel/English"), with its world position (no object of the
// gallery is rotated or scaled).
struct Placed {
    const nlohmann::json* object = nullptr;
    Vec2 position{0, 0};
};

Placed find(const nlohmann::json& document, const std::string& path) {
    Placed out;
    const nlohmann::json* list = &document["objects"];
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& o) { return o["name"] == name; });
        if (it == list->end())
            return {};
        out.object = &*it;
        if (it->contains("transform") && (*it)["transform"].contains("position"))
            out.position += Vec2((*it)["transform"]["position"][0], (*it)["transform"]["position"][1]);
        if (it->contains("children"))
            list = &(*it)["children"];
    }
    return out;
}

// A component field of the object's first component of `type`, as [x, y].
Vec2 vec2Field(const Placed& p, const std::string& type, const std::string& field) {
    for (const auto& c : (*p.object)["components"])
        if (c["type"] == type)
            return {c[field][0], c[field][1]};
    ADD_FAILURE() << "no " << type << "." << field;
    return {0, 0};
}

// A screenshot with the gallery's design-to-pixel mapping: the camera shows at least 320 x 480 units,
// centred.
struct Shot {
    engine::Image image;
    float unit = 1; // pixels per design unit

    explicit Shot(engine::Image i) : image(std::move(i)) {
        unit = std::min(float(image.width) / 320.0f, float(image.height) / 480.0f);
    }
    Color32 at(Vec2 design) const {
        const int x = int(std::floor(float(image.width) / 2 + design.x * unit));
        const int y = int(std::floor(float(image.height) / 2 - design.y * unit));
        return image.pixels[std::size_t(std::clamp(y, 0, image.height - 1)) * std::size_t(image.width) +
                            std::size_t(std::clamp(x, 0, image.width - 1))];
    }
};

int distance(Color32 a, Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

bool gold(Color32 c) {
    return c.r > 190 && c.g > 120 && c.b < 140;
}

constexpr Color32 kBarColour{0x4F, 0xD1, 0xC5, 255}; // the bars' tint in the document
constexpr Color32 kSky{0x0E, 0x13, 0x30, 255};       // the camera's clear colour and the sky's top

// The gallery run for `frames` frames of 0.05 s at `size`; its measured widths from the log.
struct GalleryRun {
    std::optional<Shot> shot;
    std::map<std::string, float> widths;
};

GalleryRun runGallery(const TempDir& dir, const std::string& size, int frames) {
    const std::filesystem::path png = dir / ("gallery-" + std::to_string(frames) + ".png");
    const std::filesystem::path log = dir / ("gallery-" + std::to_string(frames) + ".log");
    // Without ads: the banner would draw across the bottom, outside the design's area.
    Outcome r = runZelvaran(dir, {"--data-dir", (dir / "data").string(), "--screen", "gallery", "--frames",
                                  std::to_string(frames), "--fixed-dt", "0.05", "--size", size, "--no-ads",
                                  "--screenshot", png.string(), "--log", log.string()});
    GalleryRun run;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readFile(log);
    EXPECT_EQ(text.find("error"), std::string::npos) << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("gallery: width ");
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + 15));
        std::string name;
        float width = 0;
        fields >> name >> width;
        run.widths[name] = width;
    }
    if (std::optional<engine::Image> image = engine::readPng(png))
        run.shot.emplace(std::move(*image));
    return run;
}

struct Gallery : ::testing::Test {
    static void SetUpTestSuite() { document = nlohmann::json::parse(readFile(kGallery)); }
    static inline nlohmann::json document;
};

TEST_F(Gallery, DrawsTheDocumentAtTheDesignScaleOfAnyWindow) {
    for (const char* size : {"640x960", "960x960", "480x960"}) {
        SCOPED_TRACE(size);
        TempDir dir;
        GalleryRun run = runGallery(dir, size, 20);
        ASSERT_TRUE(run.shot);
        const Shot& shot = *run.shot;

        // The sky: the clear colour beside a wide window's design, the background's top colour above.
        EXPECT_LE(distance(shot.at({-150, 236}), kSky), 12);
        if (shot.image.width > shot.image.height) {
            EXPECT_EQ(shot.at({-200, 0}), kSky) << "beside the design, the camera's clear colour";
        }

        // The first menu plate's teal play icon sits at the plate's left end.
        const Placed plate = find(document, "Layer/Plate1");
        ASSERT_TRUE(plate.object);
        const Vec2 plateSize = vec2Field(plate, "Sprite", "size");
        const Vec2 icon = plate.position + Vec2(-plateSize.x / 2 + 15, 0);
        int teal = 0;
        for (float y = -6; y < 6; y += 1)
            for (float x = -6; x < 6; x += 1)
                teal += distance(shot.at(icon + Vec2(x, y)), kBarColour) <= 40;
        EXPECT_GT(teal, 144 / 4);

        // Each bar under a text is as long as the text's measured width.
        ASSERT_EQ(run.widths.size(), 3u);
        for (const char* text : {"English", "Korean", "Japanese"}) {
            SCOPED_TRACE(text);
            ASSERT_TRUE(run.widths.count(text));
            const float width = run.widths[text];
            EXPECT_GT(width, 20);
            const Placed bar = find(document, std::string("Layer/Panel/") + text + "Bar");
            ASSERT_TRUE(bar.object);
            // The bar hangs from its position (anchor TopLeft) and is 2 units thick: its middle row.
            const Vec2 left = bar.position + Vec2(0, -1);
            int first = -1, last = -1;
            for (float x = -20; x < width + 20; x += 0.25f)
                if (distance(shot.at(left + Vec2(x, 0)), kBarColour) <= 24) {
                    if (first < 0)
                        first = int(std::lround(x * 4));
                    last = int(std::lround(x * 4));
                }
            ASSERT_GE(first, 0) << "no bar drawn";
            EXPECT_NEAR(first / 4.0f, 0.0f, 1.0f);
            EXPECT_NEAR((last - first) / 4.0f, width, 1.5f);
            // And the measurement is what the text covers: its light glyph pixels span the width (the first
            // glyph may start a bearing to the right of the text's origin).
            const Placed label = find(document, std::string("Layer/Panel/") + text);
            float from = 1e9f, to = -1e9f;
            for (float y = -9; y <= 9; y += 0.5f)
                for (float x = -10; x < width + 12; x += 0.25f) {
                    const Color32 c = shot.at(label.position + Vec2(x, y));
                    if (c.r > 170 && c.g > 170 && c.b > 160) {
                        from = std::min(from, x);
                        to = std::max(to, x);
                    }
                }
            ASSERT_LT(from, to) << "no text drawn";
            EXPECT_NEAR(to - from, width, 2.0f);
        }

        // The clipping plane cuts the logo under it: gold inside, none in the ring just outside the clip
        // (where the unclipped logo's letters would be), inside the dark window behind it.
        const Placed clip = find(document, "Layer/Clip");
        ASSERT_TRUE(clip.object);
        const Vec2 half = vec2Field(clip, "ClippingPlane", "size") / 2.0f;
        int inside = 0, outside = 0;
        for (float y = -half.y - 4; y <= half.y + 4; y += 0.5f)
            for (float x = -half.x - 4; x <= half.x + 4; x += 0.5f) {
                const bool in = std::abs(x) < half.x - 1 && std::abs(y) < half.y - 1;
                const bool ring = std::abs(x) > half.x + 1 || std::abs(y) > half.y + 1;
                const bool isGold = gold(shot.at(clip.position + Vec2(x, y)));
                inside += in && isGold;
                outside += ring && isGold;
            }
        EXPECT_GT(inside, 200);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Gallery, TheSkeletonAnimatesWhileTheRestStandsStill) {
    TempDir dir;
    GalleryRun early = runGallery(dir, "640x960", 4);  // 0.2 s in: the clip's second frame
    GalleryRun later = runGallery(dir, "640x960", 12); // 0.6 s in: its fourth
    ASSERT_TRUE(early.shot && later.shot);
    auto differing = [&](const std::string& path, const std::string& type) {
        const Placed p = find(document, path);
        EXPECT_TRUE(p.object) << path;
        if (!p.object)
            return 0;
        const Vec2 half = vec2Field(p, type, "size") / 2.0f;
        int count = 0;
        for (float y = -half.y; y < half.y; y += 1)
            for (float x = -half.x; x < half.x; x += 1)
                count += early.shot->at(p.position + Vec2(x, y)) != later.shot->at(p.position + Vec2(x, y));
        return count;
    };
    EXPECT_GT(differing("Layer/Skeleton", "Sprite"), 50);
    EXPECT_EQ(differing("Layer/Logo", "Sprite"), 0);
    EXPECT_EQ(differing("Layer/Panel", "BorderedSprite"), 0);
}

// --watch reads the documents where they are authored, unless an assets folder is named.
TEST(GalleryWatch, WatchingReadsTheSourceDocuments) {
    struct Case {
        std::vector<std::string> args;
        bool fromSource;
    };
    const Case cases[] = {
        {{"--watch"}, true}, {{"--watch", "--assets-dir", ZEL_ASSETS_DIR}, false}, {{}, false}};
    const std::string watching = std::string("watching the documents in ") + ZEL_SOURCE_ASSETS_DIR;
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args{
            "--data-dir", (dir / "data").string(),   "--screen", "gallery", "--frames", "3",
            "--log",      (dir / "run.log").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.empty() ? "plain" : c.args.size() == 1 ? "--watch" : "--watch --assets-dir");
        Outcome r = runZelvaran(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(readFile(dir / "run.log").find(watching) != std::string::npos, c.fromSource);
    }
}

} // namespace
