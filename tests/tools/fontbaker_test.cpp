// The font baker: character-set files, a baked font whose glyphs, metrics and pixels match the engine's
// rendering, its failures, and the game's three fonts as the build baked them, loaded back from disk.
#include "framework/text/BitmapFontFile.h"
#include "framework/text/FontFiles.h"
#include "framework/text/qzFont.h"
#include "platform/engine/Font.h"
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "tools/fontbaker/FontBaker.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tools {
namespace {

namespace fs = std::filesystem;
using qz2D::qzBitmapFont;

using engine::testkit::TempDir;

// Names a character in failure messages as U+ and at least four hex digits, so a space reads
// U+0020 and 가 reads U+AC00. The buffer has ample room, since a char16_t needs at most four
// digits.
std::string hex(char16_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

// Alpha of the texel block, row by row from the bottom.
std::vector<std::uint8_t> alphas(const engine::Texture2D& t, int x, int y, int w, int h) {
    // Colour is dropped here, so two textures compare equal when their coverage does, whatever
    // tint the texels carry.
    std::vector<std::uint8_t> out;
    for (const engine::Color32& c : t.pixels(x, y, w, h))
        out.push_back(c.a);
    return out;
}

// Every glyph lies inside the texture and overlaps no other; texels outside every glyph are empty.
void expectPackedCleanly(const qzBitmapFont& font, const engine::Texture2D& texture) {
    // One flag per texel, indexed y * width + x with row 0 at the bottom, as alphas() reads the
    // texture. Glyph rectangles set the flags and the last pass looks at what stayed clear.
    std::vector<bool> covered(std::size_t(texture.width() * texture.height()), false);
    for (const qzBitmapFont::CharInfo& c : font.charInfos) {
        EXPECT_FALSE(c.rotated) << hex(char16_t(c.id));
        EXPECT_GE(c.x, 0) << hex(char16_t(c.id));
        EXPECT_GE(c.y, 0) << hex(char16_t(c.id));
        EXPECT_LE(c.x + c.width, texture.width()) << hex(char16_t(c.id));
        EXPECT_LE(c.y + c.height, texture.height()) << hex(char16_t(c.id));
        for (int y = c.y; y < c.y + c.height; ++y)
            for (int x = c.x; x < c.x + c.width; ++x) {
                const auto i = std::size_t(y * texture.width() + x);
                // The bounds checks above record a failure but do not stop the loop, so a
                // rectangle outside the texture still gets here. Without this guard it would index
                // past the end of the vector; a negative index also fails it, because the cast
                // makes it huge.
                if (i < covered.size()) {
                    EXPECT_FALSE(covered[i])
                        << hex(char16_t(c.id)) << " overlaps another glyph at " << x << "," << y;
                    covered[i] = true;
                }
            }
    }
    // Stray texels are counted and reported once, rather than as one failure per texel.
    int stray = 0;
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            if (!covered[std::size_t(y * texture.width() + x)] && texture.pixel(x, y).a != 0)
                ++stray;
    EXPECT_EQ(stray, 0) << "ink outside every glyph rectangle";
}

TEST(CharacterSetTest, ReadsCharactersOnceInFileOrder) {
    TempDir dir;
    std::string error;
    // The literal is split after \xBF because a hex escape takes every hex digit that follows, and
    // "ba" would be read as part of it.
    const fs::path a = dir.write("a.txt", "\xEF\xBB\xBF"
                                          "ba b\r\n가\n");
    const fs::path b = dir.write("b.txt", "a가あ");
    std::optional<std::u16string> set = readCharacterSet({a, b}, error);
    ASSERT_TRUE(set) << error;
    // The first file gives b, a, space and 가; its second b is a repeat. The second file adds just
    // あ. The byte order mark, the carriage return and the line feeds leave nothing in the set.
    EXPECT_EQ(*set, u"ba 가あ");
}

TEST(CharacterSetTest, RejectsWhatTextCannotHold) {
    TempDir dir;
    // The offset in an error is where the bad sequence starts, not where it breaks off: in the
    // first case "ab" takes bytes 0 and 1, so the cut sequence is at byte 2. The last case is
    // valid UTF-8 but needs two UTF-16 units, while a set holds one char16_t per character.
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected; // in the error
    } cases[] = {
        {"a cut sequence", "ab\xE3\x81", "not UTF-8 at byte 2"},
        {"a stray continuation byte", "\x80", "not UTF-8 at byte 0"},
        {"an overlong form", "\xC0\xAF", "not UTF-8"},
        {"an encoded surrogate", "\xED\xA0\x80", "not UTF-8"},
        {"a character beyond U+FFFF", "a\xF0\x9F\x98\x80", "U+1F600"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(readCharacterSet({dir.write("bad.txt", c.bytes)}, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        // A bake reads several set files, so the message has to say which one is at fault.
        EXPECT_NE(error.find("bad.txt"), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(readCharacterSet({dir.path() / "missing.txt"}, error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
}

// Base of the tests that bake from the Latin font. SetUp() finds the font file once per test and
// options() builds a valid request from it, which a test may then spoil in one respect.
class BakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dejavu = qz2D::FindFontFile(qz2D::kLatinFontFile);
        // A machine without the font skips these tests instead of failing them. Skipping in
        // SetUp() also keeps the test body from running with an empty path.
        if (!dejavu)
            GTEST_SKIP() << dejavu.error;
    }
    BakeOptions options(std::u16string chars, int size = 24) const {
        BakeOptions o;
        o.fontFile = dejavu.path;
        o.pixelSize = size;
        o.charset = std::move(chars);
        o.name = "font/test";
        return o;
    }

    engine::testkit::LogCapture logs;
    qz2D::FontFileLookup dejavu;
};

TEST_F(BakeTest, GlyphsMatchTheEngineRendering) {
    // Eight different characters, so the count of baked glyphs must equal the string's length.
    // They include descenders (g, j), a glyph without ink (the space) and a letter outside Latin.
    const std::u16string chars = u"AVgj!. Ж";
    std::string error;
    std::optional<BakedFont> baked = bakeFont(options(chars), error);
    ASSERT_TRUE(baked) << error;
    const qzBitmapFont& font = *baked->font;
    const engine::Texture2D& texture = *baked->texture;
    // The font refers to the texture that the same BakedFont holds, so both references stay good
    // for as long as baked does.
    EXPECT_EQ(font.texture.get(), &texture);
    EXPECT_EQ(font.name(), "font/test");
    EXPECT_EQ(texture.name(), "font/test/texture");
    EXPECT_EQ(font.size, 24);
    EXPECT_EQ(font.charInfos.size(), chars.size());

    // The same characters rendered by a font of our own, as reference.
    std::unique_ptr<engine::Font> reference = engine::Font::load(dejavu.path);
    ASSERT_TRUE(reference);
    // The size must be the one options() defaults to, 24, or the metrics and pixels below would
    // not be comparable. The request comes before the texture and the character data are read.
    reference->requestCharactersInTexture(chars, 24);
    EXPECT_EQ(font.baseLine, int(std::lround(reference->ascent(24))));
    EXPECT_EQ(font.lineHeight, int(std::lround(reference->lineHeight(24))));
    EXPECT_GT(font.lineHeight, font.size);

    const engine::Texture2D& refTexture = reference->texture();
    for (char16_t ch : chars) {
        const qzBitmapFont::CharInfo* c = font.GetCharInfo(ch);
        ASSERT_NE(c, nullptr) << hex(ch);
        engine::CharacterInfo ref;
        ASSERT_TRUE(reference->getCharacterInfo(ch, ref, 24));
        EXPECT_EQ(c->width, int(ref.vert.width)) << hex(ch);
        // The engine's rectangle starts at the glyph's top and runs downwards with a negative
        // height, hence the sign change.
        EXPECT_EQ(c->height, int(-ref.vert.height)) << hex(ch);
        EXPECT_EQ(c->xoffset, int(ref.vert.x)) << hex(ch);
        // The baked yoffset counts down from the top of the line, the engine's y counts up from
        // the base line. With a base line of 22 and a yoffset of 5, for example, the glyph's top
        // is 17 above the base.
        EXPECT_EQ(font.baseLine - c->yoffset, int(ref.vert.y)) << hex(ch) << ": the glyph top above the base";
        EXPECT_GT(c->xadvance, 0) << hex(ch);
        EXPECT_EQ(c->trim_x, 0);
        EXPECT_EQ(c->trim_y, 0);
        // A space has metrics, checked above, but an empty rectangle, so there are no pixels to
        // compare.
        if (ch == u' ') {
            EXPECT_EQ(c->width * c->height, 0);
            continue;
        }
        // Texture coordinates are fractions of the texture's size. Rounding matters: a product
        // such as 36.99999 would be cut to 36 and shift the whole comparison by a texel.
        const int rx = int(std::lround(ref.uv.x * float(refTexture.width())));
        const int ry = int(std::lround(ref.uv.y * float(refTexture.height())));
        // The two textures may place a glyph differently, so each block is read from its own
        // position and just the contents are compared.
        EXPECT_EQ(alphas(texture, c->x, c->y, c->width, c->height),
                  alphas(refTexture, rx, ry, c->width, c->height))
            << hex(ch) << ": the glyph's pixels, upright";
    }
    expectPackedCleanly(font, texture);

    // Below the base line: "g" and "j" reach lower than "A" does.
    EXPECT_GT(font.GetCharInfo('g')->height - (font.baseLine - font.GetCharInfo('g')->yoffset), 0);
    // "A" stands on the base line: the distance down to its top plus its height ends exactly
    // there.
    EXPECT_EQ(font.GetCharInfo('A')->yoffset + font.GetCharInfo('A')->height, font.baseLine);
}

TEST_F(BakeTest, KerningPairsComeFromTheFaceWithinTheSet) {
    std::string error;
    std::optional<BakedFont> baked = bakeFont(options(u"AVTo.", 32), error);
    ASSERT_TRUE(baked) << error;
    const qzBitmapFont& font = *baked->font;
    ASSERT_FALSE(font.kernings.empty());
    const std::u16string set = u"AVTo.";
    // A face can kern many more pairs than these five characters form. A pair with a character
    // outside the set would refer to a glyph the font does not hold.
    for (const qzBitmapFont::KerningInfo& k : font.kernings) {
        EXPECT_NE(set.find(char16_t(k.first)), std::u16string::npos);
        EXPECT_NE(set.find(char16_t(k.second)), std::u16string::npos);
        EXPECT_NE(k.amount, 0) << "only pairs that move the pen are kept";
    }
    // Negative amounts draw the second glyph closer to the first.
    EXPECT_LT(font.GetKerning(u'A', u'V'), 0);
    EXPECT_LT(font.GetKerning(u'T', u'o'), 0);
}

// Noto Sans CJK keeps its kerning in GPOS only (no legacy 'kern' table), so these pairs come from there.
TEST(GposKerningTest, AFaceThatKernsInGposOnlyBakesItsPairs) {
    const qz2D::FontFileLookup noto = qz2D::FindFontFile(qz2D::kKoreanFontFile);
    if (!noto)
        GTEST_SKIP() << noto.error;
    BakeOptions o;
    o.fontFile = noto.path;
    // A font file can hold more than one family, so the request says which to take.
    o.family = std::string(qz2D::kKoreanFontFile.family);
    o.pixelSize = 32;
    o.charset = u"ALTVo.가나";
    o.name = "font/gpos";
    std::string error;
    std::optional<BakedFont> baked = bakeFont(o, error);
    ASSERT_TRUE(baked) << error;
    const qzBitmapFont& font = *baked->font;
    EXPECT_LT(font.GetKerning(u'T', u'o'), 0);
    EXPECT_LT(font.GetKerning(u'L', u'T'), 0);
    // "LT" has an amount and its reverse has none, so a lookup that ignored the order would fail
    // here. A pair without kerning reads as 0.
    EXPECT_EQ(font.GetKerning(u'T', u'L'), 0) << "kerning is ordered";
    for (const qzBitmapFont::KerningInfo& k : font.kernings) {
        EXPECT_NE(o.charset.find(char16_t(k.first)), std::u16string::npos) << k.first;
        EXPECT_NE(o.charset.find(char16_t(k.second)), std::u16string::npos) << k.second;
        EXPECT_NE(k.amount, 0);
        // At size 32 an amount must stay above -32. Values far beyond that would point to design
        // units that were not scaled to pixels.
        EXPECT_GT(k.amount, -o.pixelSize) << "a pair moves the pen by less than the size";
    }
}

TEST_F(BakeTest, TheSameInputGivesTheSameFiles) {
    TempDir dir;
    std::string error;
    // Both rounds bake afresh from equal options. The stem is the one difference, so it must not
    // find its way into the contents. The folder "out" does not exist before the first write.
    for (const char* stem : {"one", "two"}) {
        std::optional<BakedFont> baked = bakeFont(options(u"Hello, world 123"), error);
        ASSERT_TRUE(baked) << error;
        ASSERT_TRUE(writeBakedFont(*baked, dir.path() / "out", stem, error)) << error;
    }
    // Reads in binary so that no line end is translated. A file that cannot be opened gives an
    // empty string, which is why the PNG is checked for being non-empty before the comparison: two
    // missing files would otherwise count as equal.
    auto read = [&](const std::string& name) {
        std::ifstream in(dir.path() / "out" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_FALSE(read("one.png").empty());
    EXPECT_EQ(read("one.png"), read("two.png"));
    EXPECT_EQ(read("one.json"), read("two.json"));
}

TEST_F(BakeTest, FailuresNameWhatIsMissing) {
    struct Case {
        const char* what;
        BakeOptions options;
        const char* expected; // in the error
    };
    // Each case starts from options that would bake and changes one thing, so the error can be
    // traced to that change.
    std::vector<Case> cases;
    cases.push_back({"a character the face lacks", options(u"A가"), "U+AC00"});
    BakeOptions family = options(u"A");
    family.family = "No Such Family";
    cases.push_back({"a family the file does not hold", family, "No Such Family"});
    BakeOptions file = options(u"A");
    file.fontFile = "/nonexistent/Missing.ttf";
    cases.push_back({"a missing file", file, "Missing.ttf"});
    cases.push_back({"a pixel size of 0", options(u"A", 0), "pixel size"});
    // A texture of 128 by 128 has 16384 texels, about 630 for each of the 26 letters, or 25 by 25.
    // Capitals at size 64 are far larger.
    BakeOptions small = options(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 64);
    small.maxTextureSize = 128;
    cases.push_back({"a set too large for the texture", small, "do not fit"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(bakeFont(c.options, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

// ---------------------------------------------------------------- the game's fonts, as the build baked them

struct GameFont {
    // Names the font throughout: the files are stem.png and stem.json, the font is "font/" plus
    // the stem.
    const char* stem;
    std::vector<const char*> sets;
    std::vector<std::u16string> texts; // some of the game's texts in that font's language
    // Both ends belong to the range. At least one character of the sets or texts must fall inside
    // it.
    char16_t first, last;              // a script range of which the font must hold glyphs
};

const std::vector<GameFont>& gameFonts() {
    static const std::vector<GameFont> fonts{
        {"korean",
         {"latin.txt", "korean.txt"},
         {u"닉네임을 등록하세요.\n영단어만 가능합니다.", u"수고하셨습니다. 테스트 결과입니다.", u"내 랭킹은 ",
          u"시작하기", u"더보기"},
         u'\uAC00',
         u'\uD7A3'},
        {"japanese",
         {"latin.txt", "japanese.txt"},
         {u"ニックネームを登録してください\n英単語のみ可能です。", u"お疲れ様でした。テストの結果です。",
          u"私のランキングは、", u"キャンセル", u"1日"},
         u'\u3040',
         u'\u30FF'},
        {"others",
         {"latin.txt", "russian.txt"},
         {u"Please register your nickname.\nWords only.",
          u"Пожалуйста, зарегистрируйтесь Ваш ник. \n только на словах.", u"MY RANK IS ",
          u"Zelvaran 0123456789"},
         u'A',
         u'Z'},
    };
    return fonts;
}

// A baked font from the build's folder with its texture read from the PNG.
struct LoadedFont {
    // Owns what the font's texture pointer refers to. It is declared before the font, so the font
    // is destroyed first; moving the struct leaves the texture where it is on the heap.
    std::unique_ptr<engine::Texture2D> texture;
    std::unique_ptr<qzBitmapFont> font;
};

LoadedFont loadGameFont(const std::string& stem) {
    LoadedFont out;
    const fs::path folder = ZEL_BAKED_FONTS_DIR;
    // An unreadable PNG leaves both members null. Callers must check before they use the font.
    std::optional<engine::Image> image = engine::readPng(folder / (stem + ".png"));
    if (!image)
        return out;
    // The name must equal the texture path stored in the JSON, because the resolver below matches
    // on it.
    out.texture =
        std::make_unique<engine::Texture2D>(image->width, image->height, "font/" + stem + "/texture");
    // In an image 256 rows high, row 0 goes to y 255 and row 255 to y 0. Without the flip the
    // glyph rectangles, which count from the bottom, would cover the wrong rows.
    for (int row = 0; row < image->height; ++row) // the file's top row is the texture's last
        for (int x = 0; x < image->width; ++x)
            out.texture->setPixel(x, image->height - 1 - row,
                                  image->pixels[std::size_t(row * image->width + x)]);
    qz2D::AssetResolver resolver;
    // Captures the local result by reference, so the texture has to be built before the font is
    // loaded. A path other than this font's own texture resolves to null.
    resolver.texture = [&](std::string_view path) {
        return path == out.texture->name() ? out.texture.get() : nullptr;
    };
    out.font = qz2D::loadBitmapFontFile(folder / (stem + ".json"), resolver);
    return out;
}

TEST(GameFontsTest, HoldEveryCharacterOfTheirSetsAndTexts) {
    engine::testkit::LogCapture logs;
    for (const GameFont& g : gameFonts()) {
        LoadedFont loaded = loadGameFont(g.stem);
        ASSERT_TRUE(loaded.font && loaded.texture) << g.stem << ": not baked into " << ZEL_BAKED_FONTS_DIR;
        const qzBitmapFont& font = *loaded.font;
        EXPECT_EQ(font.name(), std::string("font/") + g.stem);
        EXPECT_EQ(font.texture.get(), loaded.texture.get()) << g.stem;
        EXPECT_GT(font.size, 0);
        EXPECT_GT(font.baseLine, 0);
        EXPECT_GE(font.lineHeight, font.size);

        std::vector<fs::path> sets;
        for (const char* s : g.sets)
            sets.push_back(fs::path(ZEL_CHARSETS_DIR) / s);
        std::string error;
        std::optional<std::u16string> chars = readCharacterSet(sets, error);
        ASSERT_TRUE(chars) << error;
        // The texts are added to the set so that a game text using a character missing from the
        // set files fails here. Repeats are merely checked again.
        std::u16string all = *chars;
        for (const std::u16string& text : g.texts)
            all += text;
        int inRange = 0;
        for (char16_t ch : all) {
            // The texts contain line breaks, for which no glyph is required.
            if (ch == u'\n')
                continue;
            const qzBitmapFont::CharInfo* c = font.GetCharInfo(ch);
            ASSERT_NE(c, nullptr) << g.stem << " lacks " << hex(ch);
            EXPECT_GT(c->xadvance, 0) << g.stem << " " << hex(ch);
            EXPECT_LE(c->xadvance, 2 * font.size) << g.stem << " " << hex(ch);
            EXPECT_GE(c->yoffset, 0) << g.stem << " " << hex(ch) << ": no glyph pokes above the ascent";
            if (ch != u' ') {
                // An empty rectangle fails too, since any_of over nothing is false. The plain
                // space alone is exempt, so another blank character added to a set would fail
                // here.
                const std::vector<std::uint8_t> ink =
                    alphas(*loaded.texture, c->x, c->y, c->width, c->height);
                EXPECT_TRUE(std::any_of(ink.begin(), ink.end(), [](std::uint8_t a) { return a > 128; }))
                    << g.stem << " " << hex(ch) << " has no ink";
            }
            inRange += (ch >= g.first && ch <= g.last) ? 1 : 0;
        }
        EXPECT_GT(inRange, 0) << g.stem << ": no glyph of its script";
        expectPackedCleanly(font, *loaded.texture);

        // Every one of the three faces kerns Latin pairs; the pairs stay within the set, a few per glyph.
        EXPECT_FALSE(font.kernings.empty()) << g.stem;
        // The number of possible pairs grows with the square of the glyph count; this holds the
        // table to a linear size. A font of 100 glyphs must have fewer than 1600 pairs.
        EXPECT_LT(font.kernings.size(), 16 * font.charInfos.size()) << g.stem;
        for (const qzBitmapFont::KerningInfo& k : font.kernings) {
            ASSERT_NE(font.GetCharInfo(k.first), nullptr) << g.stem << " " << k.first;
            ASSERT_NE(font.GetCharInfo(k.second), nullptr) << g.stem << " " << k.second;
        }

        // Receives a plain pointer while loaded keeps ownership. The wrapper is declared later in
        // the loop body and so goes away first.
        qz2D::qzFont wrapper;
        wrapper.bitmapFont(loaded.font.get());
        EXPECT_TRUE(wrapper.isValid()) << g.stem;
        EXPECT_EQ(wrapper.fontSize(), font.size);
    }
    // The capture spans the whole loop, so a message logged while loading or looking up in any of
    // the three fonts fails the test.
    EXPECT_TRUE(engine::log::captured().empty());
}

TEST(GameFontsTest, EachFontCoversOnlyItsLanguage) {
    // The Latin font has no Hangul and the Korean font no Kana: the three fonts are not one set thrice.
    LoadedFont korean = loadGameFont("korean");
    LoadedFont japanese = loadGameFont("japanese");
    LoadedFont others = loadGameFont("others");
    ASSERT_TRUE(korean.font && japanese.font && others.font);
    EXPECT_EQ(others.font->GetCharInfo(0xC2DC), nullptr);   // 시
    EXPECT_EQ(korean.font->GetCharInfo(0x30B9), nullptr);   // ス
    EXPECT_EQ(japanese.font->GetCharInfo(0x0436), nullptr); // ж
    // The same three characters must be found in the font meant for them. Otherwise a lookup that
    // returned null for everything would pass the checks above.
    EXPECT_NE(korean.font->GetCharInfo(0xC2DC), nullptr);
    EXPECT_NE(japanese.font->GetCharInfo(0x30B9), nullptr);
    EXPECT_NE(others.font->GetCharInfo(0x0436), nullptr);
}

} // namespace
} // namespace tools
