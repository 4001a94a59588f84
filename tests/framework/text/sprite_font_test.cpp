// Text sprites: the update bits of each setter, the line height rule, the length cut, slot capacity in
// dynamic and static layers, the block layout (lines, alignment, anchors, offsets, spacing, kerning,
// missing glyphs, wrapping, shear), spare and hidden slots, the colour gradient with the layer's alpha,
// rebuilding only the flagged parts, the stand-alone text sprite, the overlap pair and the factories.
#include "framework/render/qzLayer.h"
#include "framework/render/qzMesh.h"
#include "framework/text/FontFiles.h"
#include "framework/text/detail/SpriteFontBuilder.h"
#include "framework/text/detail/qzSpriteFontUtility.h"
#include "framework/text/qz3DSpriteFont.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzSpriteFont.h"
#include "framework/text/qzSpriteFontOverlap.h"
#include "framework/text/qzTextUtility.h"
#include "platform/engine/Font.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/Near.h"
#include "platform/engine/testkit/TestKit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;
using engine::Color32;
using engine::Space;
using engine::Vec2;
using engine::Vec3;
using F = qzUpdateFlags;

// Absolute tolerance for the measured widths, in pixels, and for the dynamic font's texture
// coordinates; near is called without it.
constexpr float kEps = 1e-4f;

using engine::testkit::near;

// A quad as its bottom-left (corner 0) and top-right (corner 2) corners.
struct Box {
    // A quad with x0 equal to x1 and y0 equal to y1 stands for a character that draws nothing: its
    // four corners share one point.
    float x0, y0, x1, y1;
};

::testing::AssertionResult sameBox(const std::vector<Vec3>& v, std::size_t quad, Box b) {
    // Corners run bottom-left, top-left, top-right, bottom-right, the order of the four vertices
    // of a character. Quad q therefore starts at vertex 4q, and z has to be 0.
    const Vec3 expected[4] = {{b.x0, b.y0, 0}, {b.x0, b.y1, 0}, {b.x1, b.y1, 0}, {b.x1, b.y0, 0}};
    for (std::size_t k = 0; k < 4; ++k)
        if (auto r = near(v.at(4 * quad + k), expected[k]); !r)
            return r << " at quad " << quad << " corner " << k;
    return ::testing::AssertionSuccess();
}

// Letters, a space, U+1F600 and "V" (both kerned after "A" by −2): every glyph 8 × 10, 1 pixel right of the
// pen and 2 below the line's top, advancing 10; the space has no box. Size 10.
struct LetterFont {
    engine::Texture2D texture{64, 64, "letters"};
    qzBitmapFont font{"font/letters"};

    LetterFont() {
        font.texture = &texture;
        font.size = 10;
        // Neighbouring rectangles overlap in the texture, since the tests compare coordinates and
        // draw no pixels. A step of 2 still gives each letter its own u: "Z" starts at 50 and ends
        // at 58, inside the 64 pixels. The small letters repeat this 20 pixels further along y.
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            font.charInfos.push_back({c, 0, 0, 2 * (c - u'A'), 0, 8, 10, 1, 2, 10, false});
        for (char16_t c = u'a'; c <= u'z'; ++c)
            font.charInfos.push_back({c, 0, 0, 2 * (c - u'a'), 20, 8, 10, 1, 2, 10, false});
        font.charInfos.push_back({' ', 0, 0, 0, 0, 0, 0, 0, 0, 10, false});
        font.charInfos.push_back({0x1F600, 0, 0, 0, 40, 8, 10, 1, 2, 10, false});
        // The pairs are keyed by code point, so the emoji is one number here although it takes two
        // units in a text. Without useKerning they have no effect on the pen.
        font.kernings = {{'A', 'V', -2}, {'A', 0x1F600, -2}};
    }
};

class SpriteFontTest : public ::testing::Test {
protected:
    // The world is declared before layerObject and layer because their initialisers create the
    // object and its component in it.
    engine::testkit::TestWorld t;
    LetterFont letters;
    engine::Object& layerObject = t.world().createObject("layer");
    qzLayer& layer = layerObject.addComponent<qzLayer>();

    // A text sprite with the letter font, outside any layer.
    qzSpriteFont& loose(std::u16string_view text = u"AB") {
        // Each call makes a new object, so several sprites can live in one test. They share the
        // fixture's font asset, and with it the asset's size.
        auto& s = t.world().createObject("text").addComponent<qzSpriteFont>();
        s.SetFont(&letters.font);
        s.text(text);
        return s;
    }
    // The same, joined to the layer and built once.
    qzSpriteFont& layered(std::u16string_view text = u"AB") {
        qzSpriteFont& s = loose(text);
        s.SetLayer(&layer);
        // Building here gives the sprite its slots in the mesh and uses up the update flags left
        // by the setters, so a test starts from a finished sprite and sees just its own change.
        layer.UpdateSprites();
        return s;
    }
    qzMesh& meshOf(qzSpriteFont& s) {
        // The mesh is looked up again on each call, and vertex() and color() read
        // vertexBufferIndex at that moment, so they keep pointing at the sprite's slots after an
        // update moves or resizes them.
        qzMesh* m = layer.MeshOf(s);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // k counts from the sprite's own first vertex, not from the start of the mesh: k = 6 is corner
    // 2 of its second character.
    Vec3 vertex(qzSpriteFont& s, int k) { return meshOf(s).vertices.buffer[s.vertexBufferIndex + k]; }
    // Every world glyph is its local glyph through the sprite's full world matrix, flattened to the plane.
    void expectLocalGlyphsThroughWorldMatrix(qzSpriteFont& s) {
        const engine::Mat4& matrix = s.cachedWorldMatrix();
        const std::vector<Vec3> local = s.GetVertices(Space::Self);
        // GetVertices returns spare slots too, so the loop also checks that unused quads collapse
        // to the same point in both spaces. The layer must have been updated after the last
        // change, because vertex() reads what the mesh already holds.
        ASSERT_EQ(int(local.size()), s.vertexCount());
        for (int k = 0; k < s.vertexCount(); ++k) {
            // The 1 in w makes the matrix's translation count. The depth that comes out is dropped
            // below, so a sprite at z = 4 still has its glyphs at 0.
            Vec3 expected = Vec3(matrix * engine::Vec4(local[std::size_t(k)], 1));
            expected.z = 0;
            EXPECT_TRUE(near(vertex(s, k), expected)) << k;
        }
    }
    Color32 color(qzSpriteFont& s, int k) { return meshOf(s).colors32.buffer[s.vertexBufferIndex + k]; }
};

// ---- properties

TEST_F(SpriteFontTest, EachSetterSetsOnlyTheBitsItAffects) {
    struct Case {
        const char* what;
        bool wrap; // wrapWord before the change
        std::function<void(qzSpriteFont&)> change;
        F expected;
    };
    // Letter spacing, word spacing and width appear twice because wrapping changes their cost:
    // without it the spacings merely move vertices and the width changes nothing, with it they ask
    // for a new text layout. The width setter does not compare values, so setting the same width
    // while wrapping still sets Text.
    const std::vector<Case> cases = {
        {"text", false, [](qzSpriteFont& s) { s.text(u"CD"); }, F::Text},
        {"the same text", false, [](qzSpriteFont& s) { s.text(u"AB"); }, F::None},
        {"font size", false, [](qzSpriteFont& s) { s.fontSize(12); }, F::Text},
        {"the same font size", false, [](qzSpriteFont& s) { s.fontSize(10); }, F::None},
        {"font style", false, [](qzSpriteFont& s) { s.fontStyle(engine::FontStyle::Bold); }, F::Text},
        {"wrapping", false, [](qzSpriteFont& s) { s.wrapWord(true); }, F::Text},
        {"alignment", false, [](qzSpriteFont& s) { s.textAlign(TextAlignment::Center); }, F::Vertex},
        {"kerning", false, [](qzSpriteFont& s) { s.useKerning(true); }, F::Vertex},
        {"line height", false, [](qzSpriteFont& s) { s.lineHeight(14); }, F::Vertex},
        {"custom line height", false, [](qzSpriteFont& s) { s.customLineHeight(true); }, F::Vertex},
        {"letter spacing", false, [](qzSpriteFont& s) { s.letterSpacing(2); }, F::Vertex},
        {"letter spacing while wrapping", true, [](qzSpriteFont& s) { s.letterSpacing(2); }, F::Text},
        {"word spacing", false, [](qzSpriteFont& s) { s.wordSpacing(2); }, F::Vertex},
        {"word spacing while wrapping", true, [](qzSpriteFont& s) { s.wordSpacing(2); }, F::Text},
        {"top colour", false,
         [](qzSpriteFont& s) {
             s.topColor({1, 0, 0, 1});
         },
         F::Color},
        {"the same top colour", false, [](qzSpriteFont& s) { s.topColor(Color::white()); }, F::None},
        {"bottom colour", false,
         [](qzSpriteFont& s) {
             s.botColor({0, 0, 1, 1});
         },
         F::Color},
        {"width", false, [](qzSpriteFont& s) { s.width(100); }, F::None},
        {"width while wrapping", true, [](qzSpriteFont& s) { s.width(100); }, F::Text},
        {"the same width while wrapping", true, [](qzSpriteFont& s) { s.width(s.width()); }, F::Text},
        {"height", false, [](qzSpriteFont& s) { s.height(30); }, F::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "font size" row leaves 12 in the asset. Without this reset the next row, which sets
        // 10, would be a real change and would report Text instead of None.
        letters.font.size = 10; // a bitmap font's size is the asset's, shared by every sprite
        qzSpriteFont& s = loose();
        s.wrapWord(c.wrap);
        // loose() and wrapWord have already set bits of their own. Clearing them last leaves the
        // bits of the one change under test.
        s.updateFlags(F::None);
        c.change(s);
        EXPECT_EQ(s.updateFlags(), c.expected);
    }
}

// The line height is a view of the font size until it is set. From then on it is custom and keeps
// its value, here 14 while the size goes from 10 to 12, and switching custom off makes it read 12
// at once.
TEST_F(SpriteFontTest, LineHeightFollowsTheFontSizeUntilSet) {
    qzSpriteFont& s = loose();
    EXPECT_EQ(s.lineHeight(), 10);
    s.lineHeight(14);
    EXPECT_TRUE(s.customLineHeight());
    s.fontSize(12);
    EXPECT_EQ(s.lineHeight(), 14);
    s.customLineHeight(false);
    EXPECT_EQ(s.lineHeight(), 12);
    s.lineHeight(12);
    EXPECT_TRUE(s.customLineHeight()) << "setting the height it reads still makes it custom";
    EXPECT_TRUE(s.customSize());
    // With a bitmap font customSize reads true, and setting it to false does not change that.
    s.customSize(false);
    EXPECT_TRUE(s.customSize());
}

TEST_F(SpriteFontTest, TextsOfTheMaximumLengthOrMoreAreCutWithOneError) {
    struct Case {
        int length;
        int kept;
        std::size_t errors;
    };
    // The limit itself already counts as too long: 16,250 characters are kept whole, yet the error
    // is logged, while 16,249 pass in silence. The message carries the length that was asked for,
    // so 20,000 is reported although 16,250 are kept.
    for (const Case& c : std::vector<Case>{{20000, 16250, 1}, {16250, 16250, 1}, {16249, 16249, 0}}) {
        SCOPED_TRACE(c.length);
        // Both error counts below cover everything logged since this point, so the errors of the
        // row before must be gone.
        t.clearLogs();
        qzSpriteFont& s = loose();
        s.text(std::u16string(std::size_t(c.length), u'A'));
        EXPECT_EQ(int(s.text().size()), c.kept);
        EXPECT_EQ(t.loggedCount("Too many character on one sprite: " + std::to_string(c.length)), c.errors);
        // Together with the count of the exact message this shows that the cut logs no other error
        // besides it.
        EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), c.errors);
        EXPECT_EQ(s.vertexCount(), 4 * c.kept);
    }
}

TEST_F(SpriteFontTest, TheLengthCutNeverSplitsASurrogatePair) {
    qzSpriteFont& s = loose();
    // 16,249 letters and one emoji: the cut at 16,250 units would fall inside the emoji.
    s.text(std::u16string(16249, u'A') + u"\U0001F600");
    // The text has 16,251 units. Keeping 16,250 would leave the first half of the emoji behind as
    // a lone surrogate, so one unit less is kept and the slots follow that shorter text.
    EXPECT_EQ(s.text(), std::u16string(16249, u'A'));
    EXPECT_EQ(s.vertexCount(), 4 * 16249);
}

TEST_F(SpriteFontTest, SlotCapacityDoublesAndHalvesInDynamicLayersOnly) {
    struct Step {
        std::u16string text;
        int capacity;
    };
    struct Case {
        qzLayerType type;
        std::vector<Step> steps; // the first text is the one the sprite joins with
    };
    // The dynamic rows fit this rule: double until the text fits, and halve, rounding down, while
    // the length is below half the capacity. From 17 slots, 8 letters stay since 8 is not below 17
    // / 2 = 8, while 7 letters go to 8. From 12, one letter goes through 6 to 3 and stops, as 1 is
    // not below 3 / 2 = 1. Static layers take the exact length. Both keep one slot for an empty
    // text.
    const std::vector<Case> cases = {
        {qzLayerType::Dynamic,
         {{u"abc", 3},
          {u"abcde", 6},
          {u"abcdefghi", 12},
          {u"abcde", 6},
          {u"a", 3},
          {u"abcdefghi", 12},
          {u"a", 3}}},
        {qzLayerType::Dynamic, {{u"abcdefghijklmnopq", 17}, {u"abcdefgh", 17}, {u"abcdefg", 8}, {u"", 1}}},
        {qzLayerType::Static, {{u"abc", 3}, {u"abcde", 5}, {u"a", 1}, {u"", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type == qzLayerType::Dynamic ? "dynamic" : "static");
        layer.layerType(c.type);
        qzSpriteFont& s = loose(c.steps.front().text);
        s.SetLayer(&layer);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::to_string(step.text.size()) + " characters");
            // The first step sets the text the sprite already has, so it checks the capacity taken
            // on joining, before any growth or shrinking.
            s.text(step.text);
            layer.UpdateSprites();
            EXPECT_EQ(s.vertexCount(), 4 * step.capacity);
            EXPECT_EQ(s.indexCount(), 6 * step.capacity);
            // The sprite is the last one in its mesh, so the vertex list has to end where its
            // slots end. A list that kept old slots after shrinking would be longer.
            EXPECT_EQ(meshOf(s).vertices.Count, s.vertexBufferIndex + s.vertexCount())
                << "the mesh holds the slots";
        }
        // The layer is shared by the cases. Taking the sprite out lets the next case change the
        // layer's type and join its own sprite without this one in the mesh.
        s.SetLayer(nullptr);
    }
}

// ---- layout

TEST_F(SpriteFontTest, BlockLayoutFollowsAlignmentAnchorOffsetAndSpacing) {
    struct Case {
        const char* what;
        std::u16string text;
        std::function<void(qzSpriteFont&)> setUp;
        // Characters that draw nothing keep their slot, so later characters stay at quad = index.
        // The position of such a quad is checked as well, since the layout has to place it
        // predictably.
        std::vector<Box> quads; // in slot order; a zero quad sits at the block offset
        float height;
    };
    auto anchored = [](Anchor a, Vec2 offset = {0, 0}) {
        return [a, offset](qzSpriteFont& s) {
            s.anchor(a);
            s.offset(offset);
        };
    };
    // In "AB" the pen of "B" is at 10 and its box is 8 wide, so the block is 18 wide: the advance
    // after the last letter does not count, nor does the 1 pixel between pen and box. Bottom right
    // moves the first box from x = 1 to 1 − 18 = −17 and up by the height, from −12 to −2. The
    // centre moves it by half of both, to −8 and −7, before any offset.
    const std::vector<Case> cases = {
        {"top left: glyphs hang below the origin",
         u"AB",
         anchored(Anchor::TopLeft),
         {{1, -12, 9, -2}, {11, -12, 19, -2}},
         10},
        {"bottom right: the block ends at the origin",
         u"AB",
         anchored(Anchor::BotRight),
         {{-17, -2, -9, 8}, {-7, -2, 1, 8}},
         10},
        {"centre with an offset",
         u"AB",
         anchored(Anchor::MidCenter, {3, 4}),
         {{-5, -3, 3, 7}, {5, -3, 13, 7}},
         10},
        {"hotspot counts as the centre",
         u"AB",
         anchored(Anchor::Hotspot),
         {{-8, -7, 0, 3}, {2, -7, 10, 3}},
         10},
        {"centred lines share one axis, the block centred on the origin",
         u"AB\nABCD",
         [](qzSpriteFont& s) {
             // The lines are 18 and 38 wide, so they start at −9 and −19 and their first boxes at
             // −8 and −18. The line feed's zero quad sits at the start of its own line, x = −9,
             // and at the top of the block, y = 10.
             s.textAlign(TextAlignment::Center);
             s.anchor(Anchor::MidCenter);
         },
         {{-8, -2, 0, 8},
          {2, -2, 10, 8},
          {-9, 10, -9, 10},
          {-18, -12, -10, -2},
          {-8, -12, 0, -2},
          {2, -12, 10, -2},
          {12, -12, 20, -2}},
         20},
        {"right-aligned lines end together",
         u"A\nAB",
         [](qzSpriteFont& s) {
             // The block's width is that of its widest line, 18. The single "A" is 8 wide, so its
             // line starts at 10 and its box at 11, while the left edge of "AB" stays at the
             // origin.
             s.textAlign(TextAlignment::Right);
             s.anchor(Anchor::TopLeft);
         },
         {{11, -12, 19, -2}, {10, 0, 10, 0}, {1, -22, 9, -12}, {11, -22, 19, -12}},
         20},
        {"a taller line height centres the glyphs in their line",
         u"A\nA",
         [](qzSpriteFont& s) {
             // Half the extra height, (14 − 10) / 2 = 2, goes above the first line and is added
             // again after a line that ends in a break. The second line's top is at 2 + 14 + 2 =
             // 18, its glyph 2 lower at 20, and the block is 18 + 14 = 32 high.
             s.anchor(Anchor::TopLeft);
             s.lineHeight(14);
         },
         {{1, -14, 9, -4}, {0, 0, 0, 0}, {1, -30, 9, -20}},
         32},
        {"letter and word spacing move the pen",
         u"A A",
         [](qzSpriteFont& s) {
             // After "A" the pen is at 10 + 2 = 12. Word spacing is added before the space is
             // placed, which puts its zero quad at 15. The space's own advance and letter spacing
             // bring the pen to 27, and the last box starts at 28.
             s.anchor(Anchor::TopLeft);
             s.letterSpacing(2);
             s.wordSpacing(3);
         },
         {{1, -12, 9, -2}, {15, 0, 15, 0}, {28, -12, 36, -2}},
         10},
        {"kerning applies only when asked",
         u"AV",
         [](qzSpriteFont& s) {
             // The pair's −2 moves the pen of "V" from 10 to 8, so its box starts at 9 rather than
             // 11.
             s.anchor(Anchor::TopLeft);
             s.useKerning(true);
         },
         {{1, -12, 9, -2}, {9, -12, 17, -2}},
         10},
        {"a missing glyph is a zero quad and the pen moves by the one before",
         u"A#A",
         anchored(Anchor::TopLeft),
         {{1, -12, 9, -2}, {0, 0, 0, 0}, {21, -12, 29, -2}},
         10},
        {"a character beyond U+FFFF is one quad with one advance",
         u"A\U0001F600B",
         anchored(Anchor::TopLeft),
         {{1, -12, 9, -2}, {11, -12, 19, -2}, {21, -12, 29, -2}},
         10},
        {"kerning pairs take code points",
         u"A\U0001F600",
         [](qzSpriteFont& s) {
             // The result equals that of "AV". Looking the pair up by UTF-16 units would miss it,
             // and the emoji would start at 11.
             s.anchor(Anchor::TopLeft);
             s.useKerning(true);
         },
         {{1, -12, 9, -2}, {9, -12, 17, -2}},
         10},
        {"a lone surrogate is one missing glyph",
         u"A" + std::u16string(1, char16_t(0xD83D)) + u"A",
         anchored(Anchor::TopLeft),
         {{1, -12, 9, -2}, {0, 0, 0, 0}, {21, -12, 29, -2}},
         10},
        {"wrapping at the width",
         u"AB AB",
         [](qzSpriteFont& s) {
             // "AB" ends at 20 and the next letter at 40, past the width of 25. The space stays at
             // the end of the first line, where its zero quad is at 20, and the second line starts
             // at the left edge again.
             s.anchor(Anchor::TopLeft);
             s.wrapWord(true);
             s.width(25);
         },
         {{1, -12, 9, -2}, {11, -12, 19, -2}, {20, 0, 20, 0}, {1, -22, 9, -12}, {11, -22, 19, -12}},
         20},
        {"an empty text is one empty line at the block offset",
         u"",
         [](qzSpriteFont& s) {
             // One line is 2 + 14 = 16 high and the empty block is 0 wide. Bottom right lifts the
             // zero quad by those 16, giving y = 16 + 7 = 23, while x is the offset's 5.
             s.anchor(Anchor::BotRight);
             s.offset({5, 7});
             s.lineHeight(14);
         },
         {{5, 23, 5, 23}},
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qzSpriteFont& s = loose(c.text);
        c.setUp(s);
        const std::vector<Vec3> v = s.GetVertices(Space::Self);
        ASSERT_EQ(v.size(), 4 * std::max<std::size_t>(c.quads.size(), 1)) << "four slots per character";
        for (std::size_t q = 0; q < c.quads.size(); ++q)
            EXPECT_TRUE(sameBox(v, q, c.quads[q]));
        // The height is read after GetVertices because laying out the text is what sets it.
        EXPECT_FLOAT_EQ(s.height(), c.height);
    }
}

// Glyph boxes, offsets and advances that differ from glyph to glyph, some glyphs stored turned, kerning
// pairs around spaces, ideographs and an emoji, and no glyph for "Q".
struct UnevenBoxFont {
    engine::Texture2D texture{128, 64, "uneven"};
    qzBitmapFont font{"font/uneven"};

    UnevenBoxFont() {
        font.texture = &texture;
        font.size = 12;
        // "o" occurs twice, as entries 9 and 13. The expected coordinates are those of the later
        // entry, so a repeated character takes its last definition: x = 13 × 9 = 117, and 117 /
        // 128 = 0.9140625.
        for (char32_t c : std::u32string(U"AVTRthe,wordlok日本語안녕x"))
            add(c, 5 + int(c * 7 % 5));
        // This space has a box of its own, 5 × 9, so unlike the letter font's space it gives a
        // real quad. The line feed also has an entry, yet it is still laid out as a zero quad.
        add(' ', 4);
        add('\n', 5);
        add(0x1F600, 13);
        font.kernings = {{'A', 'V', -2}, {'V', 'A', -3},       {'T', 'o', -4},    {'o', ' ', 1},
                         {' ', 'w', -1}, {0x65E5, 0x672C, -1}, {0x1F600, 'x', -3}};
    }
    void add(char32_t c, int advance) {
        const int n = int(font.charInfos.size());
        // Code points divisible by 11 are stored turned. In the block test these are the comma
        // (44), U+8A9E and U+B155: their u runs from high to low between corners 0 and 2, and the
        // rectangle in the texture has width and height exchanged.
        font.charInfos.push_back({std::int32_t(c), 0, 0, (n * 9) % 120, (n / 13) * 10, 3 + int(c % 5),
                                  5 + int(c % 7), int(c % 3) - 1, 1 + int(c % 4), advance, (c % 11) == 0});
    }
};

// A wrapped, kerned, spaced, centred block anchored at its bottom right, laid out as the per-character
// layout placed it: every quad's corners 0 and 2 and their texture coordinates.
TEST_F(SpriteFontTest, AnUnevenBlockIsPlacedAsBefore) {
    struct Quad {
        Box box;
        Vec2 uv0, uv2;
    };
    const std::vector<Quad> expected = {
        {{-52.5, 114, -49.5, 121}, {0, 0}, {0.0234375, 0.109375}},
        {{-48.5, 113, -44.5, 120}, {0.0703125, 0}, {0.1015625, 0.109375}},
        {{-43.5, 114, -40.5, 121}, {0, 0}, {0.0234375, 0.109375}},
        {{-39.5, 117, -32.5, 122}, {0.140625, 0}, {0.1953125, 0.078125}},
        {{-28.5, 114, -25.5, 121}, {0, 0}, {0.0234375, 0.109375}},
        {{-23.5, 110, -18.5, 120}, {0.2109375, 0}, {0.25, 0.15625}},
        {{-9.5, 113, -4.5, 122}, {0.5390625, 0.15625}, {0.578125, 0.296875}},
        {{-45.5, 99, -38.5, 104}, {0.140625, 0}, {0.1953125, 0.078125}},
        {{-40.5, 90, -36.5, 101}, {0.9140625, 0.15625}, {0.9453125, 0.328125}},
        {{-30.5, 97, -23.5, 104}, {0.546875, 0}, {0.4921875, 0.109375}},
        {{-18.5, 95, -13.5, 104}, {0.5390625, 0.15625}, {0.578125, 0.296875}},
        {{-50, 77, -46, 86}, {0.28125, 0}, {0.3125, 0.140625}},
        {{-42, 75, -35, 86}, {0.3515625, 0}, {0.40625, 0.171875}},
        {{-33, 77, -29, 85}, {0.421875, 0}, {0.453125, 0.125}},
        {{-22, 77, -17, 86}, {0.5390625, 0.15625}, {0.578125, 0.296875}},
        {{-19, 77, -16, 85}, {0.1171875, 0.15625}, {0.140625, 0.28125}},
        {{-14, 80, -9, 86}, {0.1875, 0.15625}, {0.2265625, 0.25}},
        {{-36.5, 58, -32.5, 66}, {0.3203125, 0.15625}, {0.2578125, 0.21875}},
        {{-25.5, 59, -20.5, 68}, {0.5390625, 0.15625}, {0.578125, 0.296875}},
        {{-46.5, 42, -39.5, 47}, {0.5625, 0}, {0.6171875, 0.078125}},
        {{-39.5, 36, -35.5, 47}, {0.9140625, 0.15625}, {0.9453125, 0.328125}},
        {{-31.5, 41, -24.5, 48}, {0.703125, 0}, {0.7578125, 0.109375}},
        {{-22.5, 42, -16.5, 50}, {0.84375, 0}, {0.890625, 0.125}},
        {{-14.5, 43, -11.5, 50}, {0.7734375, 0}, {0.796875, 0.109375}},
        {{-47.5, 125, -47.5, 125}, {0, 0}, {0, 0}},
        {{-59.5, 21, -52.5, 32}, {0.328125, 0.15625}, {0.3828125, 0.328125}},
        {{-51.5, 24, -46.5, 31}, {0.453125, 0.15625}, {0.3984375, 0.234375}},
        {{-37.5, 23, -32.5, 32}, {0.5390625, 0.15625}, {0.578125, 0.296875}},
        {{-60.5, 125, -60.5, 125}, {0, 0}, {0, 0}},
        {{-60.5, 125, -60.5, 125}, {0, 0}, {0, 0}},
        {{-23.5, 21, -18.5, 32}, {0.6796875, 0.15625}, {0.71875, 0.328125}},
        {{-13.5, 26, -10.5, 32}, {0.46875, 0.15625}, {0.4921875, 0.25}},
        {{-2.5, 23, 2.5, 32}, {0.5390625, 0.15625}, {0.578125, 0.296875}},
        {{-37, 0, -33, 11}, {0.9140625, 0.15625}, {0.9453125, 0.328125}},
        {{-27, 4, -22, 11}, {0.046875, 0.15625}, {0.0859375, 0.265625}},
    };
    UnevenBoxFont uneven;
    qzSpriteFont& s = loose(u"AVATAR To, the \u65E5\u672C\u8A9E world\n\uC548\uB155 QQ\U0001F600x ok");
    s.SetFont(&uneven.font);
    s.wrapWord(true);
    s.width(40);
    s.useKerning(true);
    s.letterSpacing(1);
    s.wordSpacing(3);
    s.textAlign(TextAlignment::Center);
    s.anchor(Anchor::BotRight);
    s.lineHeight(16);
    s.offset({2.5f, -1});
    // BuildText below writes into lists sized from vertexCount(), so the slots must match the text
    // before the lists are made.
    s.GetVertices(Space::Self); // fixes the slot count outside a layer
    ASSERT_EQ(s.vertexCount(), 4 * int(expected.size()));
    Detail::SpriteFontBuilder::Vertices vertices;
    Detail::SpriteFontBuilder::UVs uvs;
    vertices.AddRange(s.vertexCount());
    uvs.AddRange(s.vertexCount());
    // The builder is called directly because GetVertices returns positions alone, and this test
    // needs the texture coordinates as well.
    Detail::SpriteFontBuilder::BuildText(s, Space::Self, vertices, 0, &uvs);
    // Seven lines of 16 with half the extra height, (16 − 12) / 2 = 2, above the first and after
    // each of the six breaks: 2 + 7 × 16 + 6 × 2 = 126. Wraps count as breaks just like the line
    // feed.
    EXPECT_FLOAT_EQ(s.height(), 126);
    const std::vector<Vec3> v(vertices.buffer.data(), vertices.buffer.data() + vertices.Count);
    for (std::size_t q = 0; q < expected.size(); ++q) {
        EXPECT_TRUE(sameBox(v, q, expected[q].box));
        EXPECT_TRUE(near(uvs.buffer[4 * q], expected[q].uv0)) << "quad " << q;
        EXPECT_TRUE(near(uvs.buffer[4 * q + 2], expected[q].uv2)) << "quad " << q;
    }
}

// The block as its lines taken one by one with CalcTextLine and built one by one with BuildLine, from the
// first line's top at −a down: what the layout must equal however it walks the text.
struct LinesOneByOne {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uvs;
    float widest = 0;
    float height = 0;
    int lines = 0;
};

LinesOneByOne linesOneByOne(qzSpriteFont& s) {
    LinesOneByOne out;
    Detail::SpriteFontBuilder::Vertices vertices;
    Detail::SpriteFontBuilder::UVs uvs;
    vertices.AddRange(s.vertexCount());
    uvs.AddRange(s.vertexCount());
    const std::u16string& text = s.text();
    // The space above the first line, half of what the line height adds to the font size: 1.5 for
    // a height of 15 and a size of 12.
    const float a = float(s.lineHeight() - s.fontSize()) / 2;
    float height = a;
    int vb = 0;
    int index = 0;
    // The body runs before the test, so an empty text still gives one line and its height.
    do {
        std::u16string line;
        float endX = 0;
        int next = index;
        // The line's end is found without the sprite's letter and word spacing, which are not
        // among the arguments. They take effect in BuildLine, so a spaced line may be drawn wider
        // than the width it was broken at.
        const bool broke = qzTextUtility::CalcTextLine(endX, next, line, text, index, s.width(), s.font(), 0,
                                                       0, s.wrapWord(), false, false);
        // BuildLine writes the line's quads at vb, moves vb past them and returns the line's
        // width. The lines are stacked by passing the height so far as a negative y.
        out.widest =
            std::max(out.widest, Detail::SpriteFontBuilder::BuildLine(line, s, vertices, &uvs, vb, -height));
        // The extra half is added when the line ended in a break. The last line goes without it,
        // as in the layout under test.
        height += float(s.lineHeight()) + (broke ? a : 0);
        index = next;
        ++out.lines;
    } while (index < int(text.size()));
    // vb is now the number of vertices written, which can be less than the slots the lists were
    // sized for.
    out.vertices.assign(vertices.buffer.data(), vertices.buffer.data() + vb);
    out.uvs.assign(uvs.buffer.data(), uvs.buffer.data() + vb);
    out.height = height;
    return out;
}

// Words that move to the next line, words too long for any line, kerning inside and around a moved word,
// missing glyphs, surrogate pairs, CJK break places and line feeds: each glyph lands where the lines taken
// one by one put it, with the same texture coordinates, widest line and height.
TEST_F(SpriteFontTest, WrappedTextLaysOutAsItsLinesTakenOneByOne) {
    struct Case {
        const char* what;
        std::u16string text;
        float width;
        bool kerning;
        int letterSpacing, wordSpacing;
        int lines; // the count the case is about
        bool wrap = true;
    };
    // In the first case "AVA" advances 5 + 7 + 5, less 5 of kerning, then come a space of 4 and
    // "the" with 22: 38 is past 30, so "the" moves. "world" advances 34, wider than any line here,
    // and still stays whole on a third one.
    const std::vector<Case> cases = {
        {"a word moves after the line's first word", u"AVA the world", 30, true, 0, 0, 3},
        {"the moved word is the next line's first word and overflows it", u"to AVATAR,AVATAR ok", 20, true, 0,
         0, 3},
        {"a first word longer than the line stays whole", u"AVATARAVATAR to", 10, false, 0, 0, 2},
        {"kerning inside a moved word, none across the wrap", u"VA AVAVAV VA", 22, true, 1, 0, 3},
        {"a moved word after CJK break places", u"\u65E5\u672C\u8A9EAVA\u65E5", 20, true, 0, 2, 2},
        {"a missing glyph and a surrogate pair inside moved words", u"ok AqA \U0001F600x\U0001F600x ok", 15,
         true, 1, 3, 4},
        {"spacing does not take part in the breaking", u"the word ok to", 24, false, 4, 6, 4},
        {"line feeds and a carriage return", u"AV\r\nto the\nworld AVA", 26, true, 0, 0, 6},
        {"without wrapping only line feeds end lines", u"AVATAR the world\nok", 5, true, 0, 0, 2, false},
    };
    UnevenBoxFont uneven;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qzSpriteFont& s = loose(c.text);
        s.SetFont(&uneven.font);
        s.wrapWord(c.wrap);
        s.width(c.width);
        s.useKerning(c.kerning);
        s.letterSpacing(c.letterSpacing);
        s.wordSpacing(c.wordSpacing);
        s.lineHeight(15);
        s.GetVertices(Space::Self); // fixes the slot count outside a layer
        const LinesOneByOne expected = linesOneByOne(s);
        // This checks the reference rather than the layout: if the breaking changed, a case could
        // still agree with its reference while no longer wrapping in the way its name says.
        EXPECT_EQ(expected.lines, c.lines);

        Detail::SpriteFontBuilder::Vertices vertices;
        Detail::SpriteFontBuilder::UVs uvs;
        vertices.AddRange(s.vertexCount());
        uvs.AddRange(s.vertexCount());
        float widest = 0;
        const int written = Detail::SpriteFontBuilder::BuildTextInLocalSpace(s, vertices, 0, &uvs, widest);
        // The loop below indexes the reference with the same k, so a different count has to stop
        // the test here.
        ASSERT_EQ(written, int(expected.vertices.size()));
        EXPECT_FLOAT_EQ(widest, expected.widest);
        EXPECT_FLOAT_EQ(s.height(), expected.height);
        for (int k = 0; k < written; ++k) {
            // The comparison is exact, with no tolerance: both routes have to arrive at the same
            // floats, not just close ones.
            EXPECT_EQ(vertices.buffer[k], expected.vertices[std::size_t(k)]) << "vertex " << k;
            EXPECT_EQ(uvs.buffer[k], expected.uvs[std::size_t(k)]) << "uv " << k;
        }
    }
}

// With the letter font (boxes 1 right of the pen and 2 below the line's top, advancing 10): «AB CDEF» at
// width 45 keeps «AB » and moves the whole of «CDEF», which overflows at its second letter, to the next line.
TEST_F(SpriteFontTest, AWordThatOverflowsMovesWholeToTheNextLine) {
    qzSpriteFont& s = loose(u"AB CDEF");
    s.wrapWord(true);
    // "AB " advances to 30, "C" to 40 and "D" to 50, past 45. "C" would still fit on the first
    // line, but the word is not split, so it moves along with the rest.
    s.width(45);
    s.anchor(Anchor::TopLeft);
    const std::vector<Vec3> v = s.GetVertices(Space::Self);
    const std::vector<Box> expected = {{1, -12, 9, -2},   {11, -12, 19, -2},  {20, 0, 20, 0},
                                       {1, -22, 9, -12},  {11, -22, 19, -12}, {21, -22, 29, -12},
                                       {31, -22, 39, -12}};
    for (std::size_t q = 0; q < expected.size(); ++q)
        EXPECT_TRUE(sameBox(v, q, expected[q]));
    EXPECT_FLOAT_EQ(s.height(), 20);
}

// Index slots are rewritten for exactly the sprite's quads, from its own first vertex, whether the count is
// odd or even and as it shrinks and grows; the slots around them keep what they held.
TEST_F(SpriteFontTest, IndexSlotsCoverExactlyTheSpritesQuads) {
    const std::u16string texts[] = {u"ABCDE", u"AB", u"A", u"ABCDEFG", u"", u"ABCD"};
    // The sprite's vertices start after two foreign quads and its indices after one, so indices
    // that counted from 0 would be caught. The six spare slots at the end catch writing past the
    // sprite's share.
    constexpr int kVertexStart = 8, kIndexStart = 6, kSpare = 6;
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(std::to_string(text.size()) + " characters");
        qzSpriteFont& s = loose(text);
        s.GetVertices(Space::Self);
        // The count comes from the slots, not from the text: the empty text still owns one quad
        // and six indices.
        const int quads = s.indexCount() / 6;
        Detail::SpriteFontBuilder::Vertices vertices;
        Detail::SpriteFontBuilder::UVs uvs;
        Detail::SpriteFontBuilder::Indices indices;
        vertices.AddRange(kVertexStart + s.vertexCount());
        uvs.AddRange(kVertexStart + s.vertexCount());
        indices.AddRange(kIndexStart + s.indexCount() + kSpare);
        // No vertex index is negative, so a slot that still holds −7 was not written.
        std::fill(indices.buffer.data(), indices.buffer.data() + indices.Count, -7);
        s.updateFlags(F::Index);
        Detail::SpriteFontBuilder::UpdateBuffers(s, Space::Self, 1, vertices, uvs, nullptr, &indices,
                                                 kVertexStart, kIndexStart);
        const int pattern[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < indices.Count; ++i) {
            const int q = (i - kIndexStart) / 6;
            // Both tests are needed. Integer division rounds towards zero, so the foreign slot i =
            // 5 gives q = (5 − 6) / 6 = 0, which alone would look like the sprite's first quad.
            const bool own = i >= kIndexStart && q < quads;
            // The second quad, for example, starts at vertex 8 + 4 = 12 and needs 12, 13, 14, 14,
            // 15, 12: two triangles that share the diagonal from corner 0 to corner 2.
            EXPECT_EQ(indices.buffer[i], own ? kVertexStart + 4 * q + pattern[(i - kIndexStart) % 6] : -7)
                << i;
        }
    }
    // In a layer the slots follow the text through shrinking and growing.
    qzSpriteFont& s = layered(u"ABCDE");
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(std::to_string(text.size()) + " characters in a layer");
        s.text(text);
        layer.UpdateSprites();
        const qzMesh& m = meshOf(s);
        // The loop runs over the sprite's index slots, including those of spare quads that the
        // current text does not fill. Their indices have to be valid too, since the mesh still
        // holds them.
        for (int i = 0; i < s.indexCount(); ++i) {
            const int pattern[6] = {0, 1, 2, 2, 3, 0};
            EXPECT_EQ(m.indices.buffer[s.indexBufferIndex + i],
                      s.vertexBufferIndex + 4 * (i / 6) + pattern[i % 6])
                << i;
        }
    }
}

// The font's ready glyph quads follow its glyphs and its texture: a glyph changed and the table rebuilt, or
// a texture of another size, is laid out as the font's character questions now answer.
TEST_F(SpriteFontTest, LaidOutGlyphsFollowTheFontWhenItChanges) {
    qzSpriteFont& s = loose(u"AB");
    s.anchor(Anchor::TopLeft);
    // Builds into new lists on each call, so nothing of an earlier layout can be mistaken for the
    // new one. The sprite's properties do not change in between, so a difference must come from
    // the font.
    auto layOut = [&](std::vector<Vec3>& v, std::vector<Vec2>& uv) {
        Detail::SpriteFontBuilder::Vertices vertices;
        Detail::SpriteFontBuilder::UVs uvs;
        vertices.AddRange(s.vertexCount());
        uvs.AddRange(s.vertexCount());
        Detail::SpriteFontBuilder::BuildText(s, Space::Self, vertices, 0, &uvs);
        v.assign(vertices.buffer.data(), vertices.buffer.data() + vertices.Count);
        uv.assign(uvs.buffer.data(), uvs.buffer.data() + uvs.Count);
    };
    s.GetVertices(Space::Self);
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    layOut(v, uv);
    EXPECT_TRUE(sameBox(v, 0, {1, -12, 9, -2}));
    EXPECT_TRUE(sameBox(v, 1, {11, -12, 19, -2}));

    // "A" becomes 4 wide, 3 right of the pen, advancing 6; "B" follows at the new advance.
    letters.font.charInfos[0] = {'A', 0, 0, 10, 30, 4, 10, 3, 2, 6, false};
    // The glyph list was edited in place, so the table made from it has to be rebuilt before the
    // next layout.
    letters.font.RebuildCharInfoTable();
    layOut(v, uv);
    // "A" now spans 3 to 7 and advances 6, so the pen of "B" is at 6 and its box starts at 7
    // instead of 11.
    EXPECT_TRUE(sameBox(v, 0, {3, -12, 7, -2}));
    EXPECT_TRUE(sameBox(v, 1, {7, -12, 15, -2}));
    engine::CharacterInfo a;
    ASSERT_TRUE(s.font().GetCharInfo('A', a));
    // The font's answer is the reference: corner 0 takes the origin of the glyph's rectangle and
    // corner 2 the opposite end.
    EXPECT_TRUE(near(uv[0], Vec2{a.uv.x, a.uv.y}));
    EXPECT_TRUE(near(uv[2], Vec2{a.uv.x + a.uv.width, a.uv.y + a.uv.height}));

    // A texture twice as wide halves every u.
    engine::Texture2D wide{128, 64, "letters wide"};
    // Exchanging the texture needs no table rebuild. "A" is at pixel 10, so its u goes from 10 /
    // 64 to 10 / 128, while v stays because the height is unchanged.
    letters.font.texture = &wide;
    std::vector<Vec2> before = uv;
    layOut(v, uv);
    for (std::size_t k = 0; k < uv.size(); ++k)
        EXPECT_TRUE(near(uv[k], Vec2{before[k].x / 2, before[k].y})) << k;
}

TEST_F(SpriteFontTest, WithoutAValidFontNothingIsLaidOut) {
    auto& s = t.world().createObject("text").addComponent<qzSpriteFont>();
    s.text(u"AB");
    s.anchor(Anchor::BotLeft);
    s.offset({3, 4});
    const std::vector<Vec3> v = s.GetVertices(Space::Self);
    ASSERT_EQ(v.size(), 8u);
    // The two characters keep their eight vertices, all at the block offset. The bottom-left
    // anchor adds nothing because the height is 0.
    for (const Vec3& p : v)
        EXPECT_TRUE(near(p, {3, 4, 0}));
    EXPECT_FLOAT_EQ(s.height(), 0);
}

TEST_F(SpriteFontTest, ShearTiltsEachGlyphAboutTheBlockOffset) {
    struct Case {
        // An x shear moves the glyph's top and bottom edges in opposite ways by shear × half its
        // height: 0.5 × 5 = 2.5, so the left corners go from 1 to −1.5 below and 3.5 above. A y
        // shear moves the left and right edges by shear × half its width, 0.25 × 4 = 1.
        Vec2 shear;
        Anchor anchor;
        std::vector<Vec3> corners; // of the one glyph
    };
    // "A" alone: box (1, −12) … (9, −2) with the top-left anchor; 10 high, 8 wide.
    const std::vector<Case> cases = {
        {{0.5f, 0}, Anchor::TopLeft, {{-1.5f, -12, 0}, {3.5f, -2, 0}, {11.5f, -2, 0}, {6.5f, -12, 0}}},
        // Bottom-left: the block moves up by its height (oy = 10) and the tilt adds shear × oy.
        {{0.5f, 0}, Anchor::BotLeft, {{3.5f, -2, 0}, {8.5f, 8, 0}, {16.5f, 8, 0}, {11.5f, -2, 0}}},
        {{0, 0.25f}, Anchor::TopLeft, {{1, -13, 0}, {1, -3, 0}, {9, -1, 0}, {9, -11, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shear.x) + ", " + std::to_string(c.shear.y));
        qzSpriteFont& s = loose(u"A");
        s.anchor(c.anchor);
        s.shear(c.shear);
        const std::vector<Vec3> v = s.GetVertices(Space::Self);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_TRUE(near(v[k], c.corners[k])) << "corner " << k;
    }
}

// ---- in a layer

TEST_F(SpriteFontTest, GlyphsAreBuiltInWorldSpaceAndSpareSlotsCollapse) {
    qzSpriteFont& s = layered(u"ABCDE");
    s.anchor(Anchor::TopLeft);
    s.transform().setPosition({100, 50, 0});
    s.text(u"AB"); // capacity 5 stays: halving would leave less than half unused
    layer.UpdateSprites();
    ASSERT_EQ(s.vertexCount(), 20);
    // The local corner (1, −12) moved by the position (100, 50). Vertex 6 is the top-right corner
    // of "B", (19, −2), which lands on (119, 48).
    EXPECT_TRUE(near(vertex(s, 0), {101, 38, 0}));
    EXPECT_TRUE(near(vertex(s, 6), {119, 48, 0}));
    // The three spare quads lie on the sprite's first vertex, so their triangles have no area, and
    // they stay near the text instead of stretching to the world's origin.
    for (int k = 8; k < 20; ++k)
        EXPECT_TRUE(near(vertex(s, k), vertex(s, 0))) << k;
    const qzMesh& m = meshOf(s);
    // Slot 6 is the first index of the second quad, which starts at vertex 4. Slot 10 is the fifth
    // of its pattern 0, 1, 2, 2, 3, 0, so it names vertex 4 + 3 = 7.
    EXPECT_EQ(m.indices.buffer[s.indexBufferIndex + 6], s.vertexBufferIndex + 4);
    EXPECT_EQ(m.indices.buffer[s.indexBufferIndex + 10], s.vertexBufferIndex + 7);
}

TEST_F(SpriteFontTest, WorldGlyphsAreTheLocalLayoutThroughTheWorldMatrix) {
    qzSpriteFont& s = layered(u"AV To\nlong words wrap");
    s.wrapWord(true);
    s.width(60);
    s.shear({0.25f, -0.125f});
    s.transform().setPosition({37.5f, -12.25f, 4});
    s.transform().setLocalRotation(glm::angleAxis(glm::radians(30.0f), Vec3{0, 0, 1}));
    s.transform().setLocalScale({2, 0.5f, 3});
    layer.UpdateSprites();
    // The entry is column 0, row 1, about 2 × sin 30° = 1 here. If the cached matrix missed the
    // rotation, the comparison below would still hold, as it uses that same matrix for both sides.
    ASSERT_NE(s.cachedWorldMatrix()[0][1], 0) << "the sprite must see its turn";
    expectLocalGlyphsThroughWorldMatrix(s);
}

// A moved, a scaled and a turned sprite, each top-left and centred: every world glyph is its local glyph
// through the full world matrix.
TEST_F(SpriteFontTest, WorldGlyphsFollowEveryKindOfWorldMatrix) {
    struct Case {
        const char* what;
        Vec3 position;
        float turn; // degrees about z
        Vec3 scale;
    };
    const Case cases[] = {
        {"moved", {37.5f, -12.25f, 4}, 0, {1, 1, 1}},
        {"moved and scaled", {-3, 8.5f, 0}, 0, {2, 0.5f, 3}},
        {"moved, scaled and turned", {5, 5, 0}, 30, {1.5f, 2, 1}},
    };
    for (const Case& c : cases)
        for (const Anchor anchor : {Anchor::TopLeft, Anchor::MidCenter}) {
            SCOPED_TRACE(std::string(c.what) + ", anchor " + std::to_string(int(anchor)));
            // Each pass adds a sprite to the same layer and leaves the earlier ones there, so the
            // check also depends on a sprite finding its own slots among theirs.
            qzSpriteFont& s = layered(u"AV To\nlong words wrap");
            s.wrapWord(true);
            s.width(60);
            s.useKerning(true);
            s.anchor(anchor);
            s.transform().setPosition(c.position);
            s.transform().setLocalRotation(glm::angleAxis(glm::radians(c.turn), Vec3{0, 0, 1}));
            s.transform().setLocalScale(c.scale);
            layer.UpdateSprites();
            expectLocalGlyphsThroughWorldMatrix(s);
        }
}

// Whether the block's offset is known before the lines are laid out (a top anchor whose column matches the
// alignment) or only after them, every glyph lands where the lines in their own frame, moved by the block's
// offset and then through the world matrix, put it.
TEST_F(SpriteFontTest, EveryAlignmentAndAnchorMovesTheLinesByTheBlockOffset) {
    struct Placement {
        Anchor anchor;
        float column; // of the block's width, subtracted from x
        float row;    // of the block's height, added to y
    };
    const Placement placements[] = {{Anchor::TopLeft, 0, 0},  {Anchor::TopCenter, 0.5f, 0},
                                    {Anchor::TopRight, 1, 0}, {Anchor::MidLeft, 0, 0.5f},
                                    {Anchor::BotRight, 1, 1}, {Anchor::MidCenter, 0.5f, 0.5f}};
    const std::pair<TextAlignment, float> alignments[] = {
        {TextAlignment::Left, 0}, {TextAlignment::Center, 0.5f}, {TextAlignment::Right, 1}};
    const Vec2 offset{2.5f, -3};
    for (const std::u16string text : {u"AB\nABCD AV", u""}) {
        qzSpriteFont& s = layered(text);
        s.wrapWord(true);
        // At this width "ABCD " keeps its line and "AV" moves to a third one, so the lines differ
        // in length and a wrong alignment share would show.
        s.width(45);
        s.useKerning(true);
        s.offset(offset);
        s.transform().setPosition({-20.5f, 7.25f, 1});
        s.transform().setLocalRotation(glm::angleAxis(glm::radians(-20.0f), Vec3{0, 0, 1}));
        s.transform().setLocalScale({1.5f, 2, 1});
        for (const auto& [align, alignShare] : alignments)
            for (const Placement& p : placements) {
                SCOPED_TRACE(std::to_string(text.size()) + " units, alignment " + std::to_string(int(align)) +
                             ", anchor " + std::to_string(int(p.anchor)));
                s.textAlign(align);
                s.anchor(p.anchor);
                layer.UpdateSprites();

                Detail::SpriteFontBuilder::Vertices lines;
                lines.AddRange(s.vertexCount());
                float widest = 0;
                // These lines are in their own frame: the top is at 0 and the alignment axis at x
                // = 0, before anchor and offset. The call also gives the widest line, which the
                // block's offset needs.
                int written = Detail::SpriteFontBuilder::BuildTextInLocalSpace(s, lines, 0, nullptr, widest);
                if (written == 0) // an empty text: one zero quad, moved with the block
                    written = 4;
                // Centred lines lie around x = 0, so a left anchor has to move them right by half
                // the widest line, (0.5 − 0) × widest, and a right one left by half. When both
                // shares are equal the width drops out, and with row 0 so does the height, leaving
                // the plain offset.
                const Vec3 move{(alignShare - p.column) * widest + offset.x, p.row * s.height() + offset.y,
                                0};
                const std::vector<Vec3> self = s.GetVertices(Space::Self);
                const engine::Mat4& matrix = s.cachedWorldMatrix();
                // Stops at the vertices the lines wrote, because spare slots have no counterpart
                // in the reference.
                for (int k = 0; k < written; ++k) {
                    const Vec3 expected = lines.buffer[k] + move;
                    EXPECT_TRUE(near(self[std::size_t(k)], expected)) << "self " << k;
                    Vec3 world = Vec3(matrix * engine::Vec4(expected, 1));
                    world.z = 0;
                    EXPECT_TRUE(near(vertex(s, k), world)) << "world " << k;
                }
            }
    }
}

TEST_F(SpriteFontTest, GradientRunsFromTheBottomColourToTheTopColourTimesTheLayerAlpha) {
    struct Case {
        float layerAlpha;
        Color tint;
        Color32 top, bottom;
    };
    // Alpha is the product of colour, tint and layer: 0.5 × 0.5 × 255 = 63.75, rounded to 64. At a
    // layer alpha of 0 the red and blue become 0 as well, not just the alpha.
    const std::vector<Case> cases = {
        {1, Color::white(), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {0.5f, {1, 1, 1, 0.5f}, {255, 0, 0, 64}, {0, 0, 255, 64}},
        {0, Color::white(), {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    qzSpriteFont& s = layered(u"AB");
    s.topColor({1, 0, 0, 1});
    s.botColor({0, 0, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layerAlpha);
        layer.alpha(c.layerAlpha);
        s.color(c.tint);
        layer.UpdateSprites();
        for (int q = 0; q < 2; ++q) {
            // Corners 0 and 3 are the lower ones and take the bottom colour, corners 1 and 2 the
            // upper ones and the top colour. The gradient thus runs over each glyph by itself and
            // not over the block.
            EXPECT_EQ(color(s, 4 * q + 0), c.bottom);
            EXPECT_EQ(color(s, 4 * q + 1), c.top);
            EXPECT_EQ(color(s, 4 * q + 2), c.top);
            EXPECT_EQ(color(s, 4 * q + 3), c.bottom);
        }
    }
}

TEST_F(SpriteFontTest, OnlyTheFlaggedPartsAreRebuilt) {
    struct Case {
        const char* what;
        std::function<void(qzSpriteFont&)> change;
        F written;
    };
    // The new text is as long as the old one, so the slots stay as they are and no index part is
    // expected. It also means the sprite can be updated directly, without the layer making room
    // first.
    const std::vector<Case> cases = {
        {"a colour change rewrites colours only",
         [](qzSpriteFont& s) {
             s.color({1, 0, 0, 1});
         },
         F::Color},
        {"an alignment change rewrites positions only",
         [](qzSpriteFont& s) { s.textAlign(TextAlignment::Right); }, F::Vertex},
        {"a text change lays everything out again", [](qzSpriteFont& s) { s.text(u"XY"); },
         F::Text | F::Vertex | F::UV | F::Color},
    };
    qzSpriteFont& s = layered(u"AB");
    qzMesh& m = meshOf(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 sentinel{-1, -1};
        // No glyph has a negative texture coordinate, so this value survives exactly when the
        // coordinates are left alone. It is put back for each case, because a text change
        // overwrites it.
        m.uvs.buffer[s.vertexBufferIndex] = sentinel;
        c.change(s);
        // Returns the parts it wrote and clears the flags. The text change had set Text alone; the
        // positions, coordinates and colours that depend on it are added during the update.
        EXPECT_EQ(s.UpdateBuffers(m.vertices, m.uvs, &m.colors32, &m.indices), c.written);
        EXPECT_EQ(s.updateFlags(), F::None);
        EXPECT_EQ(m.uvs.buffer[s.vertexBufferIndex] == sentinel, !has(c.written, F::UV));
    }
}

TEST_F(SpriteFontTest, AHiddenSpriteStaysCollapsedWhenItsTextChanges) {
    qzSpriteFont& s = layered(u"AB");
    s.setEnabled(false);
    layer.UpdateSprites();
    s.text(u"CD");
    // The new text asks for a full layout, which would spread the vertices out again if the hidden
    // state were not respected.
    layer.UpdateSprites();
    for (int k = 1; k < 8; ++k)
        EXPECT_TRUE(near(vertex(s, k), vertex(s, 0))) << k;
    s.setEnabled(true);
    layer.UpdateSprites();
    // The new text has to survive being set while hidden: corner 2 is away from corner 0 again
    // without another call to text().
    EXPECT_FALSE(near(vertex(s, 2), vertex(s, 0))) << "shown again with its new text";
}

TEST_F(SpriteFontTest, WithoutATextureTheSpriteIsHiddenInItsLayer) {
    qzSpriteFont& s = layered(u"AB");
    qzBitmapFont bare{"font/bare"};
    s.SetFont(&bare);
    EXPECT_TRUE(t.logged("invalid font texture"));
    EXPECT_TRUE(s.transparent());
    EXPECT_FALSE(s.visible());
    // The font without a texture is local to this test, so the sprite goes back to the fixture's
    // font, which also has to make it drawable again.
    s.SetFont(&letters.font);
    layer.UpdateSprites();
    EXPECT_FALSE(s.transparent());
}

// ---- stand-alone

TEST_F(SpriteFontTest, StandaloneTextOwnsFourVerticesPerCharacterInLocalSpace) {
    engine::Object& o = t.world().createObject("3d text");
    // The object stands away from the origin so that local and world positions differ: the same
    // corner has to read x = 1 in the mesh and 101 from GetWorldVertices.
    o.transform().setPosition({100, 0, 0});
    auto& s = o.addComponent<qz3DSpriteFont>();
    s.SetFont(&letters.font);
    s.anchor(Anchor::TopLeft);
    s.topColor({1, 0, 0, 1});
    s.text(u"ABC");
    // The counts follow the text at once, before the step that fills the mesh.
    EXPECT_EQ(s.vertexCount(), 12);
    EXPECT_EQ(s.indexCount(), 18);
    t.step();
    // The reference is used again after the text is emptied, so the sprite has to refill this mesh
    // rather than replace it.
    const engine::Mesh& mesh = *s.mesh();
    ASSERT_EQ(mesh.vertexCount(), 12u);
    EXPECT_TRUE(near(mesh.vertices()[0], {1, -12, 0})) << "local space";
    EXPECT_EQ(mesh.colors()[1], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(mesh.triangles().size(), 18u);
    const std::vector<Vec3> world = s.GetWorldVertices();
    EXPECT_TRUE(near(world[0], {101, -12, 0}));

    s.text(u"");
    // An empty stand-alone text has no vertices at all, whereas a sprite in a layer keeps one
    // spare quad.
    EXPECT_EQ(s.vertexCount(), 0);
    t.step();
    EXPECT_EQ(mesh.vertexCount(), 0u);
}

TEST_F(SpriteFontTest, StandaloneTextGivenAFontWhileDisabledStaysHidden) {
    auto& s = t.world().createObject("3d text").addComponent<qz3DSpriteFont>();
    s.setEnabled(false);
    // The font is given while the sprite is disabled, which must not switch its renderer on.
    // Enabling the sprite afterwards has to do that without the font being set again.
    s.SetFont(&letters.font);
    ASSERT_NE(s.cachedRenderer(), nullptr);
    EXPECT_FALSE(s.cachedRenderer()->enabled());
    s.setEnabled(true);
    EXPECT_TRUE(s.cachedRenderer()->enabled());
}

// ---- overlap and factories

TEST_F(SpriteFontTest, OverlapSharesTheTextAndDrawsAboveTheOriginal) {
    qzSpriteFont& original = loose(u"");
    qzSpriteFont& overlap = loose(u"");
    auto& pair = t.world().createObject("pair").addComponent<qzSpriteFontOverlap>();
    pair.original = &original;
    pair.overlap = &overlap;
    pair.text(u"Score");
    // The overlap is placed 0.1 further along depth than the original: 2 becomes 2.1.
    pair.depth(2);
    EXPECT_EQ(original.text(), u"Score");
    EXPECT_EQ(overlap.text(), u"Score");
    EXPECT_FLOAT_EQ(original.depth(), 2);
    EXPECT_FLOAT_EQ(overlap.depth(), 2.1f);
    // The pair works with one half unset: the text still reaches the original.
    pair.overlap = nullptr;
    pair.text(u"Best");
    EXPECT_EQ(original.text(), u"Best");
}

TEST_F(SpriteFontTest, FactoriesSetTheSpriteUpThroughItsSetters) {
    engine::Object& o = t.world().createObject("label");
    qzSpriteFont& s = Detail::qzSpriteFontUtility::NewSpriteFont(o, &letters.font, {0, 1, 0, 1}, u"Go");
    EXPECT_EQ(s.shader(), engine::findShader("qz2D/Alpha Blended"));
    EXPECT_EQ(s.bitmapFont(), &letters.font);
    EXPECT_EQ(s.color(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(s.text(), u"Go");

    // The object already has its sprite, now with a shader of its own. The second factory call has
    // to reuse that component and change its text without replacing the shader.
    engine::Shader* custom = engine::findShader("Unlit/Transparent");
    s.shader(custom);
    qzSpriteFont& again = Detail::qzSpriteFontUtility::NewSpriteFont(o, nullptr, 24, Color::white(), u"Hi");
    EXPECT_EQ(&again, &s) << "the sprite already on the object is used";
    EXPECT_EQ(again.shader(), custom) << "a set shader is kept";
    EXPECT_EQ(o.getComponents<qzSpriteFont>().size(), 1u);

    // A new object shows the default shader of the factory that takes a size: it is the one using
    // vertex colours, unlike the one for a bitmap font. The size is kept even though the font is
    // null.
    engine::Object& other = t.world().createObject("dynamic label");
    qzSpriteFont& d = Detail::qzSpriteFontUtility::NewSpriteFont(other, nullptr, 24, Color::white(), u"Hi");
    EXPECT_EQ(d.shader(), engine::findShader("qz2D/Alpha Blended (Use Vertex Color)"));
    EXPECT_EQ(d.fontSize(), 24);
}

// ---- measured lines

TEST_F(SpriteFontTest, MeasuredLinesSpanTheDrawnGlyphsOfEachLine) {
    struct Case {
        const char* what;
        std::u16string text;
        bool kerning;
        int letterSpacing;
        TextAlignment align;
        std::vector<float> widths; // each line's drawn span
    };
    // Glyphs are 8 wide, 1 right of the pen, advancing 10: n letters span 10(n − 1) + 8.
    const std::vector<Case> cases = {
        {"one line", u"AB", false, 0, TextAlignment::Left, {18}},
        {"a kerned pair", u"AV", true, 0, TextAlignment::Left, {16}},
        {"the pair unkerned", u"AV", false, 0, TextAlignment::Left, {18}},
        {"letter spacing", u"ABC", false, 3, TextAlignment::Left, {34}},
        {"a trailing space draws nothing", u"AB ", false, 0, TextAlignment::Left, {18}},
        {"two lines, centred", u"ABC\nA", false, 0, TextAlignment::Center, {28, 8}},
        {"an empty line", u"A\n\nAB", false, 0, TextAlignment::Right, {8, 0, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qzSpriteFont& s = loose(c.text);
        s.useKerning(c.kerning);
        s.letterSpacing(c.letterSpacing);
        s.textAlign(c.align);
        std::vector<Detail::SpriteFontBuilder::LineExtent> lines;
        // The sprite has not been laid out yet, so the measuring works from the text and its
        // settings and does not need vertices built beforehand.
        Detail::SpriteFontBuilder::MeasureLines(s, lines);
        ASSERT_EQ(lines.size(), c.widths.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NEAR(lines[i].width(), c.widths[i], kEps) << "line " << i;
        // The same layout as drawn: the widest span is the block's drawn width.
        const std::vector<Vec3> drawn = s.GetVertices(Space::Self);
        // The limits start far outside any layout, so the first drawn quad replaces both. Quads of
        // no width are skipped, or the trailing space, whose zero quad is at 20, would widen "AB "
        // past 18.
        float left = 1e9f, right = -1e9f;
        for (std::size_t q = 0; q + 3 < drawn.size(); q += 4)
            if (drawn[q + 3].x > drawn[q].x) {
                left = std::min(left, drawn[q].x);
                right = std::max(right, drawn[q + 3].x);
            }
        // The lines share a left, centre or right axis, so the widest line's span contains the
        // others and equals the span of the whole block.
        EXPECT_NEAR(right - left, *std::max_element(c.widths.begin(), c.widths.end()), kEps);
    }
}

// ---- the dynamic font

class DynamicSpriteFontTest : public SpriteFontTest {
protected:
    void SetUp() override {
        // These tests need a real font file. Where none is found they are skipped with the
        // lookup's reason rather than failed, and the test body does not run.
        const FontFileLookup file = FindFontFile(kLatinFontFile);
        if (!file)
            GTEST_SKIP() << file.error;
        font = engine::Font::load(file.path);
        ASSERT_TRUE(font);
    }
    // Owned by the fixture; the sprites get the plain pointer, so it has to stay loaded while a
    // test uses them.
    std::unique_ptr<engine::Font> font;
};

TEST_F(DynamicSpriteFontTest, EnablingAndDisablingLeavesAtMostOneHandlerOnTheFont) {
    qzSpriteFont& s = layered(u"AB");
    s.SetFont(font.get());
    EXPECT_EQ(font->textureRebuiltHandlerCount(), 1u);
    // Repeated switching would show a handler that is added on enabling but not taken off on
    // disabling: the count would climb to 2 instead of returning to 0 and 1.
    for (int i = 0; i < 3; ++i) {
        s.setEnabled(false);
        EXPECT_EQ(font->textureRebuiltHandlerCount(), 0u);
        s.setEnabled(true);
        EXPECT_EQ(font->textureRebuiltHandlerCount(), 1u);
    }
}

// Every glyph quad of `text` in the sprite's slots carries the font's current texture rectangle.
::testing::AssertionResult uvsCurrent(const engine::Font& font, int size, std::u16string_view text,
                                      const qzList<Vec2>& uvs, int first) {
    // One UTF-16 unit is taken as one quad, so the text must hold no surrogate pairs. Comparing
    // corner 0 is enough to notice a glyph that was moved within the texture.
    for (std::size_t i = 0; i < text.size(); ++i) {
        engine::CharacterInfo info;
        // Size matters in the lookup: a dynamic font holds a character separately for each size it
        // was asked for.
        if (!font.getCharacterInfo(text[i], info, size))
            return ::testing::AssertionFailure() << "'" << char(text[i]) << "' is not in the texture";
        const Vec2 uv = uvs.buffer[first + 4 * int(i)];
        if (std::fabs(uv.x - info.uv.x) > kEps || std::fabs(uv.y - info.uv.y) > kEps)
            return ::testing::AssertionFailure() << "'" << char(text[i]) << "' has (" << uv.x << ", " << uv.y
                                                 << ") instead of (" << info.uv.x << ", " << info.uv.y << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(DynamicSpriteFontTest, ATextureRebuildLaysOutEveryTextSpriteThatUsesIt) {
    const int size = 40;
    auto dynamicText = [&](std::u16string_view text) -> qzSpriteFont& {
        auto& s = t.world().createObject("text").addComponent<qzSpriteFont>();
        s.SetFont(font.get());
        s.fontSize(size);
        s.text(text);
        s.SetLayer(&layer);
        return s;
    };
    qzSpriteFont& first = dynamicText(u"Hello");
    qzSpriteFont& second = dynamicText(u"World");
    auto& standalone = t.world().createObject("3d text").addComponent<qz3DSpriteFont>();
    standalone.SetFont(font.get());
    standalone.fontSize(size);
    standalone.text(u"Zelvaran");
    // The step builds the stand-alone text's mesh. The layer is then updated so that its two
    // sprites are complete before the font changes under them.
    t.step();
    layer.UpdateSprites();
    // Confirms the starting state, so that a later failure points at the rebuild and not at the
    // first layout.
    ASSERT_TRUE(uvsCurrent(*font, size, u"Hello", meshOf(first).uvs, first.vertexBufferIndex));
    const int rebuilds = font->rebuildCount();

    // Many new glyphs at a large size do not fit the font's texture: laying them out repacks it while the
    // layer updates, after the sprites above were built.
    std::u16string many;
    // The range holds 64 letters, none of which the earlier texts use, so at size 90 each needs
    // new room in the texture.
    for (char16_t c = u'\u0410'; c <= u'\u044F'; ++c)
        many += c;
    qzSpriteFont& crowd = dynamicText(many);
    crowd.fontSize(90);
    // A single update has to do it all: lay out the new text, notice that this moved the glyphs,
    // and lay out the sprites already built earlier in the same pass.
    layer.UpdateSprites();
    // Without a rebuild the old coordinates would still be right and the checks below would prove
    // nothing.
    ASSERT_GT(font->rebuildCount(), rebuilds) << "the texture was repacked";

    EXPECT_TRUE(uvsCurrent(*font, size, u"Hello", meshOf(first).uvs, first.vertexBufferIndex));
    EXPECT_TRUE(uvsCurrent(*font, size, u"World", meshOf(second).uvs, second.vertexBufferIndex));
    qzList<Vec2> standaloneUVs;
    // The coordinates are copied into a list so that the same helper can read them. No step runs
    // before this, so the stand-alone mesh must have been refreshed by the rebuild itself.
    for (const Vec2& uv : standalone.mesh()->uv())
        standaloneUVs.Add(uv);
    EXPECT_TRUE(uvsCurrent(*font, size, u"Zelvaran", standaloneUVs, 0)) << "the stand-alone text at once";
}

} // namespace
} // namespace qz2D
