// The framework's fonts behind the engine's UI texts: measuring and laying out a bitmap font at its own
// size and scaled, turned glyphs, the default font against a text's own, and a dynamic font.
#include "framework/text/FontFiles.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzUiTextRenderer.h"
#include "platform/engine/Font.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiText.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qz2D {
namespace {

using engine::Rect;
using engine::Vec2;

// Glyphs A (8 × 10, 1 right and 2 down of the pen's line top, advance 10), B (6 × 8, 4 down, advance 7)
// and a turned C; the pair A B is kerned by −2. Size 10, baseline 8 below the line's top, lines 12 apart.
class GlyphFont {
public:
    GlyphFont() {
        font.texture = &texture;
        font.size = 10;
        font.baseLine = 8;
        font.lineHeight = 12;
        font.charInfos = {glyph('A', 0, 8, 10, 1, 2, 10, false), glyph('B', 16, 6, 8, 0, 4, 7, false),
                          glyph('C', 32, 4, 6, 0, 0, 5, true)};
        font.kernings = {{'A', 'B', -2}};
    }

    engine::Texture2D texture{64, 64, "glyphs"};
    qzBitmapFont font{"font/glyphs"};

private:
    static qzBitmapFont::CharInfo glyph(char16_t id, int x, int w, int h, int dx, int dy, int advance,
                                        bool rotated) {
        qzBitmapFont::CharInfo g;
        g.id = id;
        g.x = x;
        g.y = 0;
        g.width = w;
        g.height = h;
        g.xoffset = dx;
        g.yoffset = dy;
        g.xadvance = advance;
        g.rotated = rotated;
        return g;
    }
};

class UiTextRendererTest : public ::testing::Test {
protected:
    engine::testkit::TestWorld kit;
    engine::World& world = kit.world();
    GlyphFont glyphs;
    qzUiTextRenderer renderer;
    engine::UiCanvas& canvas = world.createObject("canvas").addComponent<engine::UiCanvas>();

    void SetUp() override {
        renderer.defaultFont().Set(&glyphs.font);
        canvas.textRenderer = &renderer;
    }
    engine::UiText& text(const char* s, Rect r, int fontSize = 10) {
        engine::Object& o = world.createObject("text", &canvas.transform());
        auto& e = o.addComponent<engine::UiElement>();
        e.position = {r.x, r.y};
        e.size = {r.width, r.height};
        auto& t = o.addComponent<engine::UiText>();
        t.fontSize = fontSize;
        t.setText(s);
        return t;
    }
    // The drawn quads' rectangles, in pixels.
    std::vector<Rect> quads() {
        std::vector<Rect> out;
        auto v = canvas.buildDrawList().vertices();
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
            out.push_back({v[i].position.x, v[i].position.y, v[i + 2].position.x - v[i].position.x,
                           v[i + 2].position.y - v[i].position.y});
        return out;
    }
};

TEST_F(UiTextRendererTest, ABitmapFontMeasuresWithItsAdvancesAndKerningScaledToTheSize) {
    struct Case {
        const char* text;
        int fontSize;
        float scaleFactor;
        Vec2 expected; // UI units
    };
    const std::vector<Case> cases = {
        {"AB", 10, 1, {15, 12}},    // 10 − 2 + 7; baseline 8 + 4 below it
        {"BA", 10, 1, {17, 12}},    // no kerning that way round
        {"AB", 20, 1, {30, 24}},    // twice the font's size
        {"AB", 10, 2, {15, 12}},    // drawn at 20 pixels, measured in UI units
        {"AB\nA", 10, 1, {15, 24}}, // a second line 12 lower
        {"", 10, 1, {0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.text << "\" at " << c.fontSize << " scale " << c.scaleFactor);
        canvas.scaleFactor = c.scaleFactor;
        engine::UiText& t = text(c.text, {0, 0, 100, 40}, c.fontSize);
        EXPECT_EQ(t.measuredSize(), c.expected);
        world.destroyImmediate(t.object());
    }
}

TEST_F(UiTextRendererTest, GlyphsArePlacedFromThePenOnTheBaseline) {
    text("AB", {10, 20, 100, 40});
    std::vector<Rect> q = quads();
    ASSERT_EQ(q.size(), 2u);
    // The pen starts at the rectangle's left on the baseline 8 below its top: (10, 28).
    EXPECT_EQ(q[0], (Rect{11, 22, 8, 10}));
    EXPECT_EQ(q[1], (Rect{20, 24, 6, 8})) << "B follows A's advance";
    auto v = canvas.buildDrawList().vertices();
    EXPECT_EQ(v[0].uv, Vec2(0, 10.0f / 64)) << "the top left of A's texels";
    EXPECT_EQ(v[2].uv, Vec2(8.0f / 64, 0));
    EXPECT_EQ(canvas.buildDrawList().commands()[0].texture.get(), &glyphs.texture);

    world.destroyImmediate(canvas.transform().child(0).object());
    engine::UiText& big = text("A", {10, 20, 100, 40}, 20);
    big.alignment = engine::TextAnchor::UpperRight;
    q = quads();
    ASSERT_EQ(q.size(), 1u);
    // Twice the size: the pen at 110 − 20 = 90 on the baseline 16 below the top.
    EXPECT_EQ(q[0], (Rect{92, 24, 16, 20}));
}

TEST_F(UiTextRendererTest, TurnedGlyphsKeepTheirTextureCornersAtTheRightCorners) {
    text("C", {0, 0, 50, 20});
    auto v = canvas.buildDrawList().vertices();
    ASSERT_EQ(v.size(), 4u);
    // Stored a quarter turn: the displayed top left shows the stored bottom right, and so on round.
    const float x0 = 32.0f / 64, x1 = 38.0f / 64, y1 = 4.0f / 64;
    EXPECT_EQ(v[0].uv, Vec2(x1, 0)) << "top left";
    EXPECT_EQ(v[1].uv, Vec2(x1, y1)) << "top right";
    EXPECT_EQ(v[2].uv, Vec2(x0, y1)) << "bottom right";
    EXPECT_EQ(v[3].uv, Vec2(x0, 0)) << "bottom left";
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 4);
    EXPECT_FLOAT_EQ(v[2].position.y - v[0].position.y, 6);
}

TEST_F(UiTextRendererTest, ATextsOwnFontWinsOverTheDefault) {
    GlyphFont other;
    other.font.charInfos[0].xadvance = 30;
    engine::UiText& own = text("A", {0, 0, 100, 20});
    own.font = &other.font;
    engine::UiText& plain = text("A", {0, 20, 100, 20});
    EXPECT_EQ(own.measuredSize().x, 30);
    EXPECT_EQ(plain.measuredSize().x, 10);

    own.font = nullptr;
    EXPECT_EQ(own.measuredSize().x, 10);
    renderer.defaultFont().Clear();
    EXPECT_EQ(plain.measuredSize(), Vec2(0, 0)) << "no font at all";
    EXPECT_TRUE(canvas.buildDrawList().empty());
}

TEST_F(UiTextRendererTest, ADynamicFontRendersAtThePixelSize) {
    FontFileLookup file = FindFontFile(kLatinFontFile);
    ASSERT_TRUE(file) << file.error;
    std::unique_ptr<engine::Font> dynamic = engine::Font::load(file.path);
    ASSERT_TRUE(dynamic);
    engine::UiText& t = text("Hi", {0, 0, 100, 40}, 16);
    t.font = dynamic.get();
    const Vec2 size = t.measuredSize();
    dynamic->requestCharactersInTexture(u"Hi", 16);
    engine::CharacterInfo h, i;
    ASSERT_TRUE(dynamic->getCharacterInfo(u'H', h, 16) && dynamic->getCharacterInfo(u'i', i, 16));
    EXPECT_FLOAT_EQ(size.x, std::round(h.advance) + std::round(i.advance)) << "whole-pixel advances";
    EXPECT_FLOAT_EQ(size.y, dynamic->ascent(16) - dynamic->descent(16));

    std::vector<Rect> q = quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(canvas.buildDrawList().commands()[0].texture.get(), &dynamic->texture());
    // "H" stands on the baseline: its bottom is the ascent below the rectangle's top.
    EXPECT_NEAR(q[0].yMax(), std::round(dynamic->ascent(16)), 1);
    EXPECT_NEAR(q[0].height, h.vert.height < 0 ? -h.vert.height : h.vert.height, 0.01);
    // The dynamic layout lists corners from the bottom left; each still gets its own texel corner.
    auto v = canvas.buildDrawList().vertices();
    EXPECT_EQ(v[0].uv, Vec2(h.uv.xMin(), h.uv.yMax())) << "top left";
    EXPECT_EQ(v[2].uv, Vec2(h.uv.xMax(), h.uv.yMin())) << "bottom right";
}

} // namespace
} // namespace qz2D
