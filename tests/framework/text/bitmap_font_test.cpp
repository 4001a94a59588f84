// The baked font's lookups: glyphs by id and kerning pairs, built on demand, later entries winning, and
// rebuilt only when asked (or when the glyph table is empty).
#include "framework/text/qzBitmapFont.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace qz2D {
namespace {

// The lookup tests fill a font's public charInfos and kernings lists directly, then ask
// GetCharInfo and GetKerning for entries. The first lookup builds a table from its list and later
// lookups read that table, so a list has to be complete before the first lookup or be followed by
// the matching rebuild call. Glyphs made by this helper differ only in id and xadvance, so the
// advance tells which entry a lookup returned. The remaining tests cover the entry structs
// themselves, their defaults, copying and turned extents, and what Reset clears.
qzBitmapFont::CharInfo glyph(int id, int xadvance) {
    qzBitmapFont::CharInfo c;
    c.id = id;
    c.xadvance = xadvance;
    return c;
}

TEST(qzBitmapFontTest, NewEntriesStartAtMinusOne) {
    const qzBitmapFont::CharInfo c;
    for (int v : {c.id, c.trim_x, c.trim_y, c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance})
        EXPECT_EQ(v, -1);
    EXPECT_FALSE(c.rotated);
    const qzBitmapFont::KerningInfo k;
    EXPECT_EQ(k.first, -1);
    EXPECT_EQ(k.second, -1);
    EXPECT_EQ(k.amount, -1);
}

TEST(qzBitmapFontTest, GlyphLookupFindsEveryIdAndTheLaterOfTwoWins) {
    qzBitmapFont font;
    // 'A' is listed twice, with advances 10 and 12, so a lookup that stopped at the first match
    // would return 10 instead of 12.
    font.charInfos = {glyph('A', 10), glyph('B', 11), glyph('A', 12), glyph(0xAC00, 30)};
    struct Case {
        int symbol;
        int xadvance; // −1: absent
    } cases[] = {{'A', 12}, {'B', 11}, {0xAC00, 30}, {'C', -1}, {-1, -1}};
    for (const Case& c : cases) {
        const qzBitmapFont::CharInfo* found = font.GetCharInfo(c.symbol);
        if (c.xadvance < 0) {
            EXPECT_EQ(found, nullptr) << c.symbol;
        } else {
            ASSERT_NE(found, nullptr) << c.symbol;
            EXPECT_EQ(found->xadvance, c.xadvance) << c.symbol;
        }
    }
}

TEST(qzBitmapFontTest, KerningIsOrderedAndTheLaterPairWins) {
    qzBitmapFont font;
    font.kernings = {{'A', 'V', -1}, {'A', 'V', -2}, {'T', 'o', -3}};
    EXPECT_EQ(font.GetKerning(u'A', u'V'), -2);
    // A pair that is not stored gives 0, not the -1 that a new KerningInfo starts with; swapping
    // the two characters makes a different pair.
    EXPECT_EQ(font.GetKerning(u'V', u'A'), 0);
    EXPECT_EQ(font.GetKerning(u'T', u'o'), -3);
    EXPECT_EQ(font.GetKerning(u'o', u'T'), 0);
}

TEST(qzBitmapFontTest, LookupsFindEveryCodeAndPairOfALargeFont) {
    // Codes on shared and separate pages, at page edges, beyond U+FFFF and negative; pairs that share the
    // low bits the pair filter looks at, and enough of them to grow the pair table several times.
    qzBitmapFont font;
    // -1 is also the id of a new CharInfo, yet here it is a stored glyph that must be found, so a
    // table cannot use that id to mean an empty place.
    std::vector<int> codes = {0, 1, 255, 256, 0x7F, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF, 0x7FFFFFFF, -1, -300};
    // The step of 3 leaves gaps between stored codes: 0xAC00 is present and 0xAC01, looked up
    // below, is not.
    for (int c = 0xAC00; c < 0xAC00 + 2000; c += 3)
        codes.push_back(c);
    // The codes are all different, so the index stored as the advance identifies one glyph and no
    // entry replaces another.
    for (std::size_t i = 0; i < codes.size(); ++i)
        font.charInfos.push_back(glyph(codes[i], int(i)));
    for (int first = 0; first < 40; ++first)
        for (int second = 0; second < 40; ++second)
            if ((first + second) % 3 == 0)
                font.kernings.push_back({'A' + 64 * first, 0xAC00 + 64 * second, -(first * 40 + second) - 1});
    font.kernings.push_back({-1, -1, 7});

    for (std::size_t i = 0; i < codes.size(); ++i) {
        const qzBitmapFont::CharInfo* found = font.GetCharInfo(codes[i]);
        ASSERT_NE(found, nullptr) << codes[i];
        EXPECT_EQ(found->xadvance, int(i)) << codes[i];
    }
    // These codes lie next to stored ones, such as 254 and 257 around 255 and 256, so a lookup
    // that lands on a neighbour is caught.
    for (int absent : {2, 254, 257, 0xAC01, 0xFFFE, 0x1F601, 0x110000, -2})
        EXPECT_EQ(font.GetCharInfo(absent), nullptr) << absent;

    for (int first = 0; first < 40; ++first)
        for (int second = 0; second < 40; ++second) {
            const char32_t a = char32_t('A' + 64 * first), b = char32_t(0xAC00 + 64 * second);
            EXPECT_EQ(font.GetKerning(a, b), (first + second) % 3 == 0 ? -(first * 40 + second) - 1 : 0)
                << first << " " << second;
            // Stored first codes end at 65 + 64 * 39 = 2561, far below 0xAC00, so a swapped pair
            // can never match a stored one.
            EXPECT_EQ(font.GetKerning(b, a), 0) << first << " " << second;
        }
    // The cast wraps to 0xFFFFFFFF, which has the same bits as the int -1 stored above.
    EXPECT_EQ(font.GetKerning(char32_t(-1), char32_t(-1)), 7);
    EXPECT_EQ(font.GetKerning(u'A', u'B'), 0);
}

TEST(qzBitmapFontTest, TablesStayAsBuiltUntilRebuilt) {
    qzBitmapFont font;
    font.charInfos = {glyph('A', 10)};
    font.kernings = {{'A', 'V', -2}};
    // These two lookups build the tables. Without them the edits below would be picked up by the
    // first build and the test would show nothing.
    ASSERT_NE(font.GetCharInfo('A'), nullptr);
    ASSERT_EQ(font.GetKerning(u'A', u'V'), -2);

    font.charInfos.push_back(glyph('B', 11));
    font.kernings[0].amount = -5;
    EXPECT_EQ(font.GetCharInfo('B'), nullptr) << "a built, non-empty table is not rebuilt by a lookup";
    EXPECT_EQ(font.GetKerning(u'A', u'V'), -2);

    font.RebuildCharInfoTable();
    font.RebuildKerningTable();
    EXPECT_NE(font.GetCharInfo('B'), nullptr);
    EXPECT_EQ(font.GetKerning(u'A', u'V'), -5);
}

TEST(qzBitmapFontTest, AnEmptyGlyphTableIsRebuiltOnLookup) {
    qzBitmapFont font;
    EXPECT_EQ(font.GetCharInfo('A'), nullptr);
    font.charInfos = {glyph('A', 10)};
    const qzBitmapFont::CharInfo* found = font.GetCharInfo('A');
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->xadvance, 10);
}

TEST(qzBitmapFontTest, ResetEmptiesTheFontAndDropsTheTables) {
    engine::Texture2D texture(4, 4);
    qzBitmapFont font;
    font.texture = &texture;
    font.rawFontGUID = "font";
    font.rawTextureGUID = "tex";
    font.charInfos = {glyph('A', 10)};
    font.kernings = {{'A', 'V', -2}};
    font.baseLine = 20;
    font.lineHeight = 30;
    font.size = 24;
    // Both lookups are made for their side effect: they build the tables, so the has_value checks
    // after Reset have something to detect.
    font.GetCharInfo('A');
    font.GetKerning(u'A', u'V');

    font.Reset();
    EXPECT_EQ(font.texture.get(), nullptr);
    EXPECT_TRUE(font.rawFontGUID.empty());
    EXPECT_TRUE(font.charInfos.empty());
    EXPECT_TRUE(font.kernings.empty());
    EXPECT_EQ(font.baseLine, 0);
    EXPECT_EQ(font.lineHeight, 0);
    EXPECT_EQ(font.size, 0);
    EXPECT_FALSE(font.charInfoTable.has_value());
    EXPECT_FALSE(font.kerningTable.has_value());
    EXPECT_EQ(font.GetKerning(u'A', u'V'), 0) << "the old pair must not survive a reset";
}

TEST(qzBitmapFontTest, CopyGlyphDropsOnlyTheTrimOffsets) {
    // The values follow the field order id, trim_x, trim_y, x, y, width, height, xoffset, yoffset,
    // xadvance, rotated, and all differ, so a mixed-up field would show.
    qzBitmapFont::CharInfo c{65, 3, 4, 5, 6, 7, 8, 9, 10, 11, true};
    const qzBitmapFont::CharInfo copy = qzBitmapFont::CharInfo::CopyGlyph(c);
    EXPECT_EQ(copy.trim_x, 0);
    EXPECT_EQ(copy.trim_y, 0);
    c.trim_x = c.trim_y = 0;
    EXPECT_EQ(std::tie(copy.id, copy.x, copy.y, copy.width, copy.height, copy.xoffset, copy.yoffset,
                       copy.xadvance, copy.rotated),
              std::tie(c.id, c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance, c.rotated));
    const qzBitmapFont::CharInfo plain = qzBitmapFont::CharInfo{65, 3, 4, 5, 6, 7, 8, 9, 10, 11, true};
    const qzBitmapFont::CharInfo plainCopy = plain;
    EXPECT_EQ(plainCopy.trim_x, 3) << "an ordinary copy keeps the trim offsets";
}

TEST(qzBitmapFontTest, TurnedGlyphsSwapTheirStoredExtent) {
    qzBitmapFont::CharInfo c;
    c.width = 7;
    c.height = 9;
    EXPECT_EQ(c.rotatedWidth(), 7);
    EXPECT_EQ(c.rotatedHeight(), 9);
    c.rotated = true;
    EXPECT_EQ(c.rotatedWidth(), 9);
    EXPECT_EQ(c.rotatedHeight(), 7);
}

} // namespace
} // namespace qz2D
