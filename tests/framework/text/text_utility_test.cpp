// Text utilities: the character classes, where lines break for Latin words, Hangul words and CJK
// characters, the line-taking edge cases, the collapse switches, one-line glyph layout with both kinds of
// font, and UTF-8 conversion.
#include "framework/text/FontFiles.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzFont.h"
#include "framework/text/qzTextUtility.h"
#include "platform/engine/Font.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Vec2;
using engine::Vec3;

// Latin letters, digits, white space and line breaks advance 10 pixels, CJK and Hangul characters and
// U+1F600 20; the pair A V is kerned by −2.
class MeasuredFont {
public:
    MeasuredFont() {
        font.texture = &texture;
        font.size = 10;
        std::u16string latin = u" \t\f\r\nabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (char16_t c : latin)
            add(c, 10);
        for (char32_t c :
             std::u32string(U"你好世界日本語テキスト안녕하세요계\u3105\uAC00\u3042\u4E00\U00020BB7"
                            U"\U0001F600"))
            add(c, 20);
        font.kernings = {{'A', 'V', -2}};
        wrapper.Set(&font);
    }

    engine::Texture2D texture{64, 64, "glyphs"};
    qzBitmapFont font{"font/measured"};
    qzFont wrapper;

private:
    void add(char32_t c, int advance) {
        qzBitmapFont::CharInfo g;
        g.id = std::int32_t(c);
        g.x = g.y = 0;
        g.width = g.height = 8;
        g.xoffset = g.yoffset = 0;
        g.xadvance = advance;
        font.charInfos.push_back(g);
    }
};

struct Line {
    std::u16string text;
    float endX;
    bool broke; // the call answered true
};

// Every line CalcTextLine takes from the text, from index 0 until it answers false.
std::vector<Line> takeLines(const qzFont& font, std::u16string_view text, float maxWidth, bool wrap,
                            bool collapseSpace = false, bool collapseLinebreak = false) {
    std::vector<Line> lines;
    int index = 0;
    for (int guard = 0; guard < 100; ++guard) {
        std::u16string builder;
        float endX = -1;
        int next = -1;
        const bool broke = qzTextUtility::CalcTextLine(endX, next, builder, text, index, maxWidth, font, 0, 0,
                                                       wrap, collapseSpace, collapseLinebreak);
        lines.push_back({builder, endX, broke});
        EXPECT_TRUE(!broke || next > index) << "a line must make progress";
        index = next;
        if (!broke)
            return lines;
    }
    ADD_FAILURE() << "the text never ran out";
    return lines;
}

std::string show(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c == u'\n')
            out += "\\n";
        else if (c == u'\r')
            out += "\\r";
        else if (c < 0x80)
            out += char(c);
        else
            out += "\\u" + std::to_string(int(c));
    }
    return out;
}

TEST(qzTextUtilityTest, CharacterClassesFollowTheirRanges) {
    struct Case {
        char32_t ch;
        bool chinese, japanese, breaks;
    };
    const std::vector<Case> cases = {
        {u'a', false, false, false},    {u'\t', false, false, true},    {u'\n', false, false, true},
        {u'\f', false, false, true},    {u'\r', false, false, true},    {u' ', false, false, true},
        {u'\v', false, false, false},   {0x2E7F, false, false, false},  {0x2E80, true, false, true},
        {0x2FDF, true, false, true},    {0x2FE0, false, false, false},  {0x3000, true, false, true},
        {0x303F, true, false, true},    {0x3040, false, true, true},    {0x3042, false, true, true},
        {0x30FF, false, true, true},    {0x3100, false, false, false},  {0x3105, false, false, false},
        {0x31BF, false, false, false},  {0x31C0, true, false, true},    {0x31EF, true, false, true},
        {0x31F0, false, true, true},    {0x31FF, false, true, true},    {0x3200, true, false, true},
        {0x33FF, true, false, true},    {0x3400, true, false, true},    {0x4DBF, true, false, true},
        {0x4DC0, true, false, true},    {0x4DFF, true, false, true},    {0x4E00, true, false, true},
        {0x9FBF, true, false, true},    {0x9FC0, false, false, false},  {0xAC00, false, false, false},
        {0xD7A3, false, false, false},  {0xF8FF, false, false, false},  {0xF900, true, false, true},
        {0xFAFF, true, false, true},    {0xFB00, false, false, false},  {0xFF01, false, false, false},
        {0x1F600, false, false, false}, {0x1FFFF, false, false, false}, {0x20000, true, false, true},
        {0x20BB7, true, false, true},   {0x3FFFF, true, false, true},   {0x40000, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ch));
        EXPECT_EQ(qzTextUtility::IsChinese(c.ch), c.chinese);
        EXPECT_EQ(qzTextUtility::IsJapanese(c.ch), c.japanese);
        EXPECT_EQ(qzTextUtility::CanWordBreak(c.ch), c.breaks);
    }
}

TEST(qzTextUtilityTest, LinesBreakBetweenWordsAndBetweenCjkCharacters) {
    MeasuredFont f;
    struct Case {
        const char* what;
        std::u16string text;
        float maxWidth;
        bool wrap;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {"the space after a fitting word stays",
         u"Hello world",
         80,
         true,
         {{u"Hello ", 60, true}, {u"world", 50, false}}},
        {"the space after a line's first word is always taken",
         u"Hello world",
         55,
         true,
         {{u"Hello ", 60, true}, {u"world", 50, false}}},
        {"the space at which a later word overflows is dropped, its advance counted",
         u"Hi you there",
         65,
         true,
         {{u"Hi you", 70, true}, {u"there", 50, false}}},
        {"a one-character word is never moved",
         u"Hi a b",
         35,
         true,
         {{u"Hi a", 50, true}, {u"b", 10, false}}},
        {"a word wider than the line stays whole",
         u"Supercalifragilistic",
         50,
         true,
         {{u"Supercalifragilistic", 200, false}}},
        {"a long word after a short one moves whole",
         u"a Supercalifragilistic",
         50,
         true,
         {{u"a ", 20, true}, {u"Supercalifragilistic", 200, false}}},
        {"Chinese wraps between any two characters",
         u"你好世界",
         45,
         true,
         {{u"你好", 40, true}, {u"世界", 40, false}}},
        {"ideographs beyond U+FFFF wrap between any two, a pair never split",
         u"\U00020BB7\U00020BB7\U00020BB7",
         45,
         true,
         {{u"\U00020BB7\U00020BB7", 40, true}, {u"\U00020BB7", 20, false}}},
        {"an emoji is one character of a word",
         u"a\U0001F600b c",
         45,
         true,
         {{u"a\U0001F600b ", 50, true}, {u"c", 10, false}}},
        {"Japanese wraps between any two characters",
         u"日本語テキスト",
         45,
         true,
         {{u"日本", 40, true}, {u"語テ", 40, true}, {u"キス", 40, true}, {u"ト", 20, false}}},
        {"a Latin word after CJK characters moves as a whole",
         u"你好world",
         60,
         true,
         {{u"你好", 40, true}, {u"world", 50, false}}},
        {"Hangul syllables form words that wrap at spaces",
         u"안녕하세요 세계",
         110,
         true,
         {{u"안녕하세요 ", 110, true}, {u"세계", 40, false}}},
        {"bopomofo and Hangul form a word that moves whole",
         u"\u4E00\u3105\uAC00",
         30,
         true,
         {{u"\u4E00", 20, true}, {u"\u3105\uAC00", 40, false}}},
        {"hiragana breaks between characters",
         u"\u3042\u3042\u4E00",
         45,
         true,
         {{u"\u3042\u3042", 40, true}, {u"\u4E00", 20, false}}},
        {"kerning takes part in the measuring", u"AV AV", 47, true, {{u"AV AV", 46, false}}},
        {"without wrapping a text without line feeds is one line",
         u"Hello world",
         10,
         false,
         {{u"Hello world", 110, false}}},
        {"a line feed ends its line and stays in it",
         u"a\nb",
         100,
         false,
         {{u"a\n", 20, true}, {u"b", 10, false}}},
        {"a line feed ends its line also when wrapping",
         u"a\nb",
         100,
         true,
         {{u"a\n", 20, true}, {u"b", 10, false}}},
        {"an empty text answers false at once", u"", 100, true, {{u"", 0, false}}},
        {"a carriage return and a line feed end two lines",
         u"a\r\nb",
         100,
         true,
         {{u"a\r", 20, true}, {u"\n", 10, true}, {u"b", 10, false}}},
        {"a line full exactly at a line feed gives the line feed a line of its own",
         u"a b\nc",
         30,
         true,
         {{u"a b", 30, true}, {u"\n", 10, true}, {u"c", 10, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Line> got = takeLines(f.wrapper, c.text, c.maxWidth, c.wrap);
        ASSERT_EQ(got.size(), c.lines.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            EXPECT_EQ(show(got[i].text), show(c.lines[i].text));
            EXPECT_FLOAT_EQ(got[i].endX, c.lines[i].endX);
            EXPECT_EQ(got[i].broke, c.lines[i].broke);
        }
    }
}

TEST(qzTextUtilityTest, LineTakingStartsAtTheGivenIndexAndAppends) {
    MeasuredFont f;
    std::u16string builder = u"> ";
    float endX = -1;
    int next = -1;
    EXPECT_TRUE(qzTextUtility::CalcTextLine(endX, next, builder, u"Hello big world", 6, 40, f.wrapper, 0, 0,
                                            true, false, false));
    EXPECT_EQ(show(builder), "> big ");
    EXPECT_EQ(next, 10);
    EXPECT_FLOAT_EQ(endX, 40);

    EXPECT_FALSE(
        qzTextUtility::CalcTextLine(endX, next, builder, u"abc", 7, 40, f.wrapper, 0, 0, true, false, false));
    EXPECT_EQ(show(builder), "> big ") << "an index past the end takes nothing";
    EXPECT_EQ(next, 7);
    EXPECT_FLOAT_EQ(endX, 0);
}

TEST(qzTextUtilityTest, CollapseSwitchesFoldWhiteSpaceAndLineBreaks) {
    MeasuredFont f;
    struct Case {
        const char* what;
        std::u16string text;
        bool collapseSpace, collapseLinebreak;
        std::vector<std::u16string> lines;
    };
    const std::vector<Case> cases = {
        {"a run of white space is one space, a leading run is skipped", u"  a \t  b", true, false, {u"a b"}},
        {"line breaks become spaces that do not end the line", u"a\nb\r\nc", false, true, {u"a b  c"}},
        {"both: line breaks fold into the surrounding run", u"a \n b", true, true, {u"a b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Line> got =
            takeLines(f.wrapper, c.text, 1000, true, c.collapseSpace, c.collapseLinebreak);
        ASSERT_EQ(got.size(), c.lines.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(show(got[i].text), show(c.lines[i]));
    }
}

// ---- one line as glyph quads

struct BitmapLineFont {
    engine::Texture2D texture{100, 50, "glyphs"};
    qzBitmapFont font{"font/line"};

    BitmapLineFont() {
        font.texture = &texture;
        //               id   trim  x   y   w  h  xoff yoff adv rotated
        font.charInfos = {{'A', 0, 0, 10, 20, 8, 12, 1, 3, 10, false},
                          {'B', 0, 0, 40, 5, 6, 14, 2, 1, 9, true},
                          {' ', 0, 0, 0, 0, 0, 0, 0, 0, 5, false}};
    }
};

TEST(qzTextUtilityTest, BitmapLineQuadsGrowDownFromTheLineTop) {
    engine::testkit::LogCapture logs;
    BitmapLineFont f;
    const Vec3 untouched{-7, -7, -7};
    const std::u16string text = u"A B\nxA";
    std::vector<Vec3> vertices(4 * text.size(), untouched);
    std::vector<Vec2> uvs(4 * text.size(), Vec2{-7, -7});
    qzTextUtility::BuildTextLine(vertices, uvs, text, f.font, 0, 0, /*wordSpacing*/ 3, /*letterSpacing*/ 2);

    const Vec2 texel{1.0f / 100, 1.0f / 50};
    // 'A' at pen 0: corners (x + xoffset, yoffset) clockwise in y-down space; texture from its rectangle.
    EXPECT_EQ(vertices[0], (Vec3{1, 3, 0}));
    EXPECT_EQ(vertices[1], (Vec3{9, 3, 0}));
    EXPECT_EQ(vertices[2], (Vec3{9, 15, 0}));
    EXPECT_EQ(vertices[3], (Vec3{1, 15, 0}));
    EXPECT_EQ(uvs[0], (texel * Vec2{10, 32}));
    EXPECT_EQ(uvs[1], (texel * Vec2{18, 32}));
    EXPECT_EQ(uvs[2], (texel * Vec2{18, 20}));
    EXPECT_EQ(uvs[3], (texel * Vec2{10, 20}));
    // ' ' at pen 10 + 2 = 12 and 'B' at 12 + 2 + 3 (after a space) + 5 = 22; 'B' is stored turned.
    EXPECT_EQ(vertices[8], (Vec3{24, 1, 0}));
    EXPECT_EQ(vertices[10], (Vec3{30, 15, 0}));
    EXPECT_EQ(uvs[8], (texel * Vec2{54, 5}));
    EXPECT_EQ(uvs[9], (texel * Vec2{54, 11}));
    EXPECT_EQ(uvs[10], (texel * Vec2{40, 11}));
    EXPECT_EQ(uvs[11], (texel * Vec2{40, 5}));
    // The line feed and the character the font lacks keep their slots and do not move the pen.
    for (int i = 12; i < 20; ++i)
        EXPECT_EQ(vertices[std::size_t(i)], untouched) << i;
    EXPECT_EQ(vertices[20], (Vec3{22 + 9 + 2 + 1, 3, 0})) << "'A' after 'B' at pen 33";
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 0u);
}

TEST(qzTextUtilityTest, LineSlotsArePerCodePoint) {
    engine::testkit::LogCapture logs;
    BitmapLineFont f;
    // Three characters, four units: U+1F600 is one character the font lacks, so it keeps slots 4…7.
    const std::u16string text = u"A\U0001F600B";
    std::vector<Vec3> vertices(12, Vec3{-7});
    std::vector<Vec2> uvs(12, Vec2{-7});
    qzTextUtility::BuildTextLine(vertices, uvs, text, f.font, 0, 0, 0, 0);
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 0u) << "twelve slots hold three characters";
    EXPECT_EQ(vertices[0], (Vec3{1, 3, 0}));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(vertices[std::size_t(i)], Vec3{-7}) << i;
    EXPECT_EQ(vertices[8], (Vec3{10 + 2, 1, 0})) << "'B' in the third slots, the pen past 'A' only";
}

TEST(qzTextUtilityTest, LineArraysTooShortAreLeftAlone) {
    engine::testkit::LogCapture logs;
    BitmapLineFont f;
    std::vector<Vec3> vertices(7, Vec3{-7});
    std::vector<Vec2> uvs(8, Vec2{-7});
    qzTextUtility::BuildTextLine(vertices, uvs, u"AB", f.font, 0, 0, 0, 0);
    for (const Vec3& v : vertices)
        EXPECT_EQ(v, Vec3{-7});
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 1u);
}

TEST(qzTextUtilityTest, DynamicLineQuadsHangFromTheTopOfJ) {
    const FontFileLookup file = FindFontFile(kLatinFontFile);
    if (!file)
        GTEST_SKIP() << file.error;
    engine::testkit::LogCapture logs;
    std::unique_ptr<engine::Font> font = engine::Font::load(file.path);
    ASSERT_TRUE(font);
    const int size = 20;
    const std::u16string text = u"j\nHj";
    std::vector<Vec3> vertices(4 * text.size(), Vec3{-7});
    std::vector<Vec2> uvs(4 * text.size(), Vec2{-7});
    qzTextUtility::BuildTextLine(vertices, uvs, text, *font, 0, size, 0, /*letterSpacing*/ 3);

    engine::CharacterInfo j, h;
    ASSERT_TRUE(font->getCharacterInfo(u'j', j, size));
    ASSERT_TRUE(font->getCharacterInfo(u'H', h, size));
    // y grows downward from a reference fontSize above the top of "j": the top of "j" lies at fontSize.
    EXPECT_FLOAT_EQ(vertices[2].y, float(size));
    EXPECT_FLOAT_EQ(vertices[0].y, float(size) - j.vert.height);
    EXPECT_FLOAT_EQ(vertices[0].x, j.vert.x);
    EXPECT_EQ(uvs[0], (Vec2{j.uv.xMin(), j.uv.yMin()}));
    EXPECT_EQ(uvs[2], (Vec2{j.uv.xMax(), j.uv.yMax()}));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(vertices[std::size_t(i)], Vec3{-7}) << "the line feed's slots are left";
    // The pen moves by each glyph's advance plus the letter spacing (also past the line feed's place).
    const float penH = j.advance + 3;
    EXPECT_FLOAT_EQ(vertices[8].x, penH + h.vert.x);
    EXPECT_FLOAT_EQ(vertices[10].y, float(size) + j.vert.y - h.vert.y);
    EXPECT_FLOAT_EQ(vertices[12].x, penH + h.advance + 3 + j.vert.x);
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 0u);
}

TEST(qzTextUtilityTest, Utf8BecomesSixteenBitCodeUnits) {
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"Hello", u"Hello"},
        {"\xEC\x95\x88\xEB\x85\x95", u"안녕"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", u"日本"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // a surrogate pair
        {"a\xFF"
         "b",
         u"a\uFFFDb"}, // a byte that starts nothing
        {"a\xE6\x97"
         "b",
         u"a\uFFFDb"},                           // a sequence cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // an overlong form: each byte
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate: each byte
        {"abc\xE6", u"abc\uFFFD"},               // cut at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(qzTextUtility::FromUtf8(c.utf8)), show(c.expected)) << c.utf8;
}

} // namespace
} // namespace qz2D
