// The atlas builder: packing, SVG rendering, trimming, borders and dice, the written files loaded back
// through the framework's loader, its failures, the contact sheet, and the atlases the build packed.
#include "framework/render/AssetFile.h"
#include "framework/render/DiceEnumerator.h"
#include "framework/render/qzTextureUtility.h"
#include "framework/text/FontFiles.h"
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "tools/atlasbuilder/AtlasBuilder.h"
#include "tools/atlasbuilder/AtlasSettings.h"
#include "tools/atlasbuilder/ContactSheet.h"
#include "tools/atlasbuilder/FramePicture.h"
#include "tools/atlasbuilder/MaxRectsPacker.h"
#include "tools/atlasbuilder/SvgRaster.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tools {
namespace {

namespace fs = std::filesystem;
using engine::Color32;
using engine::testkit::TempDir;
using qz2D::qzTextureInfo;

// Root of the source art the fixture tests read, set by a build macro. Its subfolders "atlas" and
// "turned" are each built as an atlas, and single SVGs in them are rendered directly as the
// reference pictures.
const fs::path kFixtures = ZEL_ATLAS_FIXTURES_DIR;

// Strict comparisons on both axes make the rectangles half-open, so neighbours that share an edge
// do not overlap: with x = 0, width 32 against x = 32 the test is 32 < 32, which is false.
bool overlap(const PackRect& a, const PackRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Every rectangle lies inside the page and overlaps no other.
void expectDisjointInside(const std::vector<PackRect>& rects, int pageWidth, int pageHeight,
                          const std::string& what) {
    // Works on sizes as they lie on the page, so a turned rectangle must come with its sides
    // already swapped. The checks do not stop the test, so one run reports each rectangle that
    // leaves the page and each pair that collides.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const PackRect& r = rects[i];
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= pageWidth && r.y + r.height <= pageHeight)
            << what << ": rectangle " << i << " at " << r.x << "," << r.y << " leaves the page";
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(overlap(r, rects[j])) << what << ": rectangles " << i << " and " << j << " overlap";
    }
}

// The pixels as they show: the colour of a clear texel is only there for filtering, so it reads as none.
std::vector<Color32> visible(std::vector<Color32> pixels) {
    // Works on its own copy, taken by value, so the caller's pixels keep their colours. The
    // comparisons need this because the atlas gives clear texels a neighbour's colour while a
    // freshly rendered SVG does not.
    for (Color32& c : pixels)
        if (c.a == 0)
            c = {0, 0, 0, 0};
    return pixels;
}

std::string readBytes(const fs::path& file) {
    // Binary mode keeps line-ending translation from altering the bytes. A file that cannot be
    // opened reads as an empty string rather than failing, so callers that compare two files must
    // also check that the result is not empty.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---------------------------------------------------------------- packing

TEST(MaxRectsPackerTest, PlacesEveryRectangleApartInsideThePage) {
    // The first case leaves no slack: 4 × 32 × 32 = 4096 texels is the whole 64 × 64 page, so a
    // single wasted texel would fail it. The last one, 64 wide on a page 16 wide, can only lie as
    // a 16 × 64 block.
    struct Case {
        const char* what;
        int pageWidth, pageHeight;
        bool allowRotation;
        std::vector<MaxRectsPacker::Size> sizes;
    } cases[] = {
        {"four quarters fill the page exactly", 64, 64, false, {{32, 32}, {32, 32}, {32, 32}, {32, 32}}},
        {"mixed sizes", 128, 128, true, {{50, 20}, {20, 50}, {33, 33}, {7, 90}, {64, 10}, {10, 10}, {1, 1}}},
        {"many small ones", 64, 64, false, std::vector<MaxRectsPacker::Size>(60, {7, 5})},
        {"a strip that fits only turned", 16, 64, true, {{64, 16}}},
    };
    for (const Case& c : cases) {
        MaxRectsPacker packer(c.pageWidth, c.pageHeight, c.allowRotation);
        std::optional<std::vector<PackRect>> placed = packer.insertAll(c.sizes);
        // Fatal, because the lines below dereference the result and index it by the sizes.
        ASSERT_TRUE(placed) << c.what;
        ASSERT_EQ(placed->size(), c.sizes.size()) << c.what;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            const PackRect& r = (*placed)[i];
            // A placement's width and height are measured on the page, so a turned one is swapped
            // back before it is compared with the size asked for. The 64 × 16 strip comes back 16
            // wide and 64 high with rotated set, which gives w = 64 and h = 16 again. Placements
            // are matched to sizes by index, so the packer must return them in input order.
            const int w = r.rotated ? r.height : r.width, h = r.rotated ? r.width : r.height;
            EXPECT_EQ(w, c.sizes[i].width) << c.what << " #" << i;
            EXPECT_EQ(h, c.sizes[i].height) << c.what << " #" << i;
            // An implication: a turned placement is accepted only where the case allows turning,
            // and an unturned one is accepted in both.
            EXPECT_TRUE(!r.rotated || c.allowRotation) << c.what << " #" << i;
        }
        expectDisjointInside(*placed, c.pageWidth, c.pageHeight, c.what);
    }
}

TEST(MaxRectsPackerTest, RefusesWhatDoesNotFitAndKeepsThePage) {
    MaxRectsPacker packer(32, 32, false);
    // Takes the full width and 20 of the 32 rows, leaving one free strip of 32 × 12 above it.
    ASSERT_TRUE(packer.insert(32, 20));
    // One row too high for the strip. The refusal sits between two successful inserts on purpose
    // of order: the 32 × 12 block that follows needs the entire strip, so it fits only if the
    // refused insert used up nothing.
    EXPECT_FALSE(packer.insert(20, 13)) << "12 rows are left";
    std::optional<PackRect> rest = packer.insert(32, 12);
    ASSERT_TRUE(rest);
    EXPECT_EQ(*rest, (PackRect{0, 20, 32, 12, false}));
    // Turned to 16 × 64 this block would fill the page exactly, so only the rotation flag can be
    // the cause of the refusal.
    EXPECT_FALSE(MaxRectsPacker(16, 64, false).insert(64, 16)) << "no turning when rotation is off";
}

TEST(MaxRectsPackerTest, BestShortSideFitTakesTheSnuggestSpace) {
    // After a 40 × 30 block the page leaves a 24-wide column on the right and a 34-high band on top; a
    // 20 × 30 block fits the column with 4 texels to spare, closer than anywhere in the band.
    MaxRectsPacker packer(64, 64, false);
    // The free space is now a column of 24 × 64 at x = 40 and a band of 64 × 34 at y = 30, which
    // share the top-right corner.
    ASSERT_TRUE(packer.insert(40, 30));
    std::optional<PackRect> r = packer.insert(20, 30);
    ASSERT_TRUE(r);
    // In the column the block leaves 4 texels across and 34 up; in the band it leaves 44 across
    // and 4 up. The shorter remainder is 4 in both, so the expected place is the one whose longer
    // remainder, 34, is the smaller.
    EXPECT_EQ(*r, (PackRect{40, 0, 20, 30, false}));
}

TEST(PackPageTest, PicksTheSmallestPageOrSaysWhatIsTooLarge) {
    // The last field selects the branch: a null pointer means the set must pack into width ×
    // height, while a text is the exact error and leaves the two sizes unused. The pages expected
    // are powers of two, either square or twice as wide as high, which is why an unturned 10 × 17
    // picture takes 32 × 32 and not 16 × 32. In the failing sets, 2049 is one texel too wide, and
    // two 1500 squares need 3000 texels in one direction.
    struct Case {
        const char* what;
        std::vector<PageItem> items;
        bool allowRotation;
        int width, height;    // the page expected, when packed
        const char* expected; // in the error, when not
    } cases[] = {
        {"one small picture", {{10, 10, "a"}}, true, 16, 16, nullptr},
        {"a wide picture takes a wide page", {{17, 10, "a"}}, false, 32, 16, nullptr},
        {"a tall picture turns into a wide page", {{10, 17, "a"}}, true, 32, 16, nullptr},
        {"a tall picture unturned needs a square page", {{10, 17, "a"}}, false, 32, 32, nullptr},
        {"two halves of a page", {{64, 128, "a"}, {64, 128, "b"}}, false, 128, 128, nullptr},
        {"the largest page exactly", {{2048, 2048, "a"}}, false, 2048, 2048, nullptr},
        {"a picture wider than the page",
         {{10, 10, "small.svg"}, {2049, 8, "huge.svg"}, {3000, 3000, "later.svg"}},
         true,
         0,
         0,
         "huge.svg: 2049 x 8 texels is larger than the 2048 x 2048 page"},
        {"pictures that fit alone but not together",
         {{1500, 1500, "a"}, {1500, 1500, "b"}},
         true,
         0,
         0,
         "the set: the 2 pictures do not fit one 2048 x 2048 page"},
    };
    for (const Case& c : cases) {
        std::string error;
        // 2048 is the largest side a page may have. The name passed here opens the error when the
        // set as a whole fails, while a single oversized picture is reported under its own name,
        // and the first such picture in the list is the one named.
        std::optional<PackedPage> page = packPage(c.items, 2048, c.allowRotation, "the set", error);
        if (!c.expected) {
            // Fatal because the page is dereferenced below; the error text is printed so a failed
            // pack explains itself.
            ASSERT_TRUE(page) << c.what << ": " << error;
            EXPECT_EQ(page->width, c.width) << c.what;
            EXPECT_EQ(page->height, c.height) << c.what;
            EXPECT_EQ(page->placements.size(), c.items.size()) << c.what;
            expectDisjointInside(page->placements, page->width, page->height, c.what);
        } else {
            EXPECT_FALSE(page) << c.what;
            EXPECT_EQ(error, c.expected) << c.what;
        }
    }
}

// ---------------------------------------------------------------- rendering and settings

TEST(SvgRasterTest, RendersAtTwiceTheSizeWithStraightAlpha) {
    std::string error;
    std::unique_ptr<engine::Texture2D> red = rasteriseSvg(kFixtures / "atlas" / "red.svg", {}, error);
    ASSERT_TRUE(red) << error;
    // With default options the 10 × 6 design pixels of red.svg become 20 × 12 texels.
    EXPECT_EQ(red->width(), 20);
    EXPECT_EQ(red->height(), 12);
    // Opposite corners are sampled, so the fill is shown to reach the image's edges at full
    // opacity with no softened border.
    EXPECT_EQ(red->pixel(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(red->pixel(19, 11), (Color32{255, 0, 0, 255}));

    // Half-transparent red stays red: premultiplied, it would read (128, 0, 0, 128).
    std::unique_ptr<engine::Texture2D> half =
        rasteriseSvg(kFixtures / "atlas" / "half.svg", {3, 8192}, error);
    ASSERT_TRUE(half) << error;
    EXPECT_EQ(half->width(), 12);
    const Color32 c = half->pixel(5, 5);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    // Half of 255 is 127.5, so the renderer may round either way; the tolerance accepts 127 to
    // 129.
    EXPECT_NEAR(c.a, 128, 1);

    // The image's bottom row is the SVG's last: tall.svg is blue on top, yellow below.
    std::unique_ptr<engine::Texture2D> tall = rasteriseSvg(kFixtures / "turned" / "tall.svg", {}, error);
    ASSERT_TRUE(tall) << error;
    // Row 0 is the bottom of the picture and row 59 the top, so a raster that was not flipped
    // would swap the two colours.
    EXPECT_EQ(tall->pixel(0, 0), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(tall->pixel(0, 59), (Color32{0, 0, 255, 255}));
}

TEST(AtlasSettingsTest, ReadsBordersAndDiceWithTheirDefaults) {
    std::string error;
    std::optional<AtlasSettings> s = parseAtlasSettings(
        R"({"dice": true, "frames": {"panel": {"border": [1, 2, 3, 4]}, "logo": {"dice": false}}})",
        "atlas.json", error);
    ASSERT_TRUE(s) << error;
    // Border entries 0 and 2 are the horizontal sides and entries 1 and 3 the vertical ones, in
    // design pixels as written; nothing is scaled or trimmed at this stage.
    EXPECT_EQ(s->frame("panel").border, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(s->diced("panel")) << "the atlas's default";
    EXPECT_FALSE(s->diced("logo")) << "the frame's own setting";
    // A frame that the settings do not mention is not an error: it follows the atlas's dice value
    // and gets a border of zeros.
    EXPECT_TRUE(s->diced("unlisted"));
    EXPECT_EQ(s->frame("unlisted").border, (std::array<int, 4>{0, 0, 0, 0}));
    // The folder is left empty, so the read below meets a missing atlas.json. That must yield
    // settings rather than a failure, with dice off.
    TempDir dir;
    std::optional<AtlasSettings> none = readAtlasSettings(dir / "atlas.json", error);
    ASSERT_TRUE(none) << "a folder without atlas.json takes the defaults";
    EXPECT_FALSE(none->diced("any"));
}

// ---------------------------------------------------------------- building the fixture atlas

// The fixture folder built once, and each SVG rendered on its own for comparison.
class BuiltFixture : public ::testing::Test {
protected:
    // Packs the folder afresh on each call. The check here is a non-fatal one because a fatal one
    // can only be used in a function returning void, so every test has to assert the returned
    // optional before it uses it.
    static std::optional<BuiltAtlas> build(const std::string& folder, BuildOptions options = {}) {
        std::string error;
        std::optional<BuiltAtlas> built = buildAtlas(kFixtures / folder, options, error);
        EXPECT_TRUE(built) << error;
        return built;
    }
    static const qzTextureInfo& region(const BuiltAtlas& a, const std::string& name) {
        // A stand-by object for a name that is not found: the failure is recorded, and the caller
        // still gets a valid reference to go on with. A reference to a real region points into the
        // atlas and lasts only as long as it does.
        static const qzTextureInfo none;
        const qzTextureInfo* info = a.atlas.atlas->GetTextureInfoByName(name);
        EXPECT_NE(info, nullptr) << name;
        return info ? *info : none;
    }
    // The SVG rendered alone, cut to the region's trimmed picture (rows from the bottom).
    static std::vector<Color32> expectedPicture(const std::string& folder, const qzTextureInfo& info) {
        std::string error;
        std::unique_ptr<engine::Texture2D> raster =
            rasteriseSvg(kFixtures / folder / (info.name() + ".svg"), {}, error);
        EXPECT_TRUE(raster) << error;
        // The failure is already recorded; an empty picture lets the caller's comparison fail too,
        // without dereferencing null.
        if (!raster)
            return {};
        EXPECT_EQ(raster->width(), info.rawWidth) << info.name();
        EXPECT_EQ(raster->height(), info.rawHeight) << info.name();
        // The raw size is compared first because the trim offsets count from the corner of the
        // untrimmed image. For the dot frame this cuts 20 × 16 texels at (12, 16) out of a 48 × 40
        // raster.
        return raster->pixels(info.trim_x, info.trim_y, info.width, info.height);
    }
    // Texel (c, r) of the upright picture where the format stores it: a turned region runs the picture's
    // +x up the texture and its +y leftward, as the sprite builder's texture coordinates read it.
    static Color32 storedTexel(const engine::Texture2D& t, int x, int y, int h, bool rotated, int c, int r) {
        // The argument h is the upright picture's height, which is the stored block's width once
        // turned. For a picture 3 wide and 2 high, texel (0, 0) is stored at (x + 1, y) and texel
        // (2, 1) at (x, y + 2), so the block covers 2 × 3 texels of the page.
        return rotated ? t.pixel(x + h - 1 - r, y + c) : t.pixel(x + c, y + r);
    }
    // Every stored block of the atlas (whole regions and dice cells), as placed in the texture.
    static std::vector<PackRect> storedBlocks(const BuiltAtlas& a) {
        std::vector<PackRect> blocks;
        for (const auto& info : a.atlas.textureInfos) {
            // An undiced region is a single block, so its own position and page-side sizes are
            // enough. A diced region has no such block and is listed cell by cell.
            if (!info->isDiced()) {
                blocks.push_back(
                    {info->x, info->y, info->rotatedWidth(), info->rotatedHeight(), info->rotated});
                continue;
            }
            // Empty cells hold no texels and take no room on the page, so they are left out;
            // otherwise they would enter the margin checks as blocks of zero size.
            for (const qz2D::Dice& d : info->dices())
                if (d.sizeType != qz2D::DiceType::Empty)
                    blocks.push_back({d.x, d.y, d.rotatedWidth(), d.rotatedHeight(), d.rotated});
        }
        return blocks;
    }

    // Captures log messages for the length of one test, since the framework creates a new fixture
    // object per test. The loader test reads them back through engine::log::captured().
    engine::testkit::LogCapture logs;
};

TEST_F(BuiltFixture, EachRegionHoldsItsTrimmedPicture) {
    // Each picture is checked by two routes: through framePicture, and by reading the page texel
    // by texel at the region's stored position. An error in framePicture alone therefore cannot
    // hide a wrong placement.
    for (const char* folder : {"atlas", "turned"}) {
        std::optional<BuiltAtlas> a = build(folder);
        ASSERT_TRUE(a);
        const engine::Texture2D& t = *a->texture;
        int turned = 0;
        for (const auto& info : a->atlas.textureInfos) {
            const std::vector<Color32> expected = expectedPicture(folder, *info);
            EXPECT_EQ(visible(framePicture(*info)), expected) << info->name();
            // A diced picture is scattered over several blocks, so it cannot be read as one
            // rectangle; its cells are checked one at a time in the dice test.
            if (info->isDiced())
                continue;
            turned += info->rotated ? 1 : 0;
            // Filled row by row from the bottom, left to right, which is the order of the
            // reference picture.
            std::vector<Color32> stored;
            for (int r = 0; r < info->height; ++r)
                for (int c = 0; c < info->width; ++c)
                    stored.push_back(storedTexel(t, info->x, info->y, info->height, info->rotated, c, r));
            EXPECT_EQ(visible(stored), expected)
                << folder << "/" << info->name() << " read where the region says";
        }
        // The count is pinned for this folder alone. Without it, the turned branch of storedTexel
        // might not run at all and the test would still pass.
        if (std::string(folder) == "turned") {
            EXPECT_EQ(turned, 1) << "the tall strip is stored turned beside the wide one";
        }
        EXPECT_EQ(t.width(), a->atlas.atlas->width);
        EXPECT_EQ(t.height(), a->atlas.atlas->height);
    }
}

TEST_F(BuiltFixture, TrimmingRecordsWhereThePictureWasAndItsDesignSize) {
    std::optional<BuiltAtlas> a = build("atlas");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->atlas.atlas->scale(), 2.0f) << "texels per design pixel";
    // Values are texels at twice the design size, with offsets from the bottom-left. For the dot,
    // 6 × 2 = 12 from the left; 4 × 2 = 8 from the top leaves 40 − 8 − 16 = 16 from the bottom.
    struct Case {
        const char* frame;
        int trimX, trimY, width, height, rawWidth, rawHeight;
    } cases[] = {
        {"red", 0, 0, 20, 12, 20, 12},
        // 6 design px from the left, 4 from the top of a 24 × 20 image: 8 from its bottom.
        {"dot", 12, 16, 20, 16, 48, 40},
        {"panel", 2, 2, 36, 20, 40, 24},
        {"blank", 0, 0, 1, 1, 16, 16},
    };
    for (const Case& c : cases) {
        const qzTextureInfo& info = region(*a, c.frame);
        // The flag is set even for the red frame, whose picture fills its image, so it does not
        // tell whether any texels were cut away.
        EXPECT_TRUE(info.trim) << c.frame;
        EXPECT_EQ(info.trim_x, c.trimX) << c.frame;
        EXPECT_EQ(info.trim_y, c.trimY) << c.frame;
        EXPECT_EQ(info.width, c.width) << c.frame;
        EXPECT_EQ(info.height, c.height) << c.frame;
        EXPECT_EQ(info.rawWidth, c.rawWidth) << c.frame;
        EXPECT_EQ(info.rawHeight, c.rawHeight) << c.frame;
        // The centre is that of the untrimmed image, so trimming does not shift where a frame is
        // drawn. The dot keeps (24, 20), although the middle of its trimmed part lies at (22, 24).
        EXPECT_EQ(info.center, (engine::Vec2{c.rawWidth / 2.0f, c.rawHeight / 2.0f})) << c.frame;
        // Compared by address: regions must point at this very texture and atlas, not at equal
        // copies.
        EXPECT_EQ(info.texture.get(), a->texture.get()) << c.frame;
        EXPECT_EQ(info.atlas.get(), a->atlas.atlas.get()) << c.frame;
    }
    // A wholly transparent SVG keeps one clear texel, and the build says so.
    const qzTextureInfo& blank = region(*a, "blank");
    EXPECT_EQ(a->texture->pixel(blank.x, blank.y).a, 0);
    // Exactly one note is allowed, so a note about any other frame fails the test as well.
    ASSERT_EQ(a->notes.size(), 1u);
    EXPECT_NE(a->notes[0].find("blank.svg"), std::string::npos) << a->notes[0];
}

TEST_F(BuiltFixture, PicturesKeepApartAndTheirEdgesBleedOutward) {
    for (const char* folder : {"atlas", "turned"}) {
        std::optional<BuiltAtlas> a = build(folder);
        ASSERT_TRUE(a);
        const engine::Texture2D& t = *a->texture;
        // Taken from the default options because build() is called with them here; a test that
        // passes its own options would have to use their bleed instead.
        const int bleed = BuildOptions{}.bleed;
        std::vector<PackRect> padded;
        for (const PackRect& b : storedBlocks(*a)) {
            // Each block grows by the bleed on all four sides. If the grown blocks are disjoint
            // and inside the page, two pictures lie at least one full margin each apart and no
            // margin is cut off by the page's edge.
            padded.push_back({b.x - bleed, b.y - bleed, b.width + 2 * bleed, b.height + 2 * bleed, false});
            // Every texel of the margin repeats the block's nearest edge texel.
            for (int y = b.y - bleed; y < b.y + b.height + bleed; ++y)
                for (int x = b.x - bleed; x < b.x + b.width + bleed; ++x) {
                    // Clamping finds the nearest texel of the block. For a block at x = 10 that is
                    // 20 wide, x = 8 maps to 10 and x = 30 to 29; where both axes are clamped, the
                    // corner texel fills the margin's corner.
                    const int ex = std::clamp(x, b.x, b.x + b.width - 1);
                    const int ey = std::clamp(y, b.y, b.y + b.height - 1);
                    // Coordinates that clamping leaves alone are inside the block, and only the
                    // margin is compared.
                    if (ex != x || ey != y) {
                        ASSERT_EQ(t.pixel(x, y), t.pixel(ex, ey))
                            << folder << ": the margin texel " << x << "," << y << " of the block at " << b.x
                            << "," << b.y;
                    }
                }
        }
        expectDisjointInside(padded, t.width(), t.height(), folder);
    }
}

TEST_F(BuiltFixture, ClearTexelsTakeTheColourOfAnOpaqueNeighbour) {
    // Filtering at an outline's edge mixes in the clear texels' colour, so it must not be black.
    std::optional<BuiltAtlas> a = build("atlas");
    ASSERT_TRUE(a);
    const engine::Texture2D& t = *a->texture;
    using qz2D::qzTextureUtility;
    // Counts the clear texels actually compared, so that the test cannot pass by finding none.
    int bled = 0;
    for (const PackRect& b : storedBlocks(*a))
        for (int y = b.y; y < b.y + b.height; ++y)
            for (int x = b.x; x < b.x + b.width; ++x) {
                if (t.pixel(x, y).a != 0)
                    continue;
                // Neighbours are tried in the order of the builder's own offset tables. The order
                // matters: where a clear texel touches two colours, the first neighbour with any
                // alpha decides, so the loop ends there.
                for (std::size_t n = 0; n < qzTextureUtility::bleedXOffsets.size(); ++n) {
                    const int nx = x + qzTextureUtility::bleedXOffsets[n];
                    const int ny = y + qzTextureUtility::bleedYOffsets[n];
                    // Only neighbours in the same block count; beyond it lie margin texels, which
                    // are copies of the edge.
                    if (nx < b.x || ny < b.y || nx >= b.x + b.width || ny >= b.y + b.height)
                        continue;
                    const Color32 c = t.pixel(nx, ny);
                    if (c.a == 0)
                        continue;
                    // Only the colour is taken over. Alpha stays 0, so the texel remains
                    // invisible. A clear texel with no visible neighbour is left unchecked.
                    EXPECT_EQ(t.pixel(x, y), (Color32{c.r, c.g, c.b, 0})) << "texel " << x << "," << y;
                    ++bled;
                    break;
                }
            }
    EXPECT_GT(bled, 0) << "the fixture has clear texels beside opaque ones";
}

TEST_F(BuiltFixture, BordersAndDiceComeFromAtlasJson) {
    std::optional<BuiltAtlas> a = build("atlas");
    ASSERT_TRUE(a);
    // [4, 3, 4, 3] design px from the image's edges, at 2x, less the 2 trimmed texels on every side.
    const qzTextureInfo& panel = region(*a, "panel");
    // Worked through: 4 × 2 − 2 = 6 for left and right, and 3 × 2 − 2 = 4 for bottom and top. The
    // stored border counts from the trimmed picture's edge, not from the image's.
    EXPECT_EQ(panel.borderLeft, 6);
    EXPECT_EQ(panel.borderBottom, 4);
    EXPECT_EQ(panel.borderRight, 6);
    EXPECT_EQ(panel.borderTop, 4);
    EXPECT_TRUE(panel.diceData.empty());
    EXPECT_FALSE(region(*a, "red").hasBorder());

    // grid.svg trims to 72 × 44 texels: 3 × 2 cells of 32 from its bottom-left corner.
    const qzTextureInfo& grid = region(*a, "grid");
    ASSERT_TRUE(grid.isDiced());
    EXPECT_EQ(grid.diceUnitWidth(), 32);
    EXPECT_EQ(grid.diceUnitHeight(), 32);
    EXPECT_EQ(grid.width, 72);
    EXPECT_EQ(grid.height, 44);
    // The offsets run from the cell's bottom-left corner to the part that is stored; the width and
    // height are that part's upright size.
    struct Cell {
        qz2D::DiceType type;
        int offsetX, offsetY, width, height;
    };
    // Cells run left to right, then upward. The columns are 32, 32 and 72 − 64 = 8 texels wide and
    // the rows 32 and 44 − 32 = 12 high, so the last two entries belong to the upper row and can
    // be at most 12 high.
    const std::vector<Cell> expected{
        {qz2D::DiceType::Max, 0, 0, 32, 32},      // the teal square fills the first cell
        {qz2D::DiceType::Trimmed, 0, 0, 8, 16},   // the coral bar
        {qz2D::DiceType::Empty, 0, 0, 0, 0},      //
        {qz2D::DiceType::Empty, 0, 0, 0, 0},      //
        {qz2D::DiceType::Trimmed, 20, 0, 12, 12}, // the gold bar's left part
        {qz2D::DiceType::Trimmed, 0, 0, 8, 12},   // and its right part, in the narrow last column
    };
    std::vector<qz2D::Dice> cells;
    for (const qz2D::Dice& d : grid.dices())
        cells.push_back(d);
    // Fatal, since the loop indexes the expected cells by the position of the actual ones.
    ASSERT_EQ(cells.size(), expected.size());
    const std::vector<Color32> picture = expectedPicture("atlas", grid);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const qz2D::Dice& d = cells[i];
        EXPECT_EQ(d.sizeType, expected[i].type) << "cell " << i;
        EXPECT_EQ(d.offset_x, expected[i].offsetX) << "cell " << i;
        EXPECT_EQ(d.offset_y, expected[i].offsetY) << "cell " << i;
        EXPECT_EQ(d.width, expected[i].width) << "cell " << i;
        EXPECT_EQ(d.height, expected[i].height) << "cell " << i;
        // The stored part holds the picture's texels at the cell's place.
        const int left = int(i % 3) * 32 + d.offset_x, bottom = int(i / 3) * 32 + d.offset_y;
        // With three columns, i % 3 gives the column and i / 3 the row. Cell 4 is column 1, row 1,
        // so its part starts at 32 + 20 = 52 across and 32 up; it is 12 wide, and cell 5 continues
        // the same bar from 64 to 72.
        for (int r = 0; r < d.height; ++r)
            for (int c = 0; c < d.width; ++c)
                ASSERT_EQ(storedTexel(*a->texture, d.x, d.y, d.height, d.rotated, c, r),
                          picture[std::size_t((bottom + r) * grid.width + left + c)])
                    << "cell " << i << " texel " << c << "," << r;
    }
}

TEST_F(BuiltFixture, TheWrittenFilesLoadThroughTheFrameworkLoader) {
    std::optional<BuiltAtlas> a = build("atlas");
    ASSERT_TRUE(a);
    TempDir dir;
    std::string error;
    ASSERT_TRUE(writeAtlas(*a, dir.path(), error)) << error;

    // The PNG holds the page (its top row first); the game gives it to the world as the atlas's texture.
    std::optional<engine::Image> png = engine::readPng(dir / "atlas.png");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, a->texture->width());
    ASSERT_EQ(png->height, a->texture->height());
    engine::testkit::TestWorld t;
    engine::World& world = t.world();
    // The page has to be in the world before the JSON is loaded, because the resolver looks the
    // texture up there. The resource name must match the one the atlas refers to. The cast
    // recovers the concrete type of the object just added.
    auto& page = static_cast<engine::Texture2D&>(
        world.addResource("atlas/atlas/texture", std::make_unique<engine::Texture2D>(png->width, png->height,
                                                                                     "atlas/atlas/texture")));
    // The PNG's first row is the top one while texture row 0 is the bottom, so rows are written in
    // reverse: PNG row 0 goes to y = height − 1.
    for (int row = 0; row < png->height; ++row)
        for (int x = 0; x < png->width; ++x)
            page.setPixel(x, png->height - 1 - row, png->pixels[std::size_t(row * png->width + x)]);
    // Passing both end positions makes a difference in length count as a mismatch too.
    EXPECT_TRUE(std::equal(page.data().begin(), page.data().end(), a->texture->data().begin(),
                           a->texture->data().end()));

    std::optional<qz2D::LoadedAtlas> loaded =
        qz2D::loadAtlasFile(dir / "atlas.json", qz2D::AssetResolver::fromWorld(world));
    ASSERT_TRUE(loaded);
    // The loader reports problems through the log, so a result alone is not enough: nothing may
    // have been logged either.
    EXPECT_TRUE(engine::log::captured().empty());
    ASSERT_EQ(loaded->textureInfos.size(), a->atlas.textureInfos.size());
    // Regions are compared through their JSON form and by index, so the file must keep their
    // order. This has to happen before the loaded atlas is moved into the world below.
    for (std::size_t i = 0; i < loaded->textureInfos.size(); ++i)
        EXPECT_EQ(qz2D::textureInfoToJson(*loaded->textureInfos[i]),
                  qz2D::textureInfoToJson(*a->atlas.textureInfos[i]))
            << a->atlas.textureInfos[i]->name() << ": every field as built";
    qz2D::qzAtlas& atlas = qz2D::addAtlasResources(world, "atlas/atlas", std::move(*loaded));
    EXPECT_EQ(atlas.texture.get(), &page);
    EXPECT_EQ(atlas.width, page.width());
    EXPECT_EQ(atlas.scale(), 2.0f);
    // Each frame as the game finds it, "atlas/<atlas>/<frame>", holds its picture.
    for (const auto& made : a->atlas.textureInfos) {
        // Looks the frame up by its full resource path, which shows that adding the atlas also
        // registered each region under its name.
        const qzTextureInfo* got = world.load<qzTextureInfo>("atlas/atlas/" + made->name());
        ASSERT_NE(got, nullptr) << made->name();
        EXPECT_EQ(got->texture.get(), &page) << made->name();
        EXPECT_EQ(got->atlas.get(), &atlas) << made->name();
        EXPECT_EQ(visible(framePicture(*got)), expectedPicture("atlas", *got)) << made->name();
    }

    // Read back whole, as the contact sheet does.
    std::optional<BuiltAtlas> back = loadBuiltAtlas(dir / "atlas.json", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->texture->data().size(), a->texture->data().size());
    EXPECT_TRUE(
        std::equal(back->texture->data().begin(), back->texture->data().end(), a->texture->data().begin()));
    EXPECT_EQ(back->atlas.atlas->texture.get(), back->texture.get());
}

TEST_F(BuiltFixture, TheSameArtGivesTheSameBytes) {
    TempDir dir;
    // Both rounds run the whole chain of rendering, packing and writing, so an order that varied
    // between runs would show up as different bytes.
    for (const char* out : {"one", "two"}) {
        std::optional<BuiltAtlas> a = build("atlas");
        ASSERT_TRUE(a);
        std::string error;
        ASSERT_TRUE(writeAtlas(*a, dir / out, error)) << error;
    }
    for (const char* file : {"atlas.json", "atlas.png"}) {
        const std::string one = readBytes(dir / "one" / file);
        // Guards the comparison below, since two files that are both missing would read as equal
        // empty strings.
        EXPECT_FALSE(one.empty()) << file;
        EXPECT_EQ(one, readBytes(dir / "two" / file)) << file;
    }
}

// ---------------------------------------------------------------- failures

TEST(AtlasBuildFailureTest, OneErrorNamesTheFileAtFault) {
    // A valid frame put into most of the folders, so that the other file holds the only fault.
    const std::string red = readBytes(kFixtures / "atlas" / "red.svg");
    // Each row writes one folder that must fail. Some limits in numbers: borders 6 + 5 = 11 exceed
    // a width of 10 design pixels, and an SVG 1100 wide renders to 2200 texels, past the page's
    // 2048. A row with an empty file name expects the error to name the folder itself.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files; // name → contents, written into a fresh folder
        const char* file;                         // named in the error
        const char* expected;                     // in the error
        // Only the overflow case lowers this. Five red frames of 20 × 12 cover 1200 texels, while
        // a 32 × 32 page has 1024, so no arrangement can hold them, yet each one fits alone.
        int maxPageSize = 2048;
    } cases[] = {
        {"atlas.json that is not JSON",
         {{"red.svg", red}, {"atlas.json", "{ frames: "}},
         "atlas.json",
         "not JSON"},
        {"an unknown frame setting",
         {{"red.svg", red}, {"atlas.json", R"({"frames": {"red": {"bordr": [1, 1, 1, 1]}}})"}},
         "atlas.json",
         "frames.red.bordr"},
        {"an unknown atlas setting",
         {{"red.svg", red}, {"atlas.json", R"({"dice": true, "pad": 2})"}},
         "atlas.json",
         "pad: not an atlas setting"},
        {"a border of three numbers",
         {{"red.svg", red}, {"atlas.json", R"({"frames": {"red": {"border": [1, 1, 1]}}})"}},
         "atlas.json",
         "frames.red.border"},
        {"a negative border",
         {{"red.svg", red}, {"atlas.json", R"({"frames": {"red": {"border": [1, -1, 1, 1]}}})"}},
         "atlas.json",
         "frames.red.border[1]"},
        {"dice that is not true or false",
         {{"red.svg", red}, {"atlas.json", R"({"frames": {"red": {"dice": 1}}})"}},
         "atlas.json",
         "frames.red.dice"},
        {"a border wider than the frame",
         {{"red.svg", red}, {"atlas.json", R"({"frames": {"red": {"border": [6, 0, 5, 0]}}})"}},
         "atlas.json",
         "frames.red.border: more than the frame's 10 x 6 design pixels"},
        {"settings for a frame the folder lacks",
         {{"red.svg", red}, {"atlas.json", R"({"frames": {"blue": {"dice": true}}})"}},
         "atlas.json",
         "frames.blue: the folder has no blue.svg"},
        {"an SVG that is not XML",
         {{"red.svg", red}, {"broken.svg", "<svg width='4' height="}},
         "broken.svg",
         "not an SVG librsvg can read"},
        {"an SVG without a size",
         {{"red.svg", red}, {"sizeless.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)"}},
         "sizeless.svg",
         "needs a width and a height"},
        {"a frame larger than the page",
         {{"red.svg", red},
          {"huge.svg",
           R"(<svg xmlns="http://www.w3.org/2000/svg" width="1100" height="10"><rect width="1100" height="10"/></svg>)"}},
         "huge.svg",
         "is larger than the 2048 x 2048 page"},
        {"frames that together overflow the page",
         {{"a.svg", red}, {"b.svg", red}, {"c.svg", red}, {"d.svg", red}, {"e.svg", red}},
         "",
         "the 5 pictures do not fit one 32 x 32 page",
         32},
        {"a folder without frames", {{"notes.txt", "art to come"}}, "", "holds no SVG frames"},
        {"a frame named after the texture", {{"texture.svg", red}}, "texture.svg", "may not be named"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "art");
        for (const auto& [name, text] : c.files)
            dir.write("art/" + name, text);
        BuildOptions options;
        options.maxPageSize = c.maxPageSize;
        std::string error;
        EXPECT_FALSE(buildAtlas(dir / "art", options, error)) << c.what;
        // Tests the first character, so an empty name selects the folder and any other name the
        // file inside it.
        const fs::path named = *c.file ? dir / "art" / c.file : dir / "art";
        // Searching backwards from position 0 can only match at the start, so this requires the
        // error to begin with the full path and a colon.
        EXPECT_EQ(error.rfind(named.string() + ": ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

// ---------------------------------------------------------------- contact sheet

class ContactSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sheet's labels need a font file from the machine. Where none is found the tests are
        // skipped, not failed, with the lookup's own reason as the message; skipping in SetUp also
        // keeps the test body from running.
        dejavu = qz2D::FindFontFile(qz2D::kLatinFontFile);
        if (!dejavu)
            GTEST_SKIP() << dejavu.error;
    }
    qz2D::FontFileLookup dejavu;
    engine::testkit::LogCapture logs;
};

TEST_F(ContactSheetTest, DrawsOneLabelledCellPerFrame) {
    std::string error;
    std::optional<BuiltAtlas> art = buildAtlas(kFixtures / "atlas", {}, error);
    ASSERT_TRUE(art) << error;
    std::optional<BuiltAtlas> turned = buildAtlas(kFixtures / "turned", {}, error);
    ASSERT_TRUE(turned) << error;
    // Plain pointers into the two built atlases, which must stay alive while the sheets are drawn
    // and checked.
    const qz2D::qzAtlas* atlases[] = {art->atlas.atlas.get(), turned->atlas.atlas.get()};

    // The small limit forces shrinking: the dot frame, 48 texels wide, has to be reduced by at
    // least 3 to fit a box of 16.
    for (int maxBox : {256, 16}) {
        ContactSheetOptions options;
        options.fontFile = dejavu.path;
        options.maxBox = maxBox;
        std::optional<ContactSheet> sheet = drawContactSheet(atlases, options, error);
        ASSERT_TRUE(sheet) << error;
        const engine::Texture2D& image = *sheet->image;
        ASSERT_EQ(sheet->cells.size(), art->atlas.textureInfos.size() + turned->atlas.textureInfos.size());

        std::vector<PackRect> boxes;
        std::size_t i = 0;
        // Walks atlases and frames in the order they were passed, because cells carry no other
        // link to their region than their position. A wrong name is therefore fatal: all later
        // checks would compare the wrong pictures.
        for (const BuiltAtlas* a : {&*art, &*turned})
            for (const auto& info : a->atlas.textureInfos) {
                const SheetCell& cell = sheet->cells[i++];
                EXPECT_EQ(cell.atlas, a->atlas.atlas->name());
                ASSERT_EQ(cell.frame, info->name());
                EXPECT_LE(std::max(cell.width, cell.height), maxBox) << cell.frame;
                // Division rounds up so that a partial last column still gets a texel. At a shrink
                // of 3, a raw width of 40 gives (40 + 2) / 3 = 14. The raw width is used, so boxes
                // show frames untrimmed.
                EXPECT_EQ(cell.width, (info->rawWidth + cell.shrink - 1) / cell.shrink) << cell.frame;
                boxes.push_back({cell.x, cell.y, cell.width, cell.height, false});
                // The name is written under the box: label-coloured ink within two lines below it.
                int ink = 0;
                // Rows count upward, so the label lies at smaller y than the box. The lower bound
                // is held at 0 for boxes near the bottom of the sheet.
                for (int y = std::max(cell.y - 2 * options.labelSize, 0); y < cell.y; ++y)
                    for (int x = cell.x; x < cell.x + cell.width; ++x)
                        ink += image.pixel(x, y).r > 200 && image.pixel(x, y).b > 200 ? 1 : 0;
                EXPECT_GT(ink, 0) << cell.frame << ": no label under it";
                // A shrunk cell no longer has one texel per source texel, so an exact comparison
                // makes sense only at a shrink of 1.
                if (cell.shrink != 1)
                    continue;
                // Unshrunk, the opaque texels of the picture show as they are, at their untrimmed place.
                const std::vector<Color32> picture = framePicture(*info);
                for (int r = 0; r < info->height; ++r)
                    for (int c = 0; c < info->width; ++c) {
                        const Color32 p = picture[std::size_t(r * info->width + c)];
                        // Partly transparent texels mix with what is drawn behind them, so only
                        // fully opaque ones can be expected unchanged.
                        if (p.a == 255) {
                            ASSERT_EQ(image.pixel(cell.x + info->trim_x + c, cell.y + info->trim_y + r), p)
                                << cell.frame << " texel " << c << "," << r;
                        }
                    }
            }
        expectDisjointInside(boxes, image.width(), image.height(), "the boxes");
        // Confirms that the small limit really exercised shrinking, which the checks above would
        // not notice if every cell stayed at 1.
        if (maxBox == 16) {
            EXPECT_TRUE(std::any_of(sheet->cells.begin(), sheet->cells.end(),
                                    [](const SheetCell& c) { return c.shrink > 1; }));
        }
    }
}

// ---------------------------------------------------------------- the atlases the build packed

TEST(BuiltAtlasesTest, EveryArtFolderIsPackedAndLoads) {
    engine::testkit::LogCapture logs;
    const fs::path built = ZEL_BUILT_ATLAS_DIR;
    int atlases = 0;
    // Goes by the art folders and not by the packed files, so a folder that was added but never
    // packed fails here instead of being overlooked.
    for (const fs::directory_entry& folder : fs::directory_iterator(fs::path(ZEL_ART_DIR))) {
        if (!folder.is_directory())
            continue;
        ++atlases;
        const std::string stem = folder.path().filename().string();
        std::string error;
        // The packed file takes its name from the folder, and the atlas inside must be called
        // "atlas/" plus that same name.
        std::optional<BuiltAtlas> a = loadBuiltAtlas(built / (stem + ".json"), error);
        ASSERT_TRUE(a) << stem << ": " << error;
        EXPECT_EQ(a->atlas.atlas->name(), "atlas/" + stem);
        std::size_t svgs = 0;
        // Counts SVGs directly in the folder, without descending into subfolders. Comparing the
        // count with the regions catches a packed atlas that is older than its art when frames
        // were added or removed.
        for (const fs::directory_entry& f : fs::directory_iterator(folder.path()))
            svgs += f.path().extension() == ".svg" ? 1 : 0;
        EXPECT_EQ(a->atlas.textureInfos.size(), svgs) << stem << ": one region per SVG";
        for (const auto& info : a->atlas.textureInfos)
            EXPECT_FALSE(framePicture(*info).empty()) << stem << "/" << info->name();
    }
    // An empty art directory would skip the whole loop and pass, so at least one folder is
    // required.
    EXPECT_GE(atlases, 1) << "at least the debug atlas";
    std::optional<engine::Image> sheet = engine::readPng(ZEL_CONTACT_SHEET);
    ASSERT_TRUE(sheet) << ZEL_CONTACT_SHEET;
    EXPECT_GT(sheet->width, 0);
    // Checked last, so it covers the loading of each atlas and of the contact sheet.
    EXPECT_TRUE(engine::log::captured().empty());
}

} // namespace
} // namespace tools
