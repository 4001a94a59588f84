// Style values and computed styles: flooring of length records, percentages of the containing block,
// limits, inheritance from the parent and the root defaults, and the inline content style.
#include "framework/layout/qzUIElement.h"
#include "framework/layout/qzUIStyle.h"
#include "support/LayoutFont.h"

#include <gtest/gtest.h>
#include <limits>

namespace qz2D {
namespace {

// Builds each size type with a fractional value and reads back what it stored. Rounding depends on
// the type tag: Length goes down to a whole number, while Percentage, Auto, Push and None keep
// their fraction.
TEST(CssValueTest, LengthValuesAreFlooredOtherTypesKept) {
    struct Case {
        const char* what;
        float stored;
        float expected;
    };
    // The negative push length tells flooring from truncation: -1.5 has to become -2, not -1.
    const Case cases[] = {
        {"size length", qzCSS_size(qzCSS_size::Type::Length, 12.7f).val(), 12},
        {"size percentage", qzCSS_size(qzCSS_size::Type::Percentage, 12.7f).val(), 12.7f},
        {"nopercentage auto", qzCSS_size_nopercentage(qzCSS_size_nopercentage::Type::Auto, 3.5f).val(), 3.5f},
        {"nopercentage length", qzCSS_size_nopercentage(qzCSS_size_nopercentage::Type::Length, 3.5f).val(),
         3},
        {"push length negative", qzCSS_size_push(qzCSS_size_push::Type::Length, -1.5f).val(), -2},
        {"push push", qzCSS_size_push(qzCSS_size_push::Type::Push, 1.5f).val(), 1.5f},
        {"max none", qzCSS_max_size(qzCSS_max_size::Type::None, 7.25f).val(), 7.25f},
        {"lengthonly", qzCSS_size_lengthonly(qzCSS_size_lengthonly::Type::Length, 4.9f).val(), 4},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.stored, c.expected) << c.what;

    // The value is floored by the type at the time it is written.
    qzCSS_size s(qzCSS_size::Type::Percentage, 9.5f);
    // Assigning the type alone does not touch the number, so a value written as a percentage keeps
    // its fraction under Length until it is written again.
    s.type = qzCSS_size::Type::Length;
    EXPECT_FLOAT_EQ(s.val(), 9.5f);
    s.val(9.5f);
    EXPECT_FLOAT_EQ(s.val(), 9);
}

// Pins the numbers behind the enumerators. Inserting a new one ahead of any of these would shift
// its number and fail here.
TEST(CssValueTest, StoredTypeNumbers) {
    EXPECT_EQ(int(qzCSS_size_nopercentage::Type::Length), 1);
    EXPECT_EQ(int(qzCSS_size_push::Type::Push), 3);
    EXPECT_EQ(int(qzCSS_max_size::Type::None), 2);
    EXPECT_EQ(int(qzCSS_wrap::Inherit), 4);
    EXPECT_EQ(int(qzCSS_display::Inline), 2);
}

// Provides a parent element with one child that it owns. Compute reads a style and writes the
// results into the element it is given, with the size of the containing block as its last two
// arguments. It does not compute the parent, so a test that needs parent values must compute the
// parent first.
class ComputeTest : public ::testing::Test {
protected:
    support::LayoutFont glyphs;
    qzUIElement parent;
    // The child reference stays valid because the parent owns the element; parent has to be
    // declared first, since this initializer calls into it.
    qzUIElement& child = *parent.AddElement(std::make_unique<qzUIElement>());
};

TEST_F(ComputeTest, RootDefaults) {
    // This element has no parent, so whatever would be inherited has to come from the built-in
    // defaults.
    parent.style.Compute(parent, 0, 0, 300, 50);
    EXPECT_EQ(parent.fontSize, 16);
    EXPECT_EQ(parent.lineHeight, 16) << "no bitmap font: the font size";
    EXPECT_EQ(parent.wrap, qzCSS_wrap::Normal);
    EXPECT_EQ(parent.horizontalAlign, qzCSS_horizontal_align::Left);
    EXPECT_EQ(parent.verticalAlign, qzCSS_vertical_align::Top);
    EXPECT_EQ(parent.contentColor, (engine::Color{255, 255, 255, 255})) << "stored white, not inherited";
    // The largest int stands for no limit.
    EXPECT_EQ(parent.maxWidth, std::numeric_limits<int>::max());
    EXPECT_EQ(parent.maxHeight, std::numeric_limits<int>::max());
    EXPECT_EQ(parent.backgroundColor.a, 0);
    EXPECT_EQ(parent.font.get(), nullptr);

    // Changes just the type; the stored colour stays in place but is not consulted once the type
    // says inherit.
    parent.style.contentColor.type = qzCSS_color::Type::Inherit;
    parent.style.Compute(parent, 0, 0, 300, 50);
    EXPECT_EQ(parent.contentColor, engine::Color::white()) << "inherit without a parent";
}

// Vertical margins and paddings take their percentage from the height of the containing block,
// unlike in CSS, where the width serves for both axes.
TEST_F(ComputeTest, PercentagesReferTheContainingBlockAxis) {
    qzUIStyle& s = child.style;
    s.marginTop = {qzCSS_size::Type::Percentage, 10};
    s.marginLeft = {qzCSS_size::Type::Percentage, 10};
    // The 40 stored next to Auto must be ignored: the margin comes out as 0.
    s.marginRight = {qzCSS_size::Type::Auto, 40};
    s.paddingTop = {qzCSS_size_noauto::Type::Percentage, 50};
    // 3.5% of 300 is 10.5, which is floored to 10 after the multiplication; the percentage itself
    // keeps its fraction.
    s.paddingLeft = {qzCSS_size_noauto::Type::Percentage, 3.5f};
    s.minWidth = {qzCSS_min_size::Type::Percentage, 25};
    s.maxHeight = {qzCSS_max_size::Type::Percentage, 90};
    s.maxWidth = {qzCSS_max_size::Type::Length, 200.9f};
    // Despite the Inherit type, the element's own 4 is used and the parent is not asked.
    s.borderSizeTop = {qzCSS_size_lengthonly::Type::Inherit, 4};
    // The parent gets a very different block, so a percentage taken from it by mistake would show:
    // 10% of 1000 would be 100 instead of 5 or 30.
    parent.style.Compute(parent, 0, 0, 1000, 1000);
    s.Compute(child, 0, 0, 300, 50);
    EXPECT_EQ(child.marginTop, 5) << "10% of the height";
    EXPECT_EQ(child.marginLeft, 30) << "10% of the width";
    EXPECT_EQ(child.marginRight, 0) << "auto";
    // 50% of the height of 50. The limits follow the same axes: 25% of 300 is 75 and 90% of 50 is
    // 45, while the length of 200.9 is floored to 200.
    EXPECT_EQ(child.paddingTop, 25);
    EXPECT_EQ(child.paddingLeft, 10) << "floor(3.5% of 300)";
    EXPECT_EQ(child.minWidth, 75);
    EXPECT_EQ(child.maxHeight, 45);
    EXPECT_EQ(child.maxWidth, 200);
    EXPECT_EQ(child.borderSizeTop, 4) << "border sizes never inherit";
}

TEST_F(ComputeTest, InheritanceReadsTheParentsComputedValues) {
    parent.style.font = {qzCSS_font::Type::BitmapFont, &glyphs.font};
    parent.style.fontSize = {qzCSS_size_noauto::Type::Length, 20};
    parent.style.wrap = qzCSS_wrap::PreWrap;
    parent.style.horizontalAlign = qzCSS_horizontal_align::Center;
    parent.style.verticalAlign = qzCSS_vertical_align::Bottom;
    parent.style.contentColor = {qzCSS_color::Type::Color, {1, 0, 0, 1}};
    parent.style.letterSpacing = {qzCSS_size_nopercentage::Type::Length, 2};
    parent.style.lineHeight = {qzCSS_size::Type::Length, 30};
    // Has to run before the child is computed, because inheritance reads the parent's computed
    // fields and not its style.
    parent.style.Compute(parent, 0, 0, 300, 300);

    // Font and both alignments are left unset on the child and still come from the parent, so
    // those inherit by default. Wrap, content colour and letter spacing are switched to inherit
    // explicitly.
    qzUIStyle& s = child.style;
    s.fontSize = {qzCSS_size_noauto::Type::Percentage, 150};
    s.wrap = qzCSS_wrap::Inherit;
    s.contentColor.type = qzCSS_color::Type::Inherit;
    s.letterSpacing.type = qzCSS_size_nopercentage::Type::Inherit;
    s.lineHeight = {qzCSS_size::Type::Percentage, 50};
    s.Compute(child, 0, 0, 300, 300);
    EXPECT_EQ(child.font.get(), &glyphs.font);
    EXPECT_EQ(child.fontSize, 30) << "150% of 20";
    EXPECT_EQ(child.wrap, qzCSS_wrap::PreWrap);
    EXPECT_EQ(child.horizontalAlign, qzCSS_horizontal_align::Center);
    EXPECT_EQ(child.verticalAlign, qzCSS_vertical_align::Bottom);
    EXPECT_EQ(child.contentColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(child.letterSpacing, 2);
    EXPECT_EQ(child.lineHeight, 15) << "50% of the parent's 30";

    // Only the child needs computing again, as the parent's results are unchanged. Auto must give
    // the font's 20, although the child's font size and the parent's line height are both 30.
    s.lineHeight = {qzCSS_size::Type::Auto, 0};
    s.Compute(child, 0, 0, 300, 300);
    EXPECT_EQ(child.lineHeight, 20) << "auto: the inherited bitmap font's line height, not the size";
    // Inherit copies the parent's computed 30 and ignores the font.
    s.lineHeight = {qzCSS_size::Type::Inherit, 0};
    s.Compute(child, 0, 0, 300, 300);
    EXPECT_EQ(child.lineHeight, 30);
}

TEST_F(ComputeTest, FontSizePercentageWithoutParent) {
    // Without a parent, the percentage is taken from the default font size of 16, not from the
    // block of 300.
    parent.style.fontSize = {qzCSS_size_noauto::Type::Percentage, 150};
    parent.style.Compute(parent, 0, 0, 300, 300);
    EXPECT_EQ(parent.fontSize, 24) << "150% of 16";
}

TEST(InlineContentTest, CarriesSizesLimitsAndTextSettingsOnly) {
    qzUIStyle s;
    s.width = {qzCSS_size_push::Type::Percentage, 50};
    s.height = {qzCSS_size_push::Type::Auto, -1};
    s.maxWidth = {qzCSS_max_size::Type::Length, 90};
    s.marginLeft = {qzCSS_size::Type::Length, 7};
    s.paddingTop = {qzCSS_size_noauto::Type::Length, 3};
    s.borderSizeLeft = {qzCSS_size_lengthonly::Type::Length, 2};
    s.backgroundColor = {qzCSS_color::Type::Color, {1, 1, 1, 1}};
    s.wrap = qzCSS_wrap::NoWrap;
    s.lineHeight = {qzCSS_size::Type::Length, 22};
    // The two arguments replace the numbers of width and height but not their types: 50 percent
    // becomes 120 still tagged Percentage, and the Auto height changes from -1 to 33.
    const qzUIStyle c = s.InlineContent(120, 33);
    EXPECT_EQ(c.display, qzCSS_display::Inline);
    EXPECT_EQ(c.width.type, qzCSS_size_push::Type::Percentage);
    EXPECT_FLOAT_EQ(c.width.val(), 120);
    EXPECT_EQ(c.height.type, qzCSS_size_push::Type::Auto);
    EXPECT_FLOAT_EQ(c.height.val(), 33);
    EXPECT_EQ(c.maxWidth, s.maxWidth);
    EXPECT_EQ(c.wrap, qzCSS_wrap::NoWrap);
    EXPECT_EQ(c.lineHeight, s.lineHeight);
    // A fresh style is the reference for what must not be carried over: s sets a margin, a
    // padding, a border side and a background, and each has to be back at its default in the
    // result.
    const qzUIStyle d;
    EXPECT_EQ(c.marginLeft, d.marginLeft);
    EXPECT_EQ(c.paddingTop, d.paddingTop);
    EXPECT_EQ(c.borderSizeLeft, d.borderSizeLeft);
    EXPECT_EQ(c.backgroundColor, d.backgroundColor);
}

} // namespace
} // namespace qz2D
