// Text sprites: the measured line widths are the spans of the glyph quads actually built, in both
// placements, for the three baked fonts and a dynamic font (kerning pairs, CJK, several lines); scale and
// UTF-8 text; the world's list of text sprites.
#include "framework/render/qzStandaloneSprite.h"
#include "framework/text/FontFiles.h"
#include "framework/text/qzBitmapFont.h"
#include "platform/engine/Font.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/World.h"
#include "platform/sprites/Fonts.h"
#include "platform/sprites/TextSprite.h"
#include "platform/sprites/TextSprites.h"
#include "support/SpritePackageFixture.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sprites::test {
namespace {

// Two separate accounts of a text's width are compared here: the widths the component measures,
// and the widths worked out again from the vertices the framework built. The helpers fetch the
// vertices for either placement, walk them alongside the text to split them into lines, and
// compare line by line within this tolerance. The world is stepped before that comparison. Tables
// of fonts and texts feed the check, while the other tests look at kerning, scale, encoding and
// the world's list directly.
constexpr float kEps = 1e-3f;

class TextSpriteTest : public SpritePackageFixture {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can load the baked
    // fonts by path without checking each one.
    void SetUp() override { ASSERT_EQ(registerBitmapFonts(t.world(), ZEL_BAKED_FONTS_DIR), 3); }

    qz2D::qzBitmapFont* font(std::string_view path) { return t.world().load<qz2D::qzBitmapFont>(path); }

    // The built vertices of the text sprite: its mesh slots in a layer, its own mesh stand-alone.
    static std::vector<engine::Vec3> built(TextSprite& text) {
        if (auto* layered = dynamic_cast<qz2D::qzLayeredSprite*>(text.sprite()))
            return meshVertices(*layered);
        // Casting to a reference makes a sprite of neither kind throw here instead of giving an
        // empty result.
        auto& standAlone = dynamic_cast<qz2D::qzStandaloneSprite&>(*text.sprite());
        const auto v = standAlone.mesh()->vertices();
        return {v.begin(), v.end()};
    }

    // The span of each line's drawn quads (positive width) in the built vertices; lines end at "\n".
    static std::vector<float> drawnWidths(TextSprite& text) {
        const std::vector<engine::Vec3> v = built(text);
        std::vector<float> widths;
        float left = 0, right = 0;
        bool inked = false;
        const std::u16string& s = text.text();
        std::size_t quad = 0;
        // The index i counts UTF-16 units while quad counts characters, and a line break uses up a
        // quad too, since continue still runs the increment. In "A\nB" the letter B is quad 2, at
        // vertices 8 to 11.
        for (std::size_t i = 0; i < s.size(); ++quad) {
            // The first half of a surrogate pair. The pair takes two units of the string but one
            // quad, so i moves by two and quad by one.
            const bool surrogate = s[i] >= 0xD800 && s[i] < 0xDC00;
            const bool lineBreak = s[i] == u'\n';
            i += surrogate ? 2 : 1;
            if (lineBreak) {
                // A line without ink counts as width 0 but still gets an entry, which keeps the
                // line numbers in step with the measured ones. Clearing inked makes the next line
                // start a new span, so the old left and right need no reset.
                widths.push_back(inked ? right - left : 0.0f);
                inked = false;
                continue;
            }
            // 4 * quad + 3 is the last vertex of this quad. If the mesh holds fewer quads than the
            // text needs, the walk stops and the line so far is still recorded.
            if (4 * quad + 3 >= v.size())
                break;
            const engine::Vec3* q = &v[4 * quad];
            // Vertices 0 and 3 give the left and right edges. Quads without positive width are
            // passed over so that they cannot stretch the span. Quads from 2 to 10 and from 9 to
            // 15 give 15 - 2 = 13, with the overlap counted once.
            if (q[3].x > q[0].x) {
                left = inked ? std::min(left, q[0].x) : q[0].x;
                right = inked ? std::max(right, q[3].x) : q[3].x;
                inked = true;
            }
        }
        // The last line has no line break to close it, so it is added here. A text ending in "\n"
        // therefore gets a final entry of 0.
        widths.push_back(inked ? right - left : 0.0f);
        return widths;
    }

    ::testing::AssertionResult measuredIsDrawn(TextSprite& text) {
        t.step();
        const std::span<const float> measured = text.lineWidths();
        const std::vector<float> drawn = drawnWidths(text);
        // Equal counts are settled first, because the loop below uses one index for both lists.
        if (measured.size() != drawn.size())
            return ::testing::AssertionFailure()
                   << measured.size() << " lines measured, " << drawn.size() << " drawn";
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            if (std::abs(measured[i] - drawn[i]) > kEps)
                return ::testing::AssertionFailure()
                       << "line " << i << " measures " << measured[i] << " but draws " << drawn[i];
        }
        // Zero measured and zero drawn would agree, so a text that built no ink could pass
        // unnoticed. A final "\n" is excepted because its last line is rightly empty.
        if (!drawn.empty() && drawn.back() <= 0 && !text.text().empty() && text.text().back() != u'\n')
            return ::testing::AssertionFailure() << "nothing was drawn";
        return ::testing::AssertionSuccess();
    }
};

struct TextCase {
    const char* text; // UTF-8
    bool kerning;
};

// Shared by the baked fonts and the Latin dynamic font. The same word appears with and without
// kerning, so both ways of spacing are measured.
const std::vector<TextCase> kLatin = {
    {"AVATAR Wave", true},   {"AVATAR Wave", false}, {"To be, or not", true},
    {"12,345m\n500G", true}, {"  spaced  ", false},
};

TEST_F(TextSpriteTest, MeasuredLineWidthsAreTheWidthsDrawnWithEachBakedFont) {
    struct FontCase {
        const char* font;
        std::vector<TextCase> texts;
    };
    const std::vector<FontCase> fonts = {
        {"font/korean", {{"랭킹 보기", true}, {"안녕 Ranking\n결과", true}}},
        {"font/japanese", {{"こんにちは、ランキング", true}, {"結果\nスコア AV", true}}},
        {"font/others", {{"Привет, AV", true}, {"Рекорд\nдень", false}}},
    };
    for (const FontCase& f : fonts) {
        // A copy, because the table is const. Each font ends up with its own 2 texts plus the 5
        // Latin ones, and each text runs in both placements: 14 sprites per font.
        std::vector<TextCase> texts = f.texts;
        texts.insert(texts.end(), kLatin.begin(), kLatin.end());
        for (const TextCase& c : texts)
            for (const bool layered : {true, false}) {
                SCOPED_TRACE(std::string(f.font) + " \"" + c.text + "\"" + (layered ? " layered" : " alone"));
                auto& text = (layered ? inLayer("text") : outside("text")).addComponent<TextSprite>();
                text.font(font(f.font));
                text.kerning(c.kerning);
                text.text(c.text);
                EXPECT_TRUE(measuredIsDrawn(text));
            }
    }
}

TEST_F(TextSpriteTest, KernedPairsMeasureNarrowerThanUnkerned) {
    // The baked Latin set kerns "AV" by a negative amount; the measure must follow what is drawn.
    auto& text = inLayer("text").addComponent<TextSprite>();
    text.font(font("font/others"));
    text.text("AVAVAV");
    // Taken before kerning is switched on, on the same text and font, so the pair spacing alone
    // can explain the difference.
    const float plain = text.width();
    text.kerning(true);
    EXPECT_LT(text.width(), plain);
    EXPECT_TRUE(measuredIsDrawn(text));
}

TEST_F(TextSpriteTest, MeasuredLineWidthsAreTheWidthsDrawnWithADynamicFont) {
    struct FontCase {
        qz2D::WantedFontFile file;
        std::vector<TextCase> texts;
    };
    const std::vector<FontCase> fonts = {
        {qz2D::kLatinFontFile, kLatin},
        {qz2D::kKoreanFontFile, {{"랭킹 보기 AV", true}, {"こんにちは\n世界", false}}},
    };
    for (const FontCase& f : fonts) {
        const qz2D::FontFileLookup file = qz2D::FindFontFile(f.file);
        // The font file may not be on this machine. The skip leaves the whole test, so fonts later
        // in the table are not tried either.
        if (!file)
            GTEST_SKIP() << file.error;
        // The font lives for one turn of this loop, and the text sprites are given only a raw
        // pointer to it.
        std::unique_ptr<engine::Font> dynamic = engine::Font::load(file.path);
        ASSERT_TRUE(dynamic);
        for (const TextCase& c : f.texts)
            for (const bool layered : {true, false}) {
                SCOPED_TRACE(std::string(f.file.fileName) + " \"" + c.text + "\"" +
                             (layered ? " layered" : " alone"));
                auto& text = (layered ? inLayer("text") : outside("text")).addComponent<TextSprite>();
                text.font(dynamic.get());
                text.fontSize(24);
                text.kerning(c.kerning);
                text.text(c.text);
                EXPECT_TRUE(measuredIsDrawn(text));
                // The sprite must go before the font it points to, which is freed at the end of
                // this turn of the outer loop.
                t.world().destroyImmediate(text.object());
            }
    }
}

TEST_F(TextSpriteTest, WidthsAnswerAtOnceAndInTextPixelsBeforeTheScale) {
    auto& text = inLayer("text").addComponent<TextSprite>();
    text.font(font("font/others"));
    text.text("Score");
    // The reference width for the rest of the test. The test never steps the world, so the widths
    // must come from measuring on request.
    const float one = text.lastLineWidth();
    EXPECT_GT(one, 0);
    text.text("Score Score");
    EXPECT_GT(text.lastLineWidth(), one) << "no frame has run, the new text is measured";
    text.scale({0.5f, 2});
    EXPECT_EQ(text.scale(), (engine::Vec2{0.5f, 2}));
    EXPECT_EQ(text.transform().localScale().x, 0.5f);
    text.text("Score");
    // With a horizontal scale of 0.5, a width that included the scale would be half of one; it
    // must equal one.
    EXPECT_FLOAT_EQ(text.lastLineWidth(), one);
    // The last line is the one measured last; the widest is the width.
    text.text("Score Score\nScore");
    EXPECT_EQ(text.lineCount(), 2);
    EXPECT_FLOAT_EQ(text.lastLineWidth(), one);
    EXPECT_GT(text.width(), one);
    // Without a font there is nothing to measure.
    auto& bare = inLayer("bare").addComponent<TextSprite>();
    bare.text("Score");
    // No font means no lines at all, not one line of width 0.
    EXPECT_EQ(bare.lineCount(), 0);
    EXPECT_EQ(bare.lastLineWidth(), 0);
}

TEST_F(TextSpriteTest, TextGoesInAndOutAsUtf8) {
    auto& text = outside("text").addComponent<TextSprite>();
    // The emoji takes four bytes in UTF-8 and a surrogate pair in UTF-16, so the conversion is
    // tested beyond single-unit characters in both directions.
    text.text("랭킹 😀 Ранг");
    EXPECT_EQ(text.text(), u"랭킹 😀 Ранг");
    EXPECT_EQ(text.textUtf8(), "랭킹 😀 Ранг");
    EXPECT_EQ(text.textSprite()->text(), u"랭킹 😀 Ранг");
}

TEST_F(TextSpriteTest, TheWorldListsEveryCreatedTextSpriteUntilDestroyed) {
    auto& a = inLayer("a").addComponent<TextSprite>();
    auto& b = outside("b").addComponent<TextSprite>();
    engine::Object& hiddenObject = inLayer("hidden");
    auto& c = hiddenObject.addComponent<TextSprite>();
    // Hidden after creation, so c stays listed. In contrast, d is added to an object that is
    // already inactive and is not created yet.
    c.hide();
    engine::Object& never = outside("never");
    never.setActive(false);
    auto& d = never.addComponent<TextSprite>();
    using List = std::vector<TextSprite*>;
    // Copies the list on each call, so every comparison sees the state at that moment.
    const auto all = [&] {
        const auto span = textSprites(t.world()).all();
        return List(span.begin(), span.end());
    };
    EXPECT_EQ(all(), (List{&a, &b, &c})) << "hidden ones stay listed; never created ones are not";

    never.setActive(true);
    // Activation creates d, which joins at the end; the order of the others does not change.
    EXPECT_EQ(all(), (List{&a, &b, &c, &d}));
    // Two ways out are covered: b goes with its whole object at once, while c is destroyed as a
    // single component, with a step before the list is read.
    t.world().destroyImmediate(b.object());
    t.world().destroy(c);
    t.step();
    EXPECT_EQ(all(), (List{&a, &d}));

    // One world's list is its own.
    engine::World other;
    EXPECT_TRUE(textSprites(other).all().empty());

    // Giving every listed one a font is the cheap walk it is for.
    for (TextSprite* s : textSprites(t.world()).all())
        s->font(font("font/korean"));
    // Read from the framework's text sprite, so the font must have been passed on. The pointers
    // match because loading the same path gives the same font object.
    EXPECT_EQ(a.textSprite()->bitmapFont(), font("font/korean"));
    EXPECT_EQ(d.textSprite()->bitmapFont(), font("font/korean"));
}

} // namespace
} // namespace sprites::test
