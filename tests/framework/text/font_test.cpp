// The font wrapper over a bitmap font, over the engine's dynamic font and over both: what it answers,
// and that the owner's rebuild handler sits on the engine font at most once, moving with the font.
#include "framework/text/FontFiles.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzFont.h"
#include "platform/engine/Font.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace qz2D {
namespace {

using engine::CharacterInfo;

// Latin, Greek and Cyrillic letters at a size that cannot fit the font's first texture.
std::u16string manyCharacters() {
    std::u16string out;
    // The three ranges add 94, 64 and 25 characters, 183 in total, with no character repeated.
    for (char16_t c = u'!'; c <= u'~'; ++c)
        out += c;
    for (char16_t c = u'\u0410'; c <= u'\u044F'; ++c)
        out += c;
    for (char16_t c = u'\u03B1'; c <= u'\u03C9'; ++c)
        out += c;
    return out;
}

// A 64 × 32 texture with 'A' upright at (2, 4) and 'B' turned at (20, 6), and the pair A V at −2.
struct BitmapFixture {
    engine::Texture2D texture{64, 32, "tex"};
    qzBitmapFont font{"font/test"};

    BitmapFixture() {
        // The font refers to the texture member rather than holding one of its own, so the two
        // must live together in the fixture.
        font.texture = &texture;
        font.size = 24;
        // After the id come two zero trim offsets, the position, the size, the x and y offsets,
        // the advance and the turned flag. 'B' keeps its upright size of 8 by 14 here although its
        // image is stored turned.
        font.charInfos = {{'A', 0, 0, 2, 4, 10, 12, 1, 3, 11, false},
                          {'B', 0, 0, 20, 6, 8, 14, 2, 5, 9, true}};
        font.kernings = {{'A', 'V', -2}};
    }
};

// Gives each test two separate engine fonts loaded from the same file, so a handler can be moved
// from one to the other and counted on each. When the font file is not installed the tests are
// skipped, not failed.
class DynamicFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        const FontFileLookup dejavu = FindFontFile(kLatinFontFile);
        if (!dejavu)
            GTEST_SKIP() << dejavu.error;
        fontA = engine::Font::load(dejavu.path);
        fontB = engine::Font::load(dejavu.path);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_TRUE(fontA && fontB);
    }

    // Declared before the fonts, so it is destroyed after them and still captures whatever is
    // logged while they go away.
    engine::testkit::LogCapture logs;
    std::unique_ptr<engine::Font> fontA, fontB;
};

TEST(qzFontTest, ValidityNeedsATextureAndGlyphsOrADynamicFont) {
    engine::testkit::LogCapture logs;
    BitmapFixture withGlyphs;
    qzBitmapFont noTexture;
    // The glyphs are copied from the valid fixture, so the texture is the only thing this font
    // lacks.
    noTexture.charInfos = withGlyphs.font.charInfos;
    qzBitmapFont noGlyphs;
    noGlyphs.texture = &withGlyphs.texture;

    // Validity and the warning are separate: a null font and a font without glyphs are both
    // invalid but silent, and only the missing texture is reported.
    struct Case {
        const char* what;
        qzBitmapFont* font;
        bool valid;
        bool warns;
    } cases[] = {
        {"no font", nullptr, false, false},
        {"glyphs and a texture", &withGlyphs.font, true, false},
        {"no texture", &noTexture, false, true},
        {"no glyphs", &noGlyphs, false, false},
    };
    for (const Case& c : cases) {
        // Captured messages add up over the loop, so they are cleared to count this case alone.
        engine::log::clearCaptured();
        qzFont f;
        f.bitmapFont(c.font);
        EXPECT_EQ(f.bitmapFont(), c.font) << c.what << ": the font is kept even when it warns";
        EXPECT_EQ(f.isValid(), c.valid) << c.what;
        EXPECT_EQ(engine::log::countCaptured("invalid font texture"), c.warns ? 1u : 0u) << c.what;
        EXPECT_EQ(f.texture(), c.font ? c.font->texture.get() : nullptr) << c.what;
    }
}

TEST(qzFontTest, BitmapGlyphsInTheEngineLayout) {
    BitmapFixture b;
    qzFont f;
    f.Set(&b.font);
    // Texture rectangles are fractions of the texture size, so one texel is 1/64 across and 1/32
    // up.
    const float tx = 1.0f / 64, ty = 1.0f / 32;

    CharacterInfo a;
    ASSERT_TRUE(f.GetCharInfo(u'A', a));
    EXPECT_EQ(a.index, u'A');
    EXPECT_FALSE(a.flipped);
    EXPECT_EQ(a.uv, (engine::Rect{2 * tx, 4 * ty, 10 * tx, 12 * ty}));
    // The offsets 1 and 3 become x = 1 and y = -3, and the height is negative: the rectangle
    // starts at the glyph's top edge and runs down 12 to -15.
    EXPECT_EQ(a.vert, (engine::Rect{1, -3, 10, -12}));
    EXPECT_EQ(a.advance, 11);
    EXPECT_EQ(a.size, 0);

    CharacterInfo turned;
    ASSERT_TRUE(f.GetCharInfo(u'B', turned));
    EXPECT_TRUE(turned.flipped);
    // Stored turned, the glyph covers 14 texels across and 8 up, read from its right edge.
    EXPECT_EQ(turned.uv, (engine::Rect{(20 + 14) * tx, 6 * ty, -14 * tx, 8 * ty}));
    // Only the texture rectangle is turned; the drawn one keeps the upright 8 by 14, with its top
    // at -5.
    EXPECT_EQ(turned.vert, (engine::Rect{2, -5, 8, -14}));

    CharacterInfo missing;
    // A leftover value is planted so that a failed lookup which left the record untouched would be
    // noticed.
    missing.advance = 99;
    EXPECT_FALSE(f.GetCharInfo(u'Z', missing));
    EXPECT_EQ(missing.advance, 0) << "the record is cleared";
    EXPECT_EQ(missing.vert, engine::Rect{});

    EXPECT_EQ(f.GetAdvance(u'A'), 11);
    EXPECT_EQ(f.GetAdvance(u'Z'), 0);
    EXPECT_EQ(f.GetKerning(u'A', u'V'), -2);
    EXPECT_EQ(f.GetKerning(u'V', u'A'), 0);
    EXPECT_EQ(f.fontSize(), 24);
}

TEST(qzFontTest, ABitmapGlyphWithoutTextureHasNoTextureRectangle) {
    engine::testkit::LogCapture logs;
    BitmapFixture b;
    // The texture is dropped before the wrapper gets the font. The glyph must still be found with
    // its metrics, while its texture rectangle, which needs the texture's size, stays empty.
    b.font.texture.reset();
    qzFont f;
    f.bitmapFont(&b.font);
    CharacterInfo a;
    ASSERT_TRUE(f.GetCharInfo(u'A', a));
    EXPECT_EQ(a.uv, engine::Rect{});
    EXPECT_EQ(a.advance, 11);
}

TEST(qzFontTest, WithoutAFontEverythingIsEmpty) {
    qzFont f;
    CharacterInfo info;
    EXPECT_FALSE(f.GetCharInfo(u'A', info));
    EXPECT_EQ(f.GetAdvance(u'A'), 0);
    EXPECT_EQ(f.GetKerning(u'A', u'V'), 0);
    EXPECT_EQ(f.texture(), nullptr);
    EXPECT_FALSE(f.isValid());
    f.RequestCharactersInTexture(u"abc"); // nothing to request into
    EXPECT_EQ(f.jOffsetY(), 0);
}

TEST(qzFontTest, ADestroyedBitmapFontReadsAsNone) {
    auto texture = std::make_unique<engine::Texture2D>(8, 8);
    auto font = std::make_unique<qzBitmapFont>();
    font->texture = texture.get();
    font->charInfos = {{'A', 0, 0, 0, 0, 1, 1, 0, 0, 5, false}};
    qzFont f;
    f.bitmapFont(font.get());
    ASSERT_TRUE(f.isValid());
    // The wrapper does not own the bitmap font. Once the font is destroyed the wrapper must report
    // null instead of a dangling pointer, and its lookups must act as if no font had been set.
    font.reset();
    EXPECT_EQ(f.bitmapFont(), nullptr);
    EXPECT_FALSE(f.isValid());
    EXPECT_EQ(f.GetAdvance(u'A'), 0);
}

TEST_F(DynamicFontTest, ADynamicFontMakesItValidBesideATexturedBitmapFontWithoutGlyphs) {
    engine::Texture2D texture(8, 8);
    qzBitmapFont noGlyphs;
    noGlyphs.texture = &texture;
    qzFont f;
    f.bitmapFont(&noGlyphs);
    EXPECT_FALSE(f.isValid()) << "a texture without glyphs alone";
    f.dynamicFont(fontA.get());
    EXPECT_TRUE(f.isValid());
    // Taking the dynamic font away makes the wrapper invalid again, so validity is worked out from
    // the current fonts and not remembered.
    f.dynamicFont(nullptr);
    EXPECT_FALSE(f.isValid());
}

TEST_F(DynamicFontTest, AnswersFromTheEngineFontMeasuredFromTheTopOfJ) {
    qzFont f;
    f.dynamicFont(fontA.get());
    // The size is set before the request because the engine font keeps characters per size; the
    // direct queries below have to ask for the same 20.
    f.fontSize(20);
    EXPECT_EQ(f.fontSize(), 20);
    EXPECT_EQ(f.texture(), &fontA->texture());
    EXPECT_TRUE(f.isValid());

    f.RequestCharactersInTexture(u"Hi AV");
    CharacterInfo j;
    // 'j' is not in the requested text, yet the engine font has it afterwards: the wrapper's
    // request brings it in to measure jOffsetY.
    ASSERT_TRUE(fontA->getCharacterInfo(u'j', j, 20));
    EXPECT_EQ(f.jOffsetY(), j.vert.y);
    EXPECT_GT(f.jOffsetY(), 0);

    CharacterInfo engineH, h;
    ASSERT_TRUE(fontA->getCharacterInfo(u'H', engineH, 20));
    ASSERT_TRUE(f.GetCharInfo(u'H', h));
    // The wrapper lowers a glyph by the top of 'j' and leaves x and the texture rectangle alone.
    // If 'H' had its top at 15 and 'j' at 16, the wrapper would report -1.
    EXPECT_EQ(h.vert.y, engineH.vert.y - j.vert.y);
    EXPECT_EQ(h.vert.x, engineH.vert.x);
    EXPECT_EQ(h.uv, engineH.uv);
    // The engine's advance is a fraction and the wrapper's a whole number, rounded to the nearest
    // rather than cut off.
    EXPECT_EQ(f.GetAdvance(u'H'), int(std::lround(engineH.advance)));
    EXPECT_GT(f.GetAdvance(u'H'), 0);

    ASSERT_NE(fontA->kerning(u'A', u'V', 20), 0.0f) << "the face has a kerning pair for A V";
    EXPECT_EQ(f.GetKerning(u'A', u'V'), 0) << "a dynamic font never kerns";

    CharacterInfo notRequested;
    // A character that was never requested is simply not found; a lookup does not add it to the
    // texture.
    EXPECT_FALSE(f.GetCharInfo(u'Q', notRequested));
    EXPECT_EQ(f.GetAdvance(u'Q'), 0);
}

TEST_F(DynamicFontTest, WithBothFontsTheBitmapFontAnswers) {
    BitmapFixture b;
    qzFont f;
    f.dynamicFont(fontA.get());
    f.bitmapFont(&b.font);
    f.RequestCharactersInTexture(u"A");
    CharacterInfo a;
    ASSERT_TRUE(f.GetCharInfo(u'A', a));
    EXPECT_EQ(a.vert, (engine::Rect{1, -3, 10, -12}));
    EXPECT_EQ(f.GetAdvance(u'A'), 11);
    EXPECT_EQ(f.GetKerning(u'A', u'V'), -2);
    EXPECT_EQ(f.texture(), &b.texture);
    EXPECT_EQ(f.fontSize(), 24);
    // With both fonts set, the size is written through to the bitmap font itself, so anyone else
    // using that font sees the change.
    f.fontSize(30);
    EXPECT_EQ(b.font.size, 30) << "the size is the bitmap font's";
}

TEST_F(DynamicFontTest, RelaysTheRebuiltNotificationToItsOwner) {
    qzFont f;
    int calls = 0;
    // The callback is added before there is an engine font, so the wrapper has to store it and
    // register it when the font arrives.
    f.AddTextureRebuildCallback([&] { ++calls; });
    f.dynamicFont(fontA.get());
    f.fontSize(64);
    // Read just before the request, so that only rebuilds caused by it are counted.
    const int before = fontA->rebuildCount();
    f.RequestCharactersInTexture(manyCharacters());
    ASSERT_GT(fontA->rebuildCount(), before) << "the request did not overflow the first texture";
    // The owner hears of each rebuild once, however many the request causes.
    EXPECT_EQ(calls, fontA->rebuildCount() - before);

    CharacterInfo info;
    EXPECT_TRUE(f.GetCharInfo(u'Z', info)) << "the characters are found in the rebuilt texture";
}

// What an owner may do to the wrapper, and how many of its handlers each engine font then holds.
TEST_F(DynamicFontTest, TheHandlerSitsOnOneEngineFontAtMostOnce) {
    // Counts are taken relative to the handlers already present. The subtraction is unsigned, so
    // removing one handler too many would wrap to a huge number and fail the comparison with 0.
    const std::size_t baseA = fontA->textureRebuiltHandlerCount();
    const std::size_t baseB = fontB->textureRebuiltHandlerCount();
    auto onA = [&] { return fontA->textureRebuiltHandlerCount() - baseA; };
    auto onB = [&] { return fontB->textureRebuiltHandlerCount() - baseB; };

    qzFont f;
    f.dynamicFont(fontA.get());
    EXPECT_EQ(onA(), 0u) << "no handler yet";

    for (int i = 0; i < 5; ++i) { // a text sprite enabled and disabled again and again
        f.AddTextureRebuildCallback([] {});
        EXPECT_EQ(onA(), 1u) << "enabled, round " << i;
        f.RemoveTextureRebuildCallback();
        EXPECT_EQ(onA(), 0u) << "disabled, round " << i;
    }

    f.AddTextureRebuildCallback([] {});
    f.AddTextureRebuildCallback([] {});
    EXPECT_EQ(onA(), 1u) << "a second add replaces the first";
    f.dynamicFont(fontA.get());
    // Set is a second way to assign the font and must also leave one handler, neither registering
    // it again nor losing it.
    f.Set(fontA.get());
    EXPECT_EQ(onA(), 1u) << "setting the same font again";

    f.dynamicFont(fontB.get());
    EXPECT_EQ(onA(), 0u) << "moved off the old font";
    EXPECT_EQ(onB(), 1u) << "onto the new one";
    // A null font only unregisters the callback; the wrapper keeps it for the next font. Clear,
    // further down, forgets it as well.
    f.dynamicFont(nullptr);
    EXPECT_EQ(onB(), 0u);
    f.dynamicFont(fontA.get());
    EXPECT_EQ(onA(), 1u) << "the stored handler follows the font back";

    f.Clear();
    EXPECT_EQ(onA(), 0u);
    EXPECT_FALSE(f.hasTextureRebuildCallback());
    EXPECT_EQ(f.dynamicFont(), nullptr);
    f.dynamicFont(fontB.get());
    EXPECT_EQ(onB(), 0u) << "a cleared wrapper has no handler to register";

    {
        // The inner scope ends this wrapper's life while fontA lives on, so its destructor has to
        // take the handler off; otherwise the next rebuild would call into a dead object.
        qzFont dying;
        dying.dynamicFont(fontA.get());
        dying.AddTextureRebuildCallback([] {});
        EXPECT_EQ(onA(), 1u);
    }
    EXPECT_EQ(onA(), 0u) << "a destroyed wrapper leaves nothing behind to call";
}

TEST_F(DynamicFontTest, TheHandlerCallsTheCurrentOwnerOnly) {
    qzFont f;
    int first = 0, second = 0;
    f.dynamicFont(fontA.get());
    f.fontSize(64);
    f.AddTextureRebuildCallback([&] { ++first; });
    // The second add replaces the first on the same wrapper, so the first counter must stay at 0
    // through the rebuild.
    f.AddTextureRebuildCallback([&] { ++second; });
    f.RequestCharactersInTexture(manyCharacters());
    EXPECT_EQ(first, 0);
    EXPECT_GT(second, 0);

    // A handler may take itself off while the engine is calling it.
    qzFont g;
    int calls = 0;
    g.dynamicFont(fontB.get());
    g.fontSize(64);
    g.AddTextureRebuildCallback([&] {
        // The count goes up before the removal, because removing the callback may destroy the
        // lambda and its captures while it is still running.
        ++calls;
        g.RemoveTextureRebuildCallback();
    });
    g.RequestCharactersInTexture(manyCharacters());
    // One call is expected even if the request rebuilds the texture several times, since the
    // handler is gone after the first.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fontB->textureRebuiltHandlerCount(), 0u);
}

TEST_F(DynamicFontTest, RequestsGoOutAtTheWrappersSizeAndStyle) {
    qzFont f;
    // Style and size are set while there is no font, so the wrapper must keep them itself and pass
    // them on with the later request.
    f.fontStyle(engine::FontStyle::Bold);
    f.fontSize(18);
    f.dynamicFont(fontA.get());
    f.RequestCharactersInTexture(u"x");
    CharacterInfo bold;
    // The engine font is asked directly, so the result shows what was really requested and not
    // what the wrapper's own lookup would report.
    EXPECT_TRUE(fontA->getCharacterInfo(u'x', bold, 18, engine::FontStyle::Bold))
        << "the request went out at the wrapper's size and style";
    EXPECT_EQ(f.fontStyle(), engine::FontStyle::Bold);
}

} // namespace
} // namespace qz2D
