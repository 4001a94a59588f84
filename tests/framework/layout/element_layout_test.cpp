// Element layout against worked numbers: block widths, inline-block wrapping, Push shares, auto margins,
// alignment, text broken into content lines (wrap modes, first-line rules, narrow widths), push heights
// and the tree operations.
#include "framework/layout/qzUIElement.h"
#include "framework/layout/qzUILayoutInfo.h"
#include "framework/render/qzTextureInfo.h"
#include "framework/text/FontFiles.h"
#include "framework/text/qzFont.h"
#include "platform/engine/Font.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/LayoutFont.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using Push = qzCSS_size_push::Type;

// Builds a fixed pixel size for the width and height styles. The Push and Percentage cases in the
// tests fill in the same type directly.
qzCSS_size_push length(float v) {
    return {Push::Length, v};
}

class ElementLayoutTest : public ::testing::Test {
protected:
    // The font is set on the root the document starts with, and elements added below inherit it. A
    // test that replaces doc.root loses it and must set it again if it lays out text; a tree of
    // bare boxes needs none.
    ElementLayoutTest() {
        doc.width = 300;
        doc.height = 400;
        root().style.font = {qzCSS_font::Type::BitmapFont, &glyphs.font};
    }

    // Looks the root up on each call, so it follows a test that replaces doc.root. References
    // taken from the old tree dangle after such a replacement.
    qzUIElement& root() { return *doc.root; }
    // Appends a child owned by its parent and returns a reference for further styling. A negative
    // size leaves the style at its default, while 0 is a real length of zero. Nothing is laid out
    // until the test calls doc.Apply().
    qzUIElement& add(qzUIElement& parent, qzCSS_display display, float w = -1, float h = -1,
                     std::u16string text = {}) {
        qzUIElement& el = *parent.AddElement(std::make_unique<qzUIElement>());
        // The child is already in the list here, so size() - 1 is its own index: the first child
        // becomes "e0".
        el.name = "e" + std::to_string(parent.children().size() - 1);
        el.style.display = display;
        if (w >= 0)
            el.style.width = length(w);
        if (h >= 0)
            el.style.height = length(h);
        el.text = std::move(text);
        return el;
    }
    // The content lines of an element's own text, in order.
    static std::vector<const qzUIElement*> lines(const qzUIElement& el) {
        // These are borrowed pointers into the element's flow list, so they must not be used once
        // the tree is gone.
        std::vector<const qzUIElement*> out;
        for (const qzUIElement* f : el.normalFlows())
            if (f->isContent())
                out.push_back(f);
        return out;
    }

    support::LayoutFont glyphs;
    qzUILayoutInfo doc;
};

// The root's content width is 300 - 10 - 10 = 280. A block with text takes all of it, while a
// block whose content is a picture is only as wide as the picture.
TEST_F(ElementLayoutTest, AutoWidthBlockFillsForTextAndShrinksForAnImage) {
    root().style.paddingLeft = {qzCSS_size_noauto::Type::Length, 10};
    root().style.paddingRight = {qzCSS_size_noauto::Type::Length, 10};
    qzUIElement& text = add(root(), qzCSS_display::Block, -1, -1, u"ab");
    qzUIElement& picture = add(root(), qzCSS_display::Block);
    qzTextureInfo region;
    region.width = 50;
    region.height = 20;
    picture.contentType = qzUIElement::ContentType::TextureInfo;
    picture.image = &region;
    doc.Apply();
    EXPECT_EQ(root().width, 280);
    EXPECT_EQ(text.width, 280);
    EXPECT_EQ(picture.width, 50) << "its widest line";
    EXPECT_EQ(picture.height, 20);
    EXPECT_EQ(picture.y, 20) << "below the text block's one line";
    // The right margin absorbs what the shrunken block leaves free: 280 - 50 = 230.
    EXPECT_EQ(picture.marginRight, 230);
}

// The two boxes need 120 + 200 = 320 of the 300 available. Normal and PreWrap move the second one
// to a new line at y 30; NoWrap and Pre keep it at x 120 and let it overflow.
TEST_F(ElementLayoutTest, InlineBlocksWrapUnlessNoWrap) {
    struct Case {
        qzCSS_wrap wrap;
        int secondX, secondY;
    };
    for (const Case c : {Case{qzCSS_wrap::Normal, 0, 30}, Case{qzCSS_wrap::NoWrap, 120, 0},
                         Case{qzCSS_wrap::PreWrap, 0, 30}, Case{qzCSS_wrap::Pre, 120, 0}}) {
        SCOPED_TRACE(int(c.wrap));
        // Each case starts from an empty tree, or the boxes of the previous case would still take
        // part in the layout.
        doc.root = std::make_unique<qzUIElement>();
        root().style.wrap = c.wrap;
        qzUIElement& a = add(root(), qzCSS_display::InlineBlock, 120, 30);
        qzUIElement& b = add(root(), qzCSS_display::InlineBlock, 200, 30);
        doc.Apply();
        EXPECT_EQ(a.x, 0);
        EXPECT_EQ(a.y, 0);
        EXPECT_EQ(b.x, c.secondX);
        EXPECT_EQ(b.y, c.secondY);
        // The root has no height of its own, so it grows with its lines: 30 for one line, 60 for
        // two.
        EXPECT_EQ(root().height, c.secondY + 30);
    }
}

// The fixed box leaves 300 - 100 = 200, which the two Push widths split evenly into 100 each. The
// x positions show that the shares are settled before the boxes are placed.
TEST_F(ElementLayoutTest, PushWidthsShareTheFreeSpace) {
    qzUIElement& fixed = add(root(), qzCSS_display::InlineBlock, 100, 10);
    qzUIElement& p1 = add(root(), qzCSS_display::InlineBlock, -1, 10);
    qzUIElement& p2 = add(root(), qzCSS_display::InlineBlock, -1, 10);
    p1.style.width = {Push::Push, 0};
    p2.style.width = {Push::Push, 0};
    doc.Apply();
    EXPECT_EQ(fixed.width, 100);
    EXPECT_EQ(p1.width, 100);
    EXPECT_EQ(p2.width, 100);
    EXPECT_EQ(p1.x, 100);
    EXPECT_EQ(p2.x, 200);
}

// The block leaves 300 - 100 = 200 to its margins. Two auto margins take 100 each; a single one
// takes what the fixed 20 leaves, 180.
TEST_F(ElementLayoutTest, AutoMarginsCentreAFixedBlock) {
    struct Case {
        bool autoLeft, autoRight;
        int left, right;
    };
    for (const Case c :
         {Case{true, true, 100, 100}, Case{true, false, 180, 20}, Case{false, true, 20, 180}}) {
        doc.root = std::make_unique<qzUIElement>();
        qzUIElement& b = add(root(), qzCSS_display::Block, 100, 10);
        // The 20 is passed along with Auto too, and the expected 100 and 180 show that it then has
        // no influence.
        b.style.marginLeft = {c.autoLeft ? qzCSS_size::Type::Auto : qzCSS_size::Type::Length, 20};
        b.style.marginRight = {c.autoRight ? qzCSS_size::Type::Auto : qzCSS_size::Type::Length, 20};
        doc.Apply();
        EXPECT_EQ(b.marginLeft, c.left);
        EXPECT_EQ(b.marginRight, c.right);
        EXPECT_EQ(b.x, c.left);
    }
}

// The boxes fill 60 + 60 + 0 = 120 of 300, leaving 180 free: none of it goes before the first box
// for Left, half (90) for Center and all 180 for Right.
TEST_F(ElementLayoutTest, HorizontalAndVerticalAlignment) {
    struct Case {
        qzCSS_horizontal_align h;
        int firstX;
    };
    for (const Case c : {Case{qzCSS_horizontal_align::Left, 0}, Case{qzCSS_horizontal_align::Center, 90},
                         Case{qzCSS_horizontal_align::Right, 180}}) {
        doc.root = std::make_unique<qzUIElement>();
        root().style.horizontalAlign = c.h;
        qzUIElement& tall = add(root(), qzCSS_display::InlineBlock, 60, 40);
        qzUIElement& low = add(root(), qzCSS_display::InlineBlock, 60, 30);
        // Zero width keeps this box out of the horizontal sums, so it tests vertical alignment
        // alone.
        qzUIElement& mid = add(root(), qzCSS_display::InlineBlock, 0, 30);
        low.style.verticalAlign = qzCSS_vertical_align::Bottom;
        mid.style.verticalAlign = qzCSS_vertical_align::Middle;
        doc.Apply();
        EXPECT_EQ(tall.x, c.firstX);
        EXPECT_EQ(low.x, c.firstX + 60);
        // The tallest box sets the line height of 40 that the others align in. A 30 high box then
        // sits at 40 - 30 = 10 for Bottom and at half of that, 5, for Middle.
        EXPECT_EQ(tall.y, 0);
        EXPECT_EQ(low.y, 10) << "bottom of a 40 line";
        EXPECT_EQ(mid.y, 5);
    }
}

// Fourteen glyphs need 140 of the 100 available, so the text breaks after the second word. The
// break keeps its space in the first line's text but not in its width.
TEST_F(ElementLayoutTest, TextBreaksIntoNamedContentLines) {
    root().style.width = length(100);
    root().style.horizontalAlign = qzCSS_horizontal_align::Center;
    qzUIElement& p = add(root(), qzCSS_display::Block, -1, -1, u"aaaa bbbb cccc");
    p.name = "para";
    doc.Apply();
    const auto ls = lines(p);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0]->name, "[0]__line");
    EXPECT_EQ(ls[1]->name, "[1]__line");
    // The index passed in is ignored for a content line, whose name already carries its own,
    // whereas an ordinary element gets it as a prefix.
    EXPECT_EQ(ls[0]->GetName(7), "[0]__line") << "a content element keeps its name";
    EXPECT_EQ(p.GetName(2), "[2]para");
    EXPECT_TRUE(ls[0]->isFirstLine());
    EXPECT_FALSE(ls[1]->isFirstLine());
    EXPECT_EQ(ls[0]->text, u"aaaa bbbb ");
    EXPECT_EQ(ls[1]->text, u"cccc");
    EXPECT_EQ(ls[0]->width, 90) << "the trailing space does not count";
    EXPECT_EQ(ls[1]->width, 40);
    EXPECT_EQ(ls[0]->height, 20) << "the bitmap font's line height";
    // Centring uses the width without the trailing space: (100 - 90) / 2 = 5, and (100 - 40) / 2 =
    // 30 for the second line.
    EXPECT_EQ(ls[0]->x, 5) << "centred in 100";
    EXPECT_EQ(ls[1]->x, 30);
    EXPECT_EQ(ls[0]->y, 0);
    EXPECT_EQ(ls[1]->y, 20);
    EXPECT_EQ(p.height, 40);
    // The lines do not belong to the paragraph directly but to an inner element that layout puts
    // between them, so code walking up from a line must expect that extra level.
    EXPECT_EQ(ls[0]->owner()->name, "__inline_content");
}

// Two properties vary between the modes: whether runs of spaces and newlines collapse to one
// space, and whether lines break at the width. The width is 100, ten glyphs.
TEST_F(ElementLayoutTest, WrapModesMapToTheTextUtility) {
    struct Case {
        qzCSS_wrap wrap;
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    // Normal collapses and wraps; NoWrap collapses and stays on one line, however wide. Pre keeps
    // double spaces and breaks just at the newline, so its first line is 150 wide. PreWrap does
    // both: "aaaa  bbbb" fills the 100 exactly, and the space before "cccc" ends up in neither
    // line.
    const Case cases[] = {
        {qzCSS_wrap::Normal, u"aaaa  bbbb\ncccc dd", {u"aaaa bbbb ", u"cccc dd"}},
        {qzCSS_wrap::NoWrap, u"aaaa  bbbb\ncccc dd", {u"aaaa bbbb cccc dd"}},
        {qzCSS_wrap::Pre, u"aaaa  bbbb cccc\ndd", {u"aaaa  bbbb cccc", u"dd"}},
        {qzCSS_wrap::PreWrap, u"aaaa  bbbb cccc\ndd", {u"aaaa  bbbb", u"cccc", u"dd"}},
        {qzCSS_wrap::Inherit, u"aaaa bbbb cccc", {u"aaaa bbbb cccc"}}, // a root's inherit: normal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.wrap));
        doc.root = std::make_unique<qzUIElement>();
        root().style.width = length(100);
        // The fresh root has no font, and without one the text would make no lines at all.
        root().style.font = {qzCSS_font::Type::BitmapFont, &glyphs.font};
        qzUIElement& p = add(root(), qzCSS_display::Block, -1, -1, c.text);
        p.style.wrap = c.wrap;
        doc.Apply();
        std::vector<std::u16string> got;
        for (const qzUIElement* l : lines(p))
            got.push_back(l->text);
        // This case checks the number of lines alone: 14 glyphs are 140 wide, so an inherited
        // Normal has to break them once.
        if (c.wrap == qzCSS_wrap::Inherit)
            EXPECT_EQ(got.size(), 2u) << "inherits Normal from the root";
        else
            EXPECT_EQ(got, c.lines);
    }
}

// An inline element's text begins on the line its neighbour started, with 100 - 60 = 40 left
// there. "bbbb " fits because its trailing space is not counted; "cc" goes to a new line that
// starts at the left edge again.
TEST_F(ElementLayoutTest, FirstLineContinuesBehindAnInlineStart) {
    root().style.width = length(100);
    qzUIElement& box = add(root(), qzCSS_display::InlineBlock, 60, 20);
    qzUIElement& span = add(root(), qzCSS_display::Inline, -1, -1, u"bbbb cc");
    doc.Apply();
    const auto ls = lines(span);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0]->text, u"bbbb ") << "40 pixels left behind the box";
    EXPECT_EQ(ls[0]->x, 60);
    EXPECT_EQ(ls[0]->y, 0);
    EXPECT_EQ(ls[1]->text, u"cc");
    EXPECT_EQ(ls[1]->x, 0);
    EXPECT_EQ(ls[1]->y, 20);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(root().height, 40);
}

// The box is wider than the root, so nothing is left on its line. The text still gets a first line
// there, an empty one, and begins at x 0 on the next. Code that goes through the lines must
// therefore cope with empty content.
TEST_F(ElementLayoutTest, NoRoomBehindAnInlineStartLeavesTheFirstLineEmpty) {
    root().style.width = length(100);
    add(root(), qzCSS_display::InlineBlock, 120, 20);
    qzUIElement& span = add(root(), qzCSS_display::Inline, -1, -1, u"bbbb");
    doc.Apply();
    const auto ls = lines(span);
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_TRUE(ls[0]->text.empty());
    EXPECT_TRUE(ls[0]->IsEmptyContent());
    EXPECT_EQ(ls[1]->text, u"bbbb");
    EXPECT_EQ(ls[1]->x, 0);
    EXPECT_EQ(ls[1]->y, 20);
}

// Guards against a breaker that makes no progress when not even one glyph fits the width of 5. A
// piece that cannot be broken is put on a line whole and overflows.
TEST_F(ElementLayoutTest, EveryTextEndsInFinitelyManyLinesEvenNarrowerThanAGlyph) {
    struct Case {
        std::u16string text;
        std::size_t lines;
    };
    // The counts show where breaks are allowed: at spaces for Latin and Korean words, between any
    // two characters of the Japanese text, and nowhere inside a long Latin word. Text made of
    // spaces alone still yields one line.
    for (const Case& c : {Case{u"aaaa bbbb", 2}, Case{u"日本語音楽", 5}, Case{u"설정 소리", 2},
                          Case{u"abcdefghijklmnop", 1}, Case{u"   ", 1}}) {
        doc.root = std::make_unique<qzUIElement>();
        root().style.width = length(5);
        root().style.font = {qzCSS_font::Type::BitmapFont, &glyphs.font};
        qzUIElement& p = add(root(), qzCSS_display::Block, -1, -1, c.text);
        doc.Apply();
        EXPECT_EQ(lines(p).size(), c.lines);
    }
}

// A null font is a legal state: the text is skipped and the block collapses to height 0.
TEST_F(ElementLayoutTest, WithoutAFontTextMakesNoLines) {
    root().style.font = {qzCSS_font::Type::TTF, nullptr};
    qzUIElement& p = add(root(), qzCSS_display::Block, -1, -1, u"words");
    doc.Apply();
    EXPECT_TRUE(lines(p).empty());
    EXPECT_EQ(p.height, 0);
}

// Percentages refer to the root's 300. 50% gives 150, within both limits; 10% gives 30 and is
// raised to the minimum of 60; 90% gives 270 and is cut to the maximum, 80% or 240.
TEST_F(ElementLayoutTest, LimitsClampPercentageWidths) {
    struct Case {
        float percent;
        int width;
    };
    for (const Case c : {Case{50, 150}, Case{10, 60}, Case{90, 240}}) {
        doc.root = std::make_unique<qzUIElement>();
        qzUIElement& box = add(root(), qzCSS_display::Block);
        box.style.width = {Push::Percentage, c.percent};
        box.style.minWidth = {qzCSS_min_size::Type::Length, 60};
        box.style.maxWidth = {qzCSS_max_size::Type::Percentage, 80};
        box.style.borderSizeLeft = {qzCSS_size_lengthonly::Type::Length, 2};
        box.style.paddingLeft = {qzCSS_size_noauto::Type::Length, 3};
        doc.Apply();
        EXPECT_EQ(box.width, c.width) << c.percent;
        // Position and width describe the content box, so x starts behind the border of 2 and the
        // padding of 3.
        EXPECT_EQ(box.x, 5);
        // At 50%, for instance, 5 + 150 leaves a right margin of 145.
        EXPECT_EQ(box.GetTotalWidth(), 300) << "the right margin takes the rest";
    }
}

// The root has no height set, so the Push height is measured against the document: 400 - 40 - 10 =
// 350. The margin also moves the block down, to 40 + 10 = 50.
TEST_F(ElementLayoutTest, PushHeightsFillTheContainingHeight) {
    qzUIElement& head = add(root(), qzCSS_display::Block, -1, 40);
    qzUIElement& fill = add(root(), qzCSS_display::Block, -1, -1);
    fill.style.height = {Push::Push, 0};
    fill.style.marginTop = {qzCSS_size::Type::Length, 10};
    doc.Apply();
    EXPECT_EQ(head.y, 0);
    EXPECT_EQ(fill.height, 350) << "the document's 400 less the head and the margin";
    EXPECT_EQ(fill.y, 50);
    EXPECT_EQ(root().height, 400);
}

TEST(ElementTreeTest, InsertAddRemoveAndClone) {
    qzUIElement root;
    // The root owns the children; these plain pointers stay valid while elements move between
    // parents, because only ownership changes hands.
    std::vector<qzUIElement*> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(root.AddElement(std::make_unique<qzUIElement>()));
        kids.back()->name = "k" + std::to_string(i);
    }
    // k3 starts at index 3 and ends at 2, giving k0 k1 k3 k2 k4. Asking for the place it now holds
    // is refused as no change, and moving k0 to 4 puts it last.
    EXPECT_TRUE(root.InsertAt(0, *kids[3]));
    EXPECT_EQ(root.GetElementIndex(*kids[3]), 2) << "moving toward the front lands one before";
    EXPECT_FALSE(root.InsertAt(2, *kids[3]));
    EXPECT_TRUE(root.InsertAt(4, *kids[0]));
    EXPECT_EQ(root.GetElementIndex(*kids[0]), 4);

    // Re-parenting, and the refusals that would make a cycle or a duplicate.
    EXPECT_TRUE(kids[1]->AddElement(*kids[2]));
    // Both sides of the link must change together: k2 names its new parent, and the old one no
    // longer lists it.
    EXPECT_EQ(kids[2]->parent(), kids[1]);
    EXPECT_EQ(root.GetElementIndex(*kids[2]), -1);
    EXPECT_FALSE(kids[2]->AddElement(*kids[1])) << "an ancestor";
    EXPECT_FALSE(kids[1]->AddElement(*kids[2])) << "already a child";
    // Exists and IsSelfOrAncestorOf look through the whole subtree: k2 is now a grandchild of the
    // root. k3 is merely a sibling of k2's parent, so it does not count.
    EXPECT_TRUE(root.Exists(*kids[2]));
    EXPECT_TRUE(root.IsSelfOrAncestorOf(*kids[2]));
    EXPECT_FALSE(kids[3]->IsSelfOrAncestorOf(*kids[2]));

    // Positions are relative to the parent, so the absolute x is the sum up the chain: 4 + 10 + 1
    // = 15.
    kids[2]->x = 4;
    kids[1]->x = 10;
    root.x = 1;
    int px = 0, py = 0;
    kids[2]->GetPosition(px, py);
    EXPECT_EQ(px, 15);

    const std::unique_ptr<qzUIElement> copy = root.Clone();
    ASSERT_EQ(copy->children().size(), root.children().size());
    // The copy is deep. Its first child is k1, since k0 was moved to the end, and k1 brings k2
    // along.
    EXPECT_EQ(copy->children()[0]->children()[0]->name, "k2");

    // Removal hands ownership to the caller, so kids[2] stays usable just as long as this pointer
    // lives. Asking a parent to remove an element that is not its child returns null and changes
    // nothing.
    std::unique_ptr<qzUIElement> removed = kids[1]->RemoveElement(*kids[2]);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_FALSE(root.Exists(*kids[2]));
    EXPECT_FALSE(kids[1]->RemoveElement(*kids[3])) << "not its child";
}

} // namespace
} // namespace qz2D

namespace qz2D {
namespace {

// With a dynamic font the lines are as high as the computed size and measured at it, and a larger size
// wraps the same text into more lines.
TEST(DynamicFontLayoutTest, LinesAreMeasuredAtTheComputedFontSize) {
    const FontFileLookup file = FindFontFile(kLatinFontFile);
    // The font file depends on the machine, so its absence skips the test instead of failing it.
    if (!file)
        GTEST_SKIP() << file.error;
    engine::testkit::TestWorld t;
    const std::unique_ptr<engine::Font> font = engine::Font::load(file.path);
    ASSERT_TRUE(font);
    std::size_t previous = 0;
    // The sizes must ascend, because each pass expects more lines than the one before.
    for (const int size : {14, 28}) {
        SCOPED_TRACE(size);
        qzUILayoutInfo doc;
        doc.width = 200;
        doc.height = 400;
        doc.root->style.font = {qzCSS_font::Type::TTF, font.get()};
        doc.root->style.fontSize = {qzCSS_size_noauto::Type::Length, float(size)};
        qzUIElement& p = *doc.root->AddElement(std::make_unique<qzUIElement>());
        p.text = u"Sound music and language apply at once on this device";
        doc.Apply();
        // Measures independently of the layout, with the same font and size, so the widths below
        // are not compared with themselves.
        qzFont measure;
        measure.Set(font.get());
        measure.fontSize(size);
        std::size_t count = 0;
        for (const qzUIElement* l : p.normalFlows()) {
            if (!l->isContent())
                continue;
            ++count;
            EXPECT_EQ(l->height, size);
            EXPECT_EQ(l->lineHeight, size) << "auto: the font size";
            // Trailing spaces stay in a line's text but not in its width, so they are cut before
            // adding up the advances.
            std::u16string_view drawn = l->text;
            while (!drawn.empty() && drawn.back() == u' ')
                drawn.remove_suffix(1);
            int width = 0;
            for (char16_t c : drawn)
                width += measure.GetAdvance(c);
            EXPECT_EQ(l->width, width);
            EXPECT_LE(l->width, 200);
        }
        EXPECT_GT(count, previous);
        // The block is exactly its lines stacked without gaps; three lines at size 14 would make
        // 42.
        EXPECT_EQ(p.height, int(count) * size);
        previous = count;
    }
}

} // namespace
} // namespace qz2D
