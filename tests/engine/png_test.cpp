// Screenshots: rows read from GL bottom up land in the PNG top down, every channel intact.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Color32;

TEST(Png, FlipsBottomUpRowsIntoTheFile) {
    // Width and height differ, so swapping them would show. The last pixel pairs alpha 0 with a
    // non-zero colour, which catches a writer or reader that drops or scales the colour of
    // transparent pixels.
    const int w = 3, h = 2;
    // Bottom row first, as the renderer reads: red green blue, then translucent grey shades.
    const std::vector<Color32> bottomUp{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                        {10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 0}};
    engine::testkit::TempDir dir("zel-png");
    fs::path file = dir / "shot.png";
    std::string error;
    ASSERT_TRUE(engine::writePng(file, w, h, bottomUp, error)) << error;
    auto image = engine::readPng(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, w);
    EXPECT_EQ(image->height, h);
    // Row y of the image must equal source row h - 1 - y. With h = 2, image row 0 is compared with
    // source indices 3 to 5 and row 1 with indices 0 to 2.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(image->pixels[std::size_t(y * w + x)], bottomUp[std::size_t((h - 1 - y) * w + x)])
                << "x " << x << " y " << y;
    fs::remove_all(file.parent_path());
}

TEST(Png, RefusesAWrongPixelCountAndLeavesNoFile) {
    engine::testkit::TempDir dir("zel-png");
    fs::path file = dir / "bad.png";
    std::string error;
    const std::vector<Color32> five(5);
    // A 3 by 2 image needs six pixels and gets five.
    EXPECT_FALSE(engine::writePng(file, 3, 2, five, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(file));
    // The pixel count is right here, so the failure can only come from the folder that does not
    // exist.
    EXPECT_FALSE(engine::writePng(file.parent_path() / "missing-folder" / "x.png", 1, 1,
                                  std::vector<Color32>(1), error));
    fs::remove_all(file.parent_path());
}

TEST(Png, ReadingSomethingElseGivesNone) {
    engine::testkit::TempDir dir("zel-png");
    fs::path file = dir / "not.png";
    EXPECT_FALSE(engine::readPng(file)); // missing
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("plain text", f);
    std::fclose(f);
    // The file exists now, so this refusal depends on its content.
    EXPECT_FALSE(engine::readPng(file));
    fs::remove_all(file.parent_path());
}

} // namespace
