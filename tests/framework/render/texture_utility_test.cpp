// Packing-step pixel operations: the trimmed rectangle, copying into the atlas (turned and not), and the
// contour and padding bleeds. Pixel arrays run row by row from the bottom row.
#include "framework/render/qzTextureUtility.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <vector>

namespace qz2D {
namespace {

using engine::Color32;
using engine::Rect;

// A pixel that encodes where it came from: red = x, green = y, opaque.
Color32 mark(int x, int y) {
    // Coordinates are cut to 8 bits, so marks are unique only below 256. Blue 7 and alpha 255 keep
    // every mark different from kBlank and kUnset.
    return {std::uint8_t(x), std::uint8_t(y), 7, 255};
}

const Color32 kBlank{0, 0, 0, 0};
const Color32 kUnset{9, 9, 9, 9}; // what a result array held before

// Passing kUnset as the fill makes each entry that a call left alone recognisable afterwards.
std::vector<Color32> blankPixels(int w, int h, Color32 fill = kBlank) {
    return std::vector<Color32>(std::size_t(w * h), fill);
}

TEST(QzTextureUtilityTrim, SmallestRectangleOfOpaquePixels) {
    engine::Texture2D texture(8, 8);
    texture.setPixel(2, 3, {1, 1, 1, 10});
    texture.setPixel(5, 6, {1, 1, 1, 200});
    texture.setPixel(7, 0, {1, 1, 1, 9}); // below the threshold
    // The threshold is inclusive, so alpha 10 counts at 10. The corners (2, 3) and (5, 6) give 5 -
    // 2 + 1 = 4 columns and 6 - 3 + 1 = 4 rows.
    EXPECT_EQ(qzTextureUtility::GetTrimTextureRect(texture, 10, {0, 0, 8, 8}), (Rect{2, 3, 4, 4}));
    // At 9 the pixel (7, 0) joins in: x runs from 2 to 7 and y from 0 to 6, hence 6 × 7.
    EXPECT_EQ(qzTextureUtility::GetTrimTextureRect(texture, 9, {0, 0, 8, 8}), (Rect{2, 0, 6, 7}));
    EXPECT_EQ(qzTextureUtility::GetTrimTextureRect(texture, 11, {0, 0, 8, 8}), (Rect{5, 6, 1, 1}));
    // Only the scanned area counts.
    EXPECT_EQ(qzTextureUtility::GetTrimTextureRect(texture, 10, {4, 4, 4, 4}), (Rect{5, 6, 1, 1}));
    // A fractional width is cut down, not rounded: 5.9 scans columns 0 to 4 and misses the pixel
    // at x = 5.
    EXPECT_EQ(qzTextureUtility::GetTrimTextureRect(texture, 10, {0, 0, 5.9f, 8}), (Rect{2, 3, 1, 1}));
}

TEST(QzTextureUtilityTrim, NoOpaquePixelGivesANonPositiveSize) {
    engine::Texture2D texture(8, 6);
    const Rect r = qzTextureUtility::GetTrimTextureRect(texture, 1, {0, 0, 8, 6});
    // The values match a search whose minimum starts at the far edge (8, 6) and whose maximum
    // starts at 0: 0 - 8 + 1 = -7 and 0 - 6 + 1 = -5. A caller has to test the size before using
    // the rectangle.
    EXPECT_EQ(r, (Rect{8, 6, -7, -5}));
}

TEST(QzTextureUtilityTrim, AnAreaPastTheTextureIsCutToIt) {
    engine::Texture2D texture(4, 4);
    texture.setPixel(3, 3, {1, 1, 1, 255});
    // The area spans -2 to 7 on both axes but only 0 to 3 exists. The result is in texture
    // coordinates, not relative to the area's corner.
    EXPECT_EQ(qzTextureUtility::GetTrimTextureRect(texture, 1, {-2, -2, 10, 10}), (Rect{3, 3, 1, 1}));
}

class QzTextureUtilityFill : public ::testing::Test {
protected:
    engine::testkit::LogCapture capture;
    // The sides differ in length so that mixed-up axes or a wrong row stride show in the result.
    engine::Texture2D src{6, 5};
    // Each source pixel stores its own coordinates, so a value found in the atlas array tells
    // which source pixel was copied there.
    void SetUp() override {
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                src.setPixel(x, y, mark(x, y));
    }
};

TEST_F(QzTextureUtilityFill, Unturned) {
    std::vector<Color32> dest = blankPixels(5, 4, kUnset);
    // The numbers after the name are the target corner (1, 1), the source corner (2, 1) and the
    // block size 3 × 2.
    ASSERT_TRUE(qzTextureUtility::Fill(dest, 5, src, "icon", 1, 1, 2, 1, 3, 2, false));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            // The offset inside the block is the same on both sides: target (3, 2) is offset (2,
            // 1) and so expects source (4, 2).
            const Color32 want = inside ? mark(2 + (x - 1), 1 + (y - 1)) : kUnset;
            EXPECT_EQ(dest[std::size_t(x + y * 5)], want) << x << "," << y;
        }
}

TEST_F(QzTextureUtilityFill, TurnedAQuarterCounterClockwise) {
    // The 3 × 2 block at (2, 1) becomes 2 wide and 3 high: the image's +x runs up the atlas and its +y runs
    // to the left.
    std::vector<Color32> dest = blankPixels(4, 5, kUnset);
    // The size is still given as the image has it, 3 × 2. The turned block covers x 1 to 2 and y 1
    // to 3 of the atlas, which is why the array is 4 wide and 5 high here.
    ASSERT_TRUE(qzTextureUtility::Fill(dest, 4, src, "icon", 1, 1, 2, 1, 3, 2, true));
    auto at = [&](int x, int y) { return dest[std::size_t(x + y * 4)]; };
    // A source offset (i, j) lands at (1 + (2 - 1 - j), 1 + i). For the source pixel (2, 2) the
    // offset is (0, 1), which gives (1, 1).
    EXPECT_EQ(at(1, 1), mark(2, 2)); // the block's top-left corner lands at the bottom-left
    EXPECT_EQ(at(2, 1), mark(2, 1)); // its bottom-left corner at the bottom-right
    EXPECT_EQ(at(1, 3), mark(4, 2)); // its top-right corner at the top-left
    EXPECT_EQ(at(2, 3), mark(4, 1)); // its bottom-right corner at the top-right
    EXPECT_EQ(at(1, 2), mark(3, 2));
    EXPECT_EQ(at(2, 2), mark(3, 1));
    int untouched = 0;
    for (const Color32& c : dest)
        untouched += c == kUnset;
    // The array has 20 entries and the block 6. A count below 14 would mean writes outside the
    // block, since no mark equals kUnset.
    EXPECT_EQ(untouched, 20 - 6);
}

TEST_F(QzTextureUtilityFill, ABlockThatDoesNotFitWritesNothing) {
    struct Case {
        int destX, destY, srcX, srcY, srcW, srcH;
        bool rotated;
    };
    // The first two blocks overrun the 5 × 4 target: 3 + 3 = 6 columns, and turned 3 + 3 = 6 rows.
    // The next two overrun the 6 × 5 source: 4 + 3 = 7 columns and 4 + 2 = 6 rows. The last two
    // start at a negative position.
    for (const Case& c :
         {Case{3, 0, 0, 0, 3, 2, false}, Case{0, 3, 0, 0, 3, 2, true}, Case{0, 0, 4, 0, 3, 2, false},
          Case{0, 0, 0, 4, 3, 2, false}, Case{-1, 0, 0, 0, 1, 1, false}, Case{0, 0, -1, 0, 1, 1, false}}) {
        // Cleared on each pass so that the count of one below belongs to this call alone.
        engine::log::clearCaptured();
        std::vector<Color32> dest = blankPixels(5, 4, kUnset);
        EXPECT_FALSE(qzTextureUtility::Fill(dest, 5, src, "big_icon", c.destX, c.destY, c.srcX, c.srcY,
                                            c.srcW, c.srcH, c.rotated));
        // The fit has to be checked before the first pixel is copied, or part of a block would
        // stay behind in the atlas.
        EXPECT_EQ(dest, blankPixels(5, 4, kUnset));
        EXPECT_EQ(engine::log::captured().size(), 1u);
        EXPECT_NE(engine::log::captured().at(0).text.find("big_icon"), std::string::npos);
    }
}

TEST(QzTextureUtilityContourBleed, TransparentNeighboursTakeTheColourWithAlphaZero) {
    const int w = 5, h = 5;
    std::vector<Color32> src = blankPixels(w, h);
    src[std::size_t(2 + 2 * w)] = {200, 100, 50, 255};
    // The function reads src and writes result. Starting from a copy lets the opaque centre, which
    // is not written, keep its value.
    std::vector<Color32> result = src;
    qzTextureUtility::ApplyContourBleed(result, src, w, {0, 0, 5, 5});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool centre = x == 2 && y == 2;
            // A distance of at most one on both axes makes a ring of eight pixels. The pixel (4,
            // 2) is two columns away and stays blank.
            const bool ring = !centre && std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            // Ring pixels take the colour but keep alpha 0, so the picture's outline does not grow
            // while filtering at its edge finds a matching colour.
            const Color32 want = centre ? Color32{200, 100, 50, 255}
                                 : ring ? Color32{200, 100, 50, 0}
                                        : kBlank;
            EXPECT_EQ(result[std::size_t(x + y * w)], want) << x << "," << y; // one pixel only
        }
}

TEST(QzTextureUtilityContourBleed, NeighboursInTableOrderAndInsideTheRectangleOnly) {
    const int w = 4, h = 3;
    std::vector<Color32> src = blankPixels(w, h);
    src[std::size_t(0 + 0 * w)] = {10, 0, 0, 255}; // bottom-left of (1, 1)
    src[std::size_t(2 + 2 * w)] = {20, 0, 0, 255}; // top-right of (1, 1)
    std::vector<Color32> result = blankPixels(w, h, kUnset);
    qzTextureUtility::ApplyContourBleed(result, src, w, {0, 0, 4, 3});
    // Two diagonal neighbours of (1, 1) are opaque. The first one found is taken whole: red is 10,
    // not 20 and not an average of 15.
    EXPECT_EQ(result[std::size_t(1 + 1 * w)], (Color32{10, 0, 0, 0})); // bottom-left comes first
    EXPECT_EQ(result[std::size_t(0 + 0 * w)], kUnset);                 // opaque pixels are not written

    // With the rectangle starting at x = 1, the pixel at (0, 0) is no neighbour.
    result = blankPixels(w, h, kUnset);
    qzTextureUtility::ApplyContourBleed(result, src, w, {1, 0, 3, 3});
    EXPECT_EQ(result[std::size_t(1 + 1 * w)], (Color32{20, 0, 0, 0}));
    // The other opaque pixel, (2, 2), is two rows up and no neighbour. A pixel without a source is
    // left as it was, not cleared.
    EXPECT_EQ(result[std::size_t(1 + 0 * w)], kUnset); // its only opaque neighbour lies outside
}

TEST(QzTextureUtilityContourBleed, AnEmptyRectangleDoesNothing) {
    std::vector<Color32> src = blankPixels(3, 3);
    // Index 4 is the centre of the 3 × 3 array, so there is a colour that would spread if the
    // empty rectangle were ignored.
    src[4] = {1, 2, 3, 255};
    std::vector<Color32> result = blankPixels(3, 3, kUnset);
    qzTextureUtility::ApplyContourBleed(result, src, 3, {0, 0, 0, 3});
    qzTextureUtility::ApplyContourBleed(result, src, 3, {0, 0, 3, 0});
    EXPECT_EQ(result, blankPixels(3, 3, kUnset));
}

TEST(QzTextureUtilityPaddingBleed, TheRingCopiesTheNearestEdgePixel) {
    const int w = 6, h = 5;
    std::vector<Color32> src(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[std::size_t(x + y * w)] = mark(x, y);
    std::vector<Color32> result = blankPixels(w, h, kUnset);
    qzTextureUtility::ApplyPaddingBleed(result, src, w, h, {1, 1, 3, 2}); // x 1…3, y 1…2
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The ring is one pixel wide, so column 5 and row 4 stay unset. The rectangle's own
            // pixels are not written either.
            const bool ring = x >= 0 && x <= 4 && y >= 0 && y <= 3 && !(x >= 1 && x <= 3 && y >= 1 && y <= 2);
            // Clamping to the rectangle picks the nearest edge pixel, corners included: (0, 0)
            // takes (1, 1) and (4, 3) takes (3, 2). Alpha is copied too, unlike in the contour
            // bleed.
            const Color32 want = ring ? mark(std::clamp(x, 1, 3), std::clamp(y, 1, 2)) : kUnset;
            EXPECT_EQ(result[std::size_t(x + y * w)], want) << x << "," << y;
        }
}

TEST(QzTextureUtilityPaddingBleed, AtTheTextureEdgesOnlyTheInsidePartOfTheRing) {
    const int w = 4, h = 4;
    std::vector<Color32> src(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[std::size_t(x + y * w)] = mark(x, y);
    std::vector<Color32> result = blankPixels(w, h, kUnset);
    qzTextureUtility::ApplyPaddingBleed(result, src, w, h, {0, 0, 3, 3});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The rectangle touches the left and bottom texture edges, so just column 3 and row 3
            // remain of the ring, and their corner (3, 3) takes (2, 2).
            const bool ring = x == 3 || y == 3;
            const Color32 want = ring ? mark(std::min(x, 2), std::min(y, 2)) : kUnset;
            EXPECT_EQ(result[std::size_t(x + y * w)], want) << x << "," << y;
        }
    // The whole texture: no ring at all.
    result = blankPixels(w, h, kUnset);
    qzTextureUtility::ApplyPaddingBleed(result, src, w, h, {0, 0, 4, 4});
    EXPECT_EQ(result, blankPixels(w, h, kUnset));
}

TEST(QzTextureUtilityBleeds, ArraysTooSmallForTheTextureAreRefused) {
    engine::testkit::LogCapture capture;
    std::vector<Color32> src = blankPixels(4, 4);
    // A 4 × 4 texture needs 16 entries and this array has 8. The ring around the rectangle below
    // would reach row 3, past its end.
    std::vector<Color32> small = blankPixels(4, 2, kUnset);
    qzTextureUtility::ApplyPaddingBleed(small, src, 4, 4, {1, 1, 2, 2});
    // The call is refused as a whole: even the rows that would fit are left alone, and one error
    // is logged.
    EXPECT_EQ(small, blankPixels(4, 2, kUnset));
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 1u);
}

} // namespace
} // namespace qz2D
