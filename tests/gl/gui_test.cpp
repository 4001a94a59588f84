// The GUI pass drawn with GL: textures tinted over the world (the screen fade, whole after a scaled
// component), GUI rectangles from the top left with the GUI scale, areas and toggles, labels placed by
// their anchor, measuring, and text fields that edit, limit and scroll.
#include "platform/engine/Object.h"
#include "platform/engine/Utf8.h"
#include "support/GlContext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gltest {
namespace {

using engine::Color;
using engine::Color32;
using engine::GuiStyle;
using engine::Rect;
using engine::TextAnchor;
using engine::Vec2;

// Where bright pixels are, in GUI pixels (origin top left); empty when there are none.
struct Ink {
    // The minimums start past the last pixel and the maximums before the first, so the first
    // bright pixel sets all four. The bounds are inclusive.
    int xMin = kSize, yMin = kSize, xMax = -1, yMax = -1;
    // One field is enough to test, because all four are set together.
    bool empty() const { return xMax < 0; }
};

// Scans the whole window and grows the box around each pixel whose luminance, on a scale of 0 to
// 255, is above the threshold. Callers raise the threshold when the background is itself fairly
// bright.
Ink inkOf(gfx::Renderer& renderer, float threshold = 128) {
    Ink ink;
    std::vector<Color32> all = renderer.readPixels(0, 0, kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (luminance(all[std::size_t(y * kSize + x)]) > threshold) {
                // The rows read back start at the bottom of the window, while GUI rows start at
                // the top, so row 0 becomes kSize - 1.
                int guiY = kSize - 1 - y;
                ink = {std::min(ink.xMin, x), std::min(ink.yMin, guiY), std::max(ink.xMax, x),
                       std::max(ink.yMax, guiY)};
            }
    return ink;
}

// ---------------------------------------------------------------- textures

using GlGuiDrawing = GlTest;

TEST_F(GlGuiDrawing, AFadeTintsTheWholeScreenTowardsItsColour) {
    const Color background{0.8f, 0.6f, 0.4f, 1};
    for (float opacity : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "opacity " << opacity);
        freshWorld();
        orthoCamera(world(), background);
        auto& white = solidTexture(world(), {255, 255, 255, 255});
        // The script captures locals by reference and runs inside frame(), so whatever it uses has
        // to live until that call returns.
        guiScript(world(), [&](engine::Gui& g) {
            // The texture is white, so the tint alone sets the colour. Black at alpha a leaves the
            // background times (1 - a): at 0.25, (0.8, 0.6, 0.4) becomes (0.6, 0.45, 0.3).
            g.color = {0, 0, 0, opacity};
            g.drawTexture({0, 0, float(kSize), float(kSize)}, white);
            g.color = Color::white();
        });
        frame();
        Color expected{background.r * (1 - opacity), background.g * (1 - opacity),
                       background.b * (1 - opacity), 1};
        // Two opposite corners show that the rectangle reaches every edge, and the third point
        // that the middle is covered too.
        for (auto [x, y] :
             {std::pair{0, 0}, std::pair{kSize - 1, kSize - 1}, std::pair{kSize / 2, kSize / 3}})
            EXPECT_TRUE(near(pixel(x, y), expected, 2)) << "at " << x << ", " << y;
    }
}

TEST_F(GlGuiDrawing, AFullScreenFadeAfterAHalfScaleComponentCoversTheWindow) {
    const Color background{0.8f, 0.6f, 0.4f, 1};
    orthoCamera(world(), background);
    auto& white = solidTexture(world(), {255, 255, 255, 255});
    // This script leaves its scale and colour set on purpose. If the half scale reached the next
    // script, the fade would cover only the top left quarter of the window.
    guiScript(world(), [&](engine::Gui& g) {
        g.scale = {0.5f, 0.5f};
        g.color = {1, 0, 0, 1};
        g.drawTexture({0, 0, 16, 16}, white); // 8 × 8 pixels at the top left
    });
    guiScript(world(), [&](engine::Gui& g) {
        g.color = {0, 0, 0, 0.5f};
        g.drawTexture({0, 0, float(kSize), float(kSize)}, white);
    });
    // Two frames, so that state left at the end of the first pass would show up in the second.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // The loop variable hides the fixture's frame(), hence the explicit this.
        this->frame();
        Color faded{background.r * 0.5f, background.g * 0.5f, background.b * 0.5f, 1};
        for (auto [x, y] : {std::pair{kSize - 1, kSize - 1}, std::pair{kSize - 1, 0}, std::pair{0, 0},
                            std::pair{kSize / 2, kSize / 2}, std::pair{kSize - 4, kSize / 2}})
            EXPECT_TRUE(near(pixel(x, y), faded, 2)) << "at " << x << ", " << y;
        // GUI row 2 is window row kSize - 3. Red under half-opaque black gives (0.5, 0, 0), which
        // also shows that the fade was drawn after the square. The next check, at x = 10, is past
        // the square's 8 pixels.
        EXPECT_TRUE(near(pixel(2, kSize - 3), Color{0.5f, 0, 0, 1}, 2)) << "the small red square, faded";
        EXPECT_TRUE(near(pixel(10, kSize - 3), faded, 2)) << "right of it";
    }
}

TEST_F(GlGuiDrawing, RectanglesRunFromTheTopLeftInScaledUnits) {
    const Color background{0, 0, 0.5f, 1};
    struct Case {
        Rect rect;
        Vec2 scale;
        Rect pixels; // GUI pixels covered, origin top left
    };
    // The scale multiplies position as well as size, each axis on its own: {4, 4, 8, 8} at (2,
    // 0.5) covers {8, 2, 16, 4}.
    const std::vector<Case> cases = {
        {{0, 0, 32, 16}, {1, 1}, {0, 0, 32, 16}},
        {{8, 40, 16, 8}, {1, 1}, {8, 40, 16, 8}},
        {{0, 0, 16, 8}, {2, 2}, {0, 0, 32, 16}},
        {{4, 4, 8, 8}, {2, 0.5f}, {8, 2, 16, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rect " << c.rect.x << ", " << c.rect.y << " scale " << c.scale.x
                                        << ", " << c.scale.y);
        freshWorld();
        orthoCamera(world(), background);
        auto& red = solidTexture(world(), {255, 0, 0, 255});
        guiScript(world(), [&](engine::Gui& g) {
            g.scale = c.scale;
            g.drawTexture(c.rect, red);
            g.scale = {1, 1};
        });
        frame();
        // One pixel inside each corner, and one pixel beyond two of the edges.
        auto at = [&](float guiX, float guiY) { return pixel(int(guiX), kSize - 1 - int(guiY)); };
        const Rect& p = c.pixels;
        // The maximum edges are exclusive. For {0, 0, 32, 16} the last covered pixel is (31, 15),
        // so the points read are (1, 1) and (30, 14), and those outside are (33, 1) and (1, 17).
        for (auto [x, y] : {std::pair{p.xMin() + 1, p.yMin() + 1}, std::pair{p.xMax() - 2, p.yMax() - 2}})
            EXPECT_TRUE(near(at(x, y), Color{1, 0, 0, 1})) << "inside at " << x << ", " << y;
        EXPECT_TRUE(near(at(p.xMax() + 1, p.yMin() + 1), background)) << "right of it";
        EXPECT_TRUE(near(at(p.xMin() + 1, p.yMax() + 1), background)) << "below it";
    }
}

TEST_F(GlGuiDrawing, ATextureDestroyedBeforeTheDrawIsSkipped) {
    orthoCamera(world(), {0, 0.5f, 0, 1});
    auto& red = solidTexture(world(), {255, 0, 0, 255});
    auto& blue = solidTexture(world(), {0, 0, 255, 255});
    guiScript(world(), [&](engine::Gui& g) {
        g.drawTexture({0, 0, 32, float(kSize)}, red);
        g.drawTexture({32, 0, 32, float(kSize)}, blue);
    });
    // The step and the GUI draw are called separately, because the texture has to be destroyed
    // after the script has recorded its draw and before that draw is carried out.
    kit().step();
    world().destroyAsset(red);
    renderer->renderGui(gui, {kSize, kSize});
    // The left half keeps the background. The blue half must still appear, so skipping one command
    // may not drop the ones after it.
    EXPECT_TRUE(near(pixel(8, 32), Color{0, 0.5f, 0, 1}));
    EXPECT_TRUE(near(pixel(56, 32), Color{0, 0, 1, 1}));
}

TEST_F(GlGuiDrawing, CommandsChangeOnlyWithTheTexture) {
    auto& a = solidTexture(world(), {255, 0, 0, 255});
    auto& b = solidTexture(world(), {0, 255, 0, 255});
    // The pass is driven by hand, without a world or a frame, because only the recorded commands
    // and indices are examined.
    gui.beginPass();
    for (const engine::Texture2D* t : {&a, &a, &b, &b, &b, &a})
        gui.drawTexture({0, 0, 4, 4}, *t);
    gui.endPass();
    ASSERT_EQ(gui.commands().size(), 3u);
    // Six indices per quad, with runs of two, three and one. The last quad uses the first texture
    // again but gets a command of its own, since merging it with the first run would change the
    // drawing order.
    const std::vector<std::uint32_t> counts{12, 18, 6};
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The commands have to cover the index list without gaps or overlaps: they start at 0, 12
        // and 30, and the total is 36.
        EXPECT_EQ(gui.commands()[i].firstIndex, next);
        EXPECT_EQ(gui.commands()[i].indexCount, counts[i]);
        next += counts[i];
    }
    EXPECT_EQ(gui.indices().size(), next);
}

// ---------------------------------------------------------------- text

using GlGuiText = GlTest;

TEST_F(GlGuiText, LabelsSitWhereTheirAnchorSays) {
    const Rect area{4, 4, 56, 56};
    const GuiStyle base{Color::white(), 14, TextAnchor::UpperLeft};
    // The anchors are numbered row by row, three to a row, so the remainder by 3 is the column and
    // the quotient is the row. Anchor 5 gives fx = 1 and fy = 0.5: right edge, middle height.
    for (int anchor = 0; anchor < 9; ++anchor) {
        SCOPED_TRACE(testing::Message() << "anchor " << anchor);
        freshWorld();
        orthoCamera(world(), Color::black());
        GuiStyle style = base;
        style.alignment = TextAnchor(anchor);
        // Filled in by the script during frame() and read only afterwards.
        Vec2 size{0};
        guiScript(world(), [&](engine::Gui& g) {
            size = g.measure("Hi", style);
            g.label(area, "Hi", style);
        });
        frame();
        Ink ink = inkOf(*renderer);
        // An empty result has to stop the case here, because its starting values (minimums at
        // kSize, maximums at -1) would satisfy all four bounds below.
        ASSERT_FALSE(ink.empty());
        // The block the text occupies by its measured size and the anchor; its ink lies inside it.
        float fx = float(anchor % 3) * 0.5f, fy = float(anchor / 3) * 0.5f;
        // The free space is shared out by the anchor's fractions. A text of 20 × 16 centred in
        // this area would start at 4 + 36 × 0.5 = 22 across and 4 + 40 × 0.5 = 24 down.
        float left = area.x + (area.width - size.x) * fx, top = area.y + (area.height - size.y) * fy;
        // The ink may be smaller than the measured block, so these are bounds and not equalities,
        // with 1.5 pixels of slack on each side.
        EXPECT_GE(float(ink.xMin), left - 1.5f);
        EXPECT_LE(float(ink.xMax), left + size.x + 1.5f);
        EXPECT_GE(float(ink.yMin), top - 1.5f);
        EXPECT_LE(float(ink.yMax), top + size.y + 1.5f);
    }
}

TEST_F(GlGuiText, LabelsUseTheStyleColourTimesTheTint) {
    struct Case {
        Color text, tint, expected;
    };
    // Text and tint are multiplied channel by channel. Yellow text under a magenta tint keeps only
    // the red that both have, so neither colour alone would give the expected result.
    const std::vector<Case> cases = {
        {{1, 0, 0, 1}, Color::white(), {1, 0, 0, 1}},
        {Color::white(), {0, 1, 0, 1}, {0, 1, 0, 1}},
        {{1, 1, 0, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        freshWorld();
        orthoCamera(world(), Color::black());
        guiScript(world(), [&](engine::Gui& g) {
            g.color = c.tint;
            // Solid blocks make sure the centre pixel is ink; an ordinary letter could have a gap
            // there.
            g.label({2, 2, 60, 60}, "\xE2\x96\x88\xE2\x96\x88",
                    {c.text, 24, TextAnchor::MiddleCenter}); // full blocks
            g.color = Color::white();
        });
        frame();
        EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), c.expected, 4));
    }
}

TEST_F(GlGuiText, MeasureGrowsWithTextLinesAndSize) {
    const GuiStyle style{Color::white(), 16, TextAnchor::UpperLeft};
    // Measuring needs no world or frame here, only an open pass.
    gui.beginPass();
    Vec2 one = gui.measure("W", style), two = gui.measure("WW", style);
    Vec2 lines = gui.measure("W\nW", style), empty = gui.measure("", style);
    GuiStyle big = style;
    big.fontSize = 32;
    Vec2 large = gui.measure("W", big);
    // Put back to 1 before the pass ends, so that only this one measurement runs at double scale.
    gui.scale = {2, 2};
    Vec2 scaled = gui.measure("W", style);
    gui.scale = {1, 1};
    gui.endPass();

    EXPECT_GT(one.x, 0);
    EXPECT_NEAR(two.x, 2 * one.x, 1.0f);
    // The width is that of the widest line, so a second equal line adds height alone.
    EXPECT_FLOAT_EQ(lines.x, one.x);
    EXPECT_GT(lines.y, one.y * 1.5f);
    EXPECT_EQ(empty.x, 0);
    EXPECT_NEAR(large.x, 2 * one.x, 2.0f);
    EXPECT_NEAR(scaled.x, one.x, 1.0f) << "GUI units do not change with the scale";
}

TEST_F(GlGuiText, EveryCodePointIsOneGlyph) {
    struct Case {
        const char* what;
        // Raw UTF-8 bytes. The emoji case splits its literal because a hex escape takes in every
        // hex digit that follows it, and the letter b is one.
        std::string text;
        // A line break draws nothing, so the two-line case counts 2. UTF-8 does not allow encoded
        // surrogates, so each of those three bytes is drawn as a glyph of its own, and with the
        // letter that makes 4.
        std::size_t glyphs; // quads drawn
    };
    // U+1F600 and U+20BB7 lie beyond U+FFFF; the face lacks the second, which draws its missing-glyph box.
    const Case cases[] = {
        {"letters", "ab", 2},
        {"an emoji between letters",
         "a\xF0\x9F\x98\x80"
         "b",
         3},
        {"an ideograph the face lacks", "\xF0\xA0\xAE\xB7", 1},
        {"two lines of them", "\xF0\x9F\x98\x80\n\xF0\xA0\xAE\xB7", 2},
        {"an encoded surrogate: three bad bytes", "a\xED\xA0\x80", 4},
    };
    const GuiStyle style{Color::white(), 20, TextAnchor::UpperLeft};
    for (const Case& c : cases) {
        gui.beginPass();
        gui.label({0, 0, 60, 60}, c.text, style);
        // Each glyph is one quad of 6 indices and 4 vertices. The exact totals also require every
        // pass to start with empty lists, as the same GUI serves all cases.
        EXPECT_EQ(gui.indices().size(), 6 * c.glyphs) << c.what;
        EXPECT_EQ(gui.vertices().size(), 4 * c.glyphs) << c.what;
        gui.endPass();
    }
}

TEST_F(GlGuiText, AFontRebuiltDuringThePassLeavesEarlierTextIntact) {
    // Enough large glyphs to overflow the font's first texture, drawn off screen after the label we look at.
    std::string many;
    // Skips 0x7F to 0xA0, the control characters and the no-break space, which would add no ink.
    // That leaves 94 + 222 = 316 characters.
    for (char32_t cp = 0x21; cp < 0x17F; ++cp)
        if (cp < 0x7F || cp >= 0xA1)
            engine::utf8::append(many, cp);
    const GuiStyle style{Color::white(), 20, TextAnchor::MiddleCenter};
    // Draws the same centred label with the given GUI, with or without the crowd of glyphs, and
    // returns the window's pixels along with the number of font rebuilds.
    auto draw = [&](gfx::GlGui& local, bool withMany) {
        freshWorld();
        useGui(local);
        orthoCamera(world(), Color::black());
        guiScript(world(), [&](engine::Gui& g) {
            g.label({0, 0, float(kSize), float(kSize)}, "Ag", style);
            // In the same pass and after the label, so the label's quads are already recorded when
            // the font texture is rebuilt.
            if (withMany)
                g.label({1000, 1000, 100, 100}, many, {Color::white(), 48, TextAnchor::UpperLeft});
        });
        frame();
        // Without a font the count is -1, which fails the assertions below instead of
        // dereferencing null.
        int rebuilds = local.font() ? local.font()->rebuildCount() : -1;
        return std::pair{renderer->readPixels(0, 0, kSize, kSize), rebuilds};
    };
    gfx::GlGui first, second; // each with its own font, so each starts with a fresh texture
    auto [alone, noRebuilds] = draw(first, false);
    auto [crowded, rebuilds] = draw(second, true);
    // The reference picture has to come from a run without a rebuild, otherwise both pictures
    // could be damaged alike.
    ASSERT_EQ(noRebuilds, 0);
    ASSERT_GT(rebuilds, 0) << "the case needs a rebuild in the pass";
    // Counts the pixels that differ by more than the tolerance of 8, so a failure reports one
    // number and not a line for each pixel.
    int differing = 0;
    for (std::size_t i = 0; i < alone.size(); ++i)
        differing += !near(crowded[i], alone[i], 8);
    EXPECT_EQ(differing, 0);
    // Two blank pictures would also be equal, so the last one must contain some ink.
    EXPECT_FALSE(inkOf(*renderer).empty());
}

// ---------------------------------------------------------------- layout

using GlGuiLayout = GlTest;

TEST_F(GlGuiLayout, AreasDrawAPanelAndTogglesShowTheirCheck) {
    const Color background{0.5f, 0.5f, 0.5f, 1};
    const engine::Rect area{2, 2, 60, 60};
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        freshWorld();
        orthoCamera(world(), background);
        float rowTop = 0, rowHeight = 0;
        guiScript(world(), [&](engine::Gui& g) {
            // Worked out inside the script because measuring text needs the pass. It repeats the
            // layout's own sums (area top, padding, title height, spacing), so a change to the
            // layout has to be made here as well.
            rowTop = area.y + engine::Gui::kAreaPadding + g.measure("Debug", g.skin.window).y +
                     engine::Gui::kSpacing;
            rowHeight = std::max(engine::Gui::kToggleBox, g.measure("On", g.skin.toggle).y);
            g.beginArea(area, "Debug");
            // The returned state is ignored, as nothing is clicked and the case fixes the value.
            g.toggle(on, "On");
            g.endArea();
        });
        frame();
        // Takes GUI coordinates from the top left and turns them into the window's bottom left
        // ones.
        auto at = [&](float guiX, float guiY) { return pixel(int(guiX), kSize - 1 - int(guiY)); };
        const float pad = engine::Gui::kAreaPadding;
        // The check box centre: inside the padding, on the row below the title.
        Color32 check = at(area.x + pad + engine::Gui::kToggleBox / 2, rowTop + rowHeight / 2);
        if (on)
            EXPECT_GT(luminance(check), 200) << "a bright check";
        else
            EXPECT_LT(luminance(check), 60) << "an empty box";
        // The panel darkens the area but not what lies outside it.
        EXPECT_LT(luminance(at(area.xMax() - 3, area.yMax() - 3)), 60);
        // The area ends at 62, so (63, 63) is just outside it, as (1, 1) is at the opposite
        // corner.
        EXPECT_TRUE(near(at(area.xMax() + 1, area.yMax() + 1), background));
        EXPECT_TRUE(near(at(1, 1), background));
    }
}

TEST_F(GlGuiLayout, AClickOnAToggleFlipsIt) {
    // The state is kept outside the script: each pass hands it to the toggle and stores what comes
    // back.
    bool on = false;
    guiScript(world(), [&](engine::Gui& g) {
        g.beginArea({0, 0, float(kSize), float(kSize)});
        on = g.toggle(on, "On");
        g.endArea();
    });
    frame();
    const float pad = engine::Gui::kAreaPadding;
    // Seen from the top this is pad + 4 in both directions. The area has no title, so the toggle
    // is the first row below the padding.
    kit().tap({pad + 4, float(kSize) - pad - 4}); // screen points run from the bottom left
    EXPECT_TRUE(on);
    // A toggle that reacted to clicks anywhere would flip back to off here.
    kit().tap({pad + 4, 4});
    EXPECT_TRUE(on) << "far below it";
}

// ---------------------------------------------------------------- text fields

using GlTextField = GlTest;

TEST_F(GlTextField, EditsInOrderWithinTheLimit) {
    struct Case {
        const char* what;
        std::string text, typed;
        int maxLength;
        std::string expected;
    };
    // A limit of 0 means no limit. Characters are handled one at a time: with "ab", a limit of 2
    // and "c\b" typed, the c is refused and the backspace then removes the b, leaving "a".
    // Cancelling the two against each other first would leave "ab".
    const std::vector<Case> cases = {
        {"typing", "", "abc", 0, "abc"},
        {"appends", "ab", "cd", 10, "abcd"},
        {"backspaces", "abc", "\b\b", 0, "a"},
        {"backspace on empty", "", "\b\bx", 0, "x"},
        {"a full field refuses typing", "ab", "c\b", 2, "a"},
        {"longer text is cut", "abcdef", "", 3, "abc"},
        {"code points, not bytes", "", "h\xC3\xA9llo", 3, "h\xC3\xA9l"},
        {"backspace removes a whole character", "\xED\x95\x9C", "\b\xEA\xB8\x80", 5, "\xEA\xB8\x80"},
        {"typing past the limit stops there", "", "abcdef", 4, "abcd"},
        {"a character beyond U+FFFF counts one", "", "\xF0\x9F\x98\x80\xF0\xA0\xAE\xB7x", 2,
         "\xF0\x9F\x98\x80\xF0\xA0\xAE\xB7"},
        {"text beyond U+FFFF is cut whole", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "", 1, "\xF0\x9F\x98\x80"},
        {"backspace removes it whole", "a\xF0\x9F\x98\x80", "\b", 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui.beginPass();
        // Typing is queued within the pass and before the field is drawn, since the field takes it
        // when it is called.
        gui.type(c.typed);
        EXPECT_EQ(gui.textField({0, 0, 60, 20}, c.text, c.maxLength), c.expected);
        gui.endPass();
    }
}

TEST_F(GlTextField, SetTypedDeletesThenTypes) {
    gui.beginPass();
    gui.setTyped("yz", 2);
    // Two characters are deleted first, leaving "wx", and then "yz" is added. Typing first would
    // make the deletion remove the new text and leave "wxab".
    EXPECT_EQ(gui.textField({0, 0, 60, 20}, "wxab", 0), "wxyz");
    gui.endPass();
}

TEST_F(GlTextField, OnlyTheFirstFieldOfAPassTakesTheTyping) {
    gui.beginPass();
    gui.type("q");
    // The first field uses up the queue, so the second returns its text unchanged.
    EXPECT_EQ(gui.textField({0, 0, 60, 20}, "", 0), "q");
    EXPECT_EQ(gui.textField({0, 20, 60, 20}, "", 0), "");
    gui.endPass();

    // Typing queued before a pass is dropped when that pass ends without a field, so it cannot
    // turn up in a field drawn later.
    gui.type("lost");
    gui.beginPass();
    gui.endPass(); // no field took it
    gui.beginPass();
    EXPECT_EQ(gui.textField({0, 0, 60, 20}, "", 0), "");
    gui.endPass();
}

TEST_F(GlTextField, ReadsTypedTextAndBackspaceFromTheWorldInput) {
    // This GUI reads its typing from the world's input, where the other tests queue it by hand. It
    // is given a pointer to that input, so the test keeps the same world throughout.
    gfx::GlGui withInput(&world().input());
    useGui(withInput);
    std::string text;
    // The field's result is stored and passed in again on the next pass, so edits add up from
    // frame to frame.
    guiScript(world(), [&](engine::Gui& g) { text = g.textField({0, 0, 60, 20}, text, 8); });
    world().input().addText("abc");
    frame();
    EXPECT_EQ(text, "abc");
    kit().pressKey(engine::Key::Backspace);
    frame();
    EXPECT_EQ(text, "ab");
    frame();
    EXPECT_EQ(text, "ab") << "nothing typed, nothing changes";
}

TEST_F(GlTextField, TheCaretFollowsTheTextAndLongTextStaysInTheBox) {
    const Color background{0.5f, 0.5f, 0.5f, 1};
    const Rect box{8, 20, 48, 24};
    struct Case {
        const char* what;
        std::string text;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"short", "ab"}, Case{"too long", "WWWWWWWWWWWW"}}) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), background);
        guiScript(world(), [&](engine::Gui& g) { g.textField(box, c.text, 0); });
        frame();
        Ink ink = inkOf(*renderer, 200); // text and caret are white; the box is dark, the background grey
        // As with the labels, an empty result would slip through the bounds below.
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.xMin, int(box.xMin()));
        EXPECT_LT(ink.xMax, int(box.xMax()));
        EXPECT_GE(ink.yMin, int(box.yMin()));
        EXPECT_LT(ink.yMax, int(box.yMax()));
        // With no text, the only ink is the caret, at most 3 pixels wide as the bounds are
        // inclusive.
        if (c.text.empty()) {
            EXPECT_LE(ink.xMax - ink.xMin, 2) << "only the caret";
        }
        // Outside the box the background is untouched.
        EXPECT_TRUE(near(pixel(int(box.xMin()) - 2, kSize - 1 - int(box.center().y)), background));
        // Read at mid-height, 2 pixels beyond each side, where text too long for the box would
        // spill out.
        EXPECT_TRUE(near(pixel(int(box.xMax()) + 2, kSize - 1 - int(box.center().y)), background));
    }
}

} // namespace
} // namespace gltest
