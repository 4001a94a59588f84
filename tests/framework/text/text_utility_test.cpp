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

// A square glyph of `size` pixels at the texture's corner that advances `advance`.
void addGlyph(qzBitmapFont& font, char32_t c, int advance, int size) {
    // The glyphs have no offsets and share one texture corner, since the tests built on them read
    // advances and line text but no quads. The id holds a whole code point, so a character above
    // U+FFFF is one glyph rather than two surrogates.
    qzBitmapFont::CharInfo g;
    g.id = std::int32_t(c);
    g.x = g.y = 0;
    g.width = g.height = size;
    g.xoffset = g.yoffset = 0;
    g.xadvance = advance;
    font.charInfos.push_back(g);
}

// Latin letters, digits, white space and line breaks advance 10 pixels, CJK and Hangul characters and
// U+1F600 20; the pair A V is kerned by −2.
class MeasuredFont {
public:
    MeasuredFont() {
        font.texture = &texture;
        font.size = 10;
        // The line breaks get an advance too, which the expected widths include: "a\n" ends at 10
        // + 10 = 20.
        std::u16string latin = u" \t\f\r\nabcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (char16_t c : latin)
            add(c, 10);
        // This loop runs over 32-bit characters so that U+20BB7 and U+1F600 are added as single
        // glyphs. A loop over 16-bit units would add their surrogate halves instead.
        for (char32_t c :
             std::u32string(U"你好世界日本語テキスト안녕하세요계\u3105\uAC00\u3042\u4E00\U00020BB7"
                            U"\U0001F600"))
            add(c, 20);
        font.kernings = {{'A', 'V', -2}};
        // The wrapper gets the font last, when glyphs and kernings are complete.
        wrapper.Set(&font);
    }

    // The constructor stores the address of the texture in the font and hands the font's address
    // to the wrapper, so an object must stay where it was built; a copy would still refer to the
    // members of the first one. The declaration order also matters: members are destroyed in
    // reverse, so the wrapper goes before the font and the font before the texture.
    engine::Texture2D texture{64, 64, "glyphs"};
    qzBitmapFont font{"font/measured"};
    qzFont wrapper;

private:
    void add(char32_t c, int advance) { addGlyph(font, c, advance, 8); }
};

// What one CalcTextLine call gave, or is expected to give. The start index of the next line is not
// kept here; the table with uneven advances checks it separately.
struct Line {
    std::u16string text;
    // The pen position where the line taking stopped. It can exceed the width of the text, because
    // a space dropped at the wrap is still counted: "Hi you" is 60 wide but ends at 70.
    float endX;
    bool broke; // the call answered true
};

// Every line CalcTextLine takes from the text, from index 0 until it answers false.
std::vector<Line> takeLines(const qzFont& font, std::u16string_view text, float maxWidth, bool wrap,
                            bool collapseSpace = false, bool collapseLinebreak = false) {
    // The list gets at least one entry, because the call that answers false is recorded too. An
    // empty text therefore gives one empty line of width 0, and a text whose last space was
    // dropped at the wrap ends with an additional empty line.
    std::vector<Line> lines;
    int index = 0;
    // The bound turns a line taking that never answers false into a test failure instead of a
    // hang. The longest text here needs far fewer than 100 lines.
    for (int guard = 0; guard < 100; ++guard) {
        // CalcTextLine appends to the builder, so each line needs a fresh one. The −1 values are
        // ones no correct call returns, so an output left unset shows up in the comparison.
        std::u16string builder;
        float endX = -1;
        int next = -1;
        const bool broke = qzTextUtility::CalcTextLine(endX, next, builder, text, index, maxWidth, font, 0, 0,
                                                       wrap, collapseSpace, collapseLinebreak);
        lines.push_back({builder, endX, broke});
        // Only a true answer must move the index forward. A false answer ends the loop, and for an
        // empty text it comes with no progress at all.
        EXPECT_TRUE(!broke || next > index) << "a line must make progress";
        index = next;
        if (!broke)
            return lines;
    }
    // This failure does not stop the test, so the caller still gets the lines taken so far and
    // reports the wrong count itself.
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

// A character allows a break when it is Chinese, Japanese or one of tab, line feed, form feed,
// carriage return and space; the vertical tab is not among them. Bopomofo and Hangul belong to
// neither class, so they build words as Latin letters do.
TEST(qzTextUtilityTest, CharacterClassesFollowTheirRanges) {
    struct Case {
        char32_t ch;
        bool chinese, japanese, breaks;
    };
    // The rows sit on the edges of the ranges, with the first character inside next to the last
    // one outside: 0x2E7F is no class and 0x2E80 is Chinese, 0x9FBF is Chinese and 0x9FC0 is not.
    // Moving a bound by one makes a row fail. The ideographic space 0x3000 counts as Chinese, not
    // as white space of its own.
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
        // The trace shows the code point in decimal, so 0x2E80 appears as 11904.
        SCOPED_TRACE(int(c.ch));
        EXPECT_EQ(qzTextUtility::IsChinese(c.ch), c.chinese);
        EXPECT_EQ(qzTextUtility::IsJapanese(c.ch), c.japanese);
        EXPECT_EQ(qzTextUtility::CanWordBreak(c.ch), c.breaks);
    }
}

// A word that would pass maxWidth moves to the next line, unless it starts the line or has one
// character. With "Hi a b" at 35, "Hi " ends at 30 and "a" at 40, yet "a" stays; the space after
// it reaches 50, is dropped from the text and ends the line, so "b" starts the next one.
TEST(qzTextUtilityTest, LinesBreakBetweenWordsAndBetweenCjkCharacters) {
    MeasuredFont f;
    struct Case {
        const char* what;
        std::u16string text;
        float maxWidth;
        // Without wrapping, maxWidth has no effect and only line breaks end a line.
        bool wrap;
        std::vector<Line> lines;
    };
    // Widths are chosen close to the decision they test. "AV AV" is 50 wide without kerning and 46
    // with it, so at 47 it stays on one line only if both pairs are kerned. "Hello " at 55 reaches
    // 60 but keeps its space, as the space follows the line's first word. In "a b\nc" at 30 the
    // line feed would reach 40; unlike a space it is not dropped but starts the next line, which
    // it also ends.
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
        // The collapse switches keep their default of false here; they have tests of their own.
        const std::vector<Line> got = takeLines(f.wrapper, c.text, c.maxWidth, c.wrap);
        // The count must match before the loop indexes the expected lines, or it could read past
        // their end. A mismatch leaves the whole test, so later cases do not run.
        ASSERT_EQ(got.size(), c.lines.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            EXPECT_EQ(show(got[i].text), show(c.lines[i].text));
            EXPECT_FLOAT_EQ(got[i].endX, c.lines[i].endX);
            EXPECT_EQ(got[i].broke, c.lines[i].broke);
        }
    }
}

// Advances of 4 to 22 pixels that differ from letter to letter, kerning between capitals, before and after
// a space, between Hangul syllables, ideographs and after an emoji, and no glyph for "Q" (advance 0).
class UnevenFont {
public:
    // The formulas spread the advances: small letters get 5 to 9 and capitals 7 to 10. With 'A' at
    // 10, 'V' at 9, 'T' at 7 and 'R' at 9, "AVATAR " measures 10 + (9 − 2) + (10 − 3) + 7 + 10 + 9
    // + 4 = 54. Changing an advance or a kerning pair here invalidates the expected numbers in the
    // table below.
    UnevenFont() {
        font.texture = &texture;
        font.size = 12;
        for (char32_t c = 'a'; c <= 'z'; ++c)
            add(c, 5 + int(c * 7 % 5));
        for (char32_t c = 'A'; c <= 'Z'; ++c)
            if (c != 'Q')
                add(c, 7 + int(c * 3 % 4));
        for (char32_t c : std::u32string(U"0123456789.,!?'"))
            add(c, 6);
        // Space and line feed differ by one pixel, so endX tells whether a folded line break was
        // measured as the space it becomes (4) or as itself (5).
        for (const auto& [c, advance] : {std::pair{U' ', 4}, {U'\t', 12}, {U'\f', 3}, {U'\r', 5}, {U'\n', 5}})
            add(c, advance);
        // Some characters occur twice in this list and in the Hangul one. The repeated glyphs are
        // identical, so it makes no difference which entry is found.
        for (char32_t c : std::u32string(U"日本語テキストと混在しているいろはにほへと。、"))
            add(c, 18);
        for (char32_t c : std::u32string(U"안녕하세요가나다라세계여러분"))
            add(c, 17);
        add(0x1F600, 22);
        add(0x20BB7, 19);
        // A pair may hold code points above U+FFFF, so kerning works on whole characters and not
        // on 16-bit units.
        font.kernings = {{'A', 'V', -2}, {'V', 'A', -3},       {'T', 'o', -4},
                         {'o', ' ', 1},  {0xAC00, 0xB098, -5}, {0x65E5, 0x672C, -1},
                         {' ', 'A', -1}, {'r', '.', -2},       {0x1F600, 'x', -3}};
        wrapper.Set(&font);
    }

    engine::Texture2D texture{64, 64, "glyphs"};
    qzBitmapFont font{"font/uneven"};
    qzFont wrapper;

private:
    void add(char32_t c, int advance) { addGlyph(font, c, advance, 6); }
};

// Lines of texts measured with uneven advances and kerning, with and without the collapse switches, as the
// straightforward per-character line taking gave them: a faster walk must give the same lines, widths and
// next indices.
TEST(qzTextUtilityTest, UnevenlyMeasuredTextsBreakAsBefore) {
    UnevenFont f;
    // Adds the next start index to what is compared, so a dropped space or a skipped run must also
    // be consumed, not just left out of the text. The index counts 16-bit units: two emoji and a
    // space end at 5.
    struct Expected {
        std::u16string text;
        float endX;
        int endIndex;
        bool broke;
    };
    struct Case {
        const char* what;
        std::u16string text;
        float maxWidth;
        bool wrap, collapseSpace, collapseLinebreak;
        std::vector<Expected> lines;
    };
    const std::vector<Case> cases = {
        {"kerned capitals",
         u"AVATAR To Toto Vat VAT",
         30,
         true,
         false,
         false,
         {{u"AVATAR ", 54, 7, true},
          {u"To ", 15, 10, true},
          {u"Toto ", 29, 15, true},
          {u"Vat ", 29, 19, true},
          {u"VAT", 23, 22, false}}},
        {"kerned capitals",
         u"AVATAR To Toto Vat VAT",
         45,
         true,
         false,
         false,
         {{u"AVATAR ", 54, 7, true},
          {u"To Toto ", 44, 15, true},
          {u"Vat ", 29, 19, true},
          {u"VAT", 23, 22, false}}},
        {"kerned capitals",
         u"AVATAR To Toto Vat VAT",
         61,
         true,
         false,
         false,
         {{u"AVATAR ", 54, 7, true}, {u"To Toto ", 44, 15, true}, {u"Vat VAT", 52, 22, false}}},
        {"prose",
         u"Hello world, this is a test of the wrapping rule. Really.",
         50,
         true,
         false,
         false,
         {{u"Hello ", 38, 6, true},
          {u"world, ", 44, 13, true},
          {u"this is a", 56, 23, true},
          {u"test of ", 50, 31, true},
          {u"the ", 26, 35, true},
          {u"wrapping ", 63, 44, true},
          {u"rule. ", 40, 50, true},
          {u"Really.", 50, 57, false}}},
        {"prose",
         u"Hello world, this is a test of the wrapping rule. Really.",
         83,
         true,
         false,
         false,
         {{u"Hello world, ", 82, 13, true},
          {u"this is a test", 86, 28, true},
          {u"of the ", 46, 35, true},
          {u"wrapping ", 63, 44, true},
          {u"rule. ", 40, 50, true},
          {u"Really.", 50, 57, false}}},
        {"prose",
         u"Hello world, this is a test of the wrapping rule. Really.",
         123,
         true,
         false,
         false,
         {{u"Hello world, this is", 125, 21, true},
          {u"a test of the ", 89, 35, true},
          {u"wrapping rule. ", 103, 50, true},
          {u"Really.", 50, 57, false}}},
        {"mixed",
         u"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8\u3068 English words "
         u"\u6DF7\u5728\u3057\u3066\u3044\u308B\u3002",
         60,
         true,
         false,
         false,
         {{u"\u65E5\u672C\u8A9E", 53, 3, true},
          {u"\u30C6\u30AD\u30B9", 54, 6, true},
          {u"\u30C8\u3068 ", 40, 9, true},
          {u"English ", 49, 17, true},
          {u"words \u6DF7", 55, 24, true},
          {u"\u5728\u3057\u3066", 54, 27, true},
          {u"\u3044\u308B\u3002", 54, 30, false}}},
        {"mixed",
         u"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8\u3068 English words "
         u"\u6DF7\u5728\u3057\u3066\u3044\u308B\u3002",
         101,
         true,
         false,
         false,
         {{u"\u65E5\u672C\u8A9E\u30C6\u30AD", 89, 5, true},
          {u"\u30B9\u30C8\u3068 ", 58, 9, true},
          {u"English words ", 86, 23, true},
          {u"\u6DF7\u5728\u3057\u3066\u3044", 90, 28, true},
          {u"\u308B\u3002", 36, 30, false}}},
        {"hangul",
         u"\uC548\uB155\uD558\uC138\uC694 \uAC00\uB098\uB2E4\uB77C \uC138\uACC4 \uC5EC\uB7EC\uBD84",
         40,
         true,
         false,
         false,
         {{u"\uC548\uB155\uD558\uC138\uC694 ", 89, 6, true},
          {u"\uAC00\uB098\uB2E4\uB77C ", 67, 11, true},
          {u"\uC138\uACC4 ", 38, 14, true},
          {u"\uC5EC\uB7EC\uBD84", 51, 17, false}}},
        {"hangul",
         u"\uC548\uB155\uD558\uC138\uC694 \uAC00\uB098\uB2E4\uB77C \uC138\uACC4 \uC5EC\uB7EC\uBD84",
         70,
         true,
         false,
         false,
         {{u"\uC548\uB155\uD558\uC138\uC694 ", 89, 6, true},
          {u"\uAC00\uB098\uB2E4\uB77C ", 67, 11, true},
          {u"\uC138\uACC4 ", 38, 14, true},
          {u"\uC5EC\uB7EC\uBD84", 51, 17, false}}},
        {"breaks",
         u"a\nb\r\nc  d\t\te\ff gh",
         15,
         true,
         false,
         false,
         {{u"a\n", 14, 2, true},
          {u"b\r", 11, 4, true},
          {u"\n", 5, 5, true},
          {u"c ", 16, 8, true},
          {u"d\t", 29, 11, true},
          {u"e\ff", 23, 15, true},
          {u"gh", 14, 17, false}}},
        {"breaks",
         u"a\nb\r\nc  d\t\te\ff gh",
         1000,
         true,
         false,
         false,
         {{u"a\n", 14, 2, true},
          {u"b\r", 11, 4, true},
          {u"\n", 5, 5, true},
          {u"c  d\t\te\ff gh", 82, 17, false}}},
        {"breaks",
         u"a\nb\r\nc  d\t\te\ff gh",
         15,
         false,
         false,
         false,
         {{u"a\n", 14, 2, true},
          {u"b\r", 11, 4, true},
          {u"\n", 5, 5, true},
          {u"c  d\t\te\ff gh", 82, 17, false}}},
        {"surrogates",
         u"\U0001F600\U0001F600 x\U0001F600y QQQ \u0416\u0416 \U00020BB7\U00020BB7\U00020BB7",
         20,
         true,
         false,
         false,
         {{u"\U0001F600\U0001F600 ", 48, 5, true},
          {u"x\U0001F600y ", 38, 10, true},
          {u"QQQ \u0416\u0416 ", 8, 17, true},
          {u"\U00020BB7", 19, 19, true},
          {u"\U00020BB7", 19, 21, true},
          {u"\U00020BB7", 19, 23, false}}},
        {"surrogates",
         u"\U0001F600\U0001F600 x\U0001F600y QQQ \u0416\u0416 \U00020BB7\U00020BB7\U00020BB7",
         50,
         true,
         false,
         false,
         {{u"\U0001F600\U0001F600 ", 48, 5, true},
          {u"x\U0001F600y QQQ \u0416\u0416 ", 46, 17, true},
          {u"\U00020BB7\U00020BB7", 38, 21, true},
          {u"\U00020BB7", 19, 23, false}}},
        {"spaces",
         u"  leading spaces and trailing   ",
         30,
         true,
         false,
         false,
         {{u"  ", 8, 2, true},
          {u"leading ", 47, 10, true},
          {u"spaces ", 47, 17, true},
          {u"and ", 23, 21, true},
          {u"trailing ", 59, 31, true},
          {u" ", 4, 32, false}}},
        {"long",
         u"Supercalifragilisticexpialidocious is long",
         40,
         true,
         false,
         false,
         {{u"Supercalifragilisticexpialidocious ", 238, 35, true}, {u"is long", 38, 42, false}}},
        {"zero",
         u"word by word",
         0,
         true,
         false,
         false,
         {{u"word ", 32, 5, true}, {u"by ", 17, 8, true}, {u"word", 28, 12, false}}},
        {"nowrap",
         u"AV To\nline two\r\nthree",
         10,
         false,
         false,
         false,
         {{u"AV To\n", 36, 6, true},
          {u"line two\r", 54, 15, true},
          {u"\n", 5, 16, true},
          {u"three", 37, 21, false}}},
        {"collapse",
         u"  a \t  b\n\nc  d ",
         20,
         true,
         true,
         false,
         {{u"a b", 19, 8, true},
          {u"\n", 5, 9, true},
          {u"\n", 5, 10, true},
          {u"c d", 21, 15, true},
          {u"", 0, 15, false}}},
        {"collapse",
         u"  a \t  b\n\nc  d ",
         20,
         true,
         false,
         true,
         {{u"  a", 21, 4, true}, {u"\t  b", 30, 9, true}, {u" c  d", 29, 15, true}, {u"", 0, 15, false}}},
        {"collapse",
         u"  a \t  b\n\nc  d ",
         20,
         true,
         true,
         true,
         {{u"a b", 23, 9, true}, {u"c d", 21, 15, true}, {u"", 0, 15, false}}},
        {"collapse", u"  a \t  b\n\nc  d ", 20, false, true, true, {{u"a b c d ", 44, 15, false}}},

    };
    // The "collapse" rows at 20 show how the switches interact. Folding spaces alone gives "a b"
    // at 19, and the line feed, which would reach 24, gets its own line. Folding both makes that
    // line feed a space of 4, which reaches 23 and is dropped, and the second one vanishes as part
    // of the next line's leading run.
    for (const Case& c : cases) {
        // Several rows share a name, so the width is needed to tell them apart in the log.
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.maxWidth));
        int index = 0;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            std::u16string builder;
            float endX = -1;
            int next = -1;
            // The lines are taken one by one here rather than through takeLines, because that
            // helper does not return the next index.
            const bool broke =
                qzTextUtility::CalcTextLine(endX, next, builder, c.text, index, c.maxWidth, f.wrapper, 0, 0,
                                            c.wrap, c.collapseSpace, c.collapseLinebreak);
            EXPECT_EQ(show(builder), show(c.lines[i].text));
            EXPECT_FLOAT_EQ(endX, c.lines[i].endX);
            EXPECT_EQ(next, c.lines[i].endIndex);
            // This also checks the number of lines: the last expected line of each case has false,
            // so a text that ends too early or goes on too long fails here. It is fatal because
            // the following lines would start from a meaningless index.
            ASSERT_EQ(broke, c.lines[i].broke);
            index = next;
        }
    }
}

// Text already in the builder is kept and not measured: the line ends at 40, the width of "big ",
// although the builder also holds "> ". "world" would reach 90 and stays for the next call, which
// starts at index 10.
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

    // The same variables are reused on purpose. The call leaves the builder as it was, returns the
    // given index 7 although the text has 3 characters, and resets endX from 40 to 0.
    EXPECT_FALSE(
        qzTextUtility::CalcTextLine(endX, next, builder, u"abc", 7, 40, f.wrapper, 0, 0, true, false, false));
    EXPECT_EQ(show(builder), "> big ") << "an index past the end takes nothing";
    EXPECT_EQ(next, 7);
    EXPECT_FLOAT_EQ(endX, 0);
}

// The width of 1000 is never reached, so the resulting lines depend on the switches alone.
TEST(qzTextUtilityTest, CollapseSwitchesFoldWhiteSpaceAndLineBreaks) {
    MeasuredFont f;
    struct Case {
        const char* what;
        std::u16string text;
        bool collapseSpace, collapseLinebreak;
        std::vector<std::u16string> lines;
    };
    // A carriage return with a line feed is two characters and becomes two spaces when only line
    // breaks collapse, hence the double space in "a b  c". With both switches on, the space, line
    // feed and space in "a \n b" are one run and leave a single space.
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
    // Width and height differ so that swapping the two when scaling texture coordinates changes
    // the result.
    engine::Texture2D texture{100, 50, "glyphs"};
    qzBitmapFont font{"font/line"};

    // The offsets, sizes and advances differ between 'A' and 'B', so a mixed-up field shows in the
    // corners. 'B' is 6 wide and 14 high on screen but covers 14 by 6 texels, as it is stored
    // turned.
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
    // No expected corner has negative coordinates, so a slot still holding −7 was not written.
    const Vec3 untouched{-7, -7, -7};
    const std::u16string text = u"A B\nxA";
    // Four slots are needed for each character, also for those that draw nothing: the second 'A'
    // is the sixth character and starts at slot 20.
    std::vector<Vec3> vertices(4 * text.size(), untouched);
    std::vector<Vec2> uvs(4 * text.size(), Vec2{-7, -7});
    qzTextUtility::BuildTextLine(vertices, uvs, text, f.font, 0, 0, /*wordSpacing*/ 3, /*letterSpacing*/ 2);

    const Vec2 texel{1.0f / 100, 1.0f / 50};
    // 'A' at pen 0: corners (x + xoffset, yoffset) clockwise in y-down space; texture from its rectangle.
    EXPECT_EQ(vertices[0], (Vec3{1, 3, 0}));
    EXPECT_EQ(vertices[1], (Vec3{9, 3, 0}));
    EXPECT_EQ(vertices[2], (Vec3{9, 15, 0}));
    EXPECT_EQ(vertices[3], (Vec3{1, 15, 0}));
    // The top corners take the larger v: screen y grows downward while v grows upward, so the 12
    // rows from 20 to 32 are read from 32 down.
    EXPECT_EQ(uvs[0], (texel * Vec2{10, 32}));
    EXPECT_EQ(uvs[1], (texel * Vec2{18, 32}));
    EXPECT_EQ(uvs[2], (texel * Vec2{18, 20}));
    EXPECT_EQ(uvs[3], (texel * Vec2{10, 20}));
    // ' ' at pen 10 + 2 = 12 and 'B' at 12 + 2 + 3 (after a space) + 5 = 22; 'B' is stored turned.
    EXPECT_EQ(vertices[8], (Vec3{24, 1, 0}));
    EXPECT_EQ(vertices[10], (Vec3{30, 15, 0}));
    // For the turned glyph the axes change places. Going right along its top edge moves v from 5
    // to 11, and going down moves u from 54 to 40.
    EXPECT_EQ(uvs[8], (texel * Vec2{54, 5}));
    EXPECT_EQ(uvs[9], (texel * Vec2{54, 11}));
    EXPECT_EQ(uvs[10], (texel * Vec2{40, 11}));
    EXPECT_EQ(uvs[11], (texel * Vec2{40, 5}));
    // The line feed and the character the font lacks keep their slots and do not move the pen.
    for (int i = 12; i < 20; ++i)
        EXPECT_EQ(vertices[std::size_t(i)], untouched) << i;
    // The pen stood at 22 for 'B' and moves by its advance 9 and the letter spacing 2. The word
    // spacing is not added, since it follows spaces only, and the last 1 is the xoffset of 'A'.
    EXPECT_EQ(vertices[20], (Vec3{22 + 9 + 2 + 1, 3, 0})) << "'A' after 'B' at pen 33";
    // A character without a glyph is skipped quietly; it is not an error.
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 0u);
}

TEST(qzTextUtilityTest, LineSlotsArePerCodePoint) {
    engine::testkit::LogCapture logs;
    BitmapLineFont f;
    // Three characters, four units: U+1F600 is one character the font lacks, so it keeps slots 4…7.
    const std::u16string text = u"A\U0001F600B";
    // Twelve slots are exactly enough for three characters. Counting 16-bit units would ask for
    // sixteen, and the arrays would be refused as too short.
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
    // Two characters need eight slots, and only the vertex array is one short. The first glyph
    // would fit, but the lengths are checked before writing, so not even that one is laid out, and
    // a single error is logged.
    std::vector<Vec3> vertices(7, Vec3{-7});
    std::vector<Vec2> uvs(8, Vec2{-7});
    qzTextUtility::BuildTextLine(vertices, uvs, u"AB", f.font, 0, 0, 0, 0);
    for (const Vec3& v : vertices)
        EXPECT_EQ(v, Vec3{-7});
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 1u);
}

TEST(qzTextUtilityTest, DynamicLineQuadsHangFromTheTopOfJ) {
    const FontFileLookup file = FindFontFile(kLatinFontFile);
    // The test needs a real font file, so it is skipped with the lookup's message on a machine
    // where none is found.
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

    // The expected positions come from the font's own metrics at the same size, so the test does
    // not depend on the exact shapes in the file.
    engine::CharacterInfo j, h;
    ASSERT_TRUE(font->getCharacterInfo(u'j', j, size));
    ASSERT_TRUE(font->getCharacterInfo(u'H', h, size));
    // y grows downward from a reference fontSize above the top of "j": the top of "j" lies at fontSize.
    EXPECT_FLOAT_EQ(vertices[2].y, float(size));
    // The corner order differs from the bitmap font's: corner 0 is at the left, vert.height away
    // from the top, with the smallest texture coordinates, and corner 2 lies diagonally opposite
    // with the largest.
    EXPECT_FLOAT_EQ(vertices[0].y, float(size) - j.vert.height);
    EXPECT_FLOAT_EQ(vertices[0].x, j.vert.x);
    EXPECT_EQ(uvs[0], (Vec2{j.uv.xMin(), j.uv.yMin()}));
    EXPECT_EQ(uvs[2], (Vec2{j.uv.xMax(), j.uv.yMax()}));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(vertices[std::size_t(i)], Vec3{-7}) << "the line feed's slots are left";
    // The pen moves by each glyph's advance plus the letter spacing (also past the line feed's place).
    const float penH = j.advance + 3;
    EXPECT_FLOAT_EQ(vertices[8].x, penH + h.vert.x);
    // Glyphs keep their heights relative to each other: 'H' is shifted from the top of "j" by the
    // difference of their vert.y values, so both stand on one baseline.
    EXPECT_FLOAT_EQ(vertices[10].y, float(size) + j.vert.y - h.vert.y);
    // The second "j" is one advance and one letter spacing beyond 'H'. The line feed contributes
    // neither, or both positions would lie further right.
    EXPECT_FLOAT_EQ(vertices[12].x, penH + h.advance + 3 + j.vert.x);
    EXPECT_EQ(logs.count(engine::LogLevel::Error), 0u);
}

// Malformed input is never refused; it gives U+FFFD in the place of the bad bytes and decoding
// goes on with what follows.
TEST(qzTextUtilityTest, Utf8BecomesSixteenBitCodeUnits) {
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    // How many replacement characters appear depends on the fault. A valid start that breaks off,
    // such as E6 97 before "b", gives one for the whole piece, while bytes that can start no valid
    // sequence together give one each: two for C0 AF, three for ED A0 80. Some literals are split
    // before "b" because a hexadecimal escape would otherwise take the letter as another digit.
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
