// qzUIStyle.cpp — computing a specified style into an element's whole-pixel values.
#include "framework/layout/qzUIStyle.h"

#include "framework/layout/qzUIElement.h"
#include "framework/text/qzBitmapFont.h"

#include <cmath>
#include <limits>

namespace qz2D {
namespace {

// Resolves percentages, Auto, None and Inherit into the whole numbers and references a qzUIElement
// stores. Compute takes inherited values from the parent element's own computed fields, so a
// parent must be computed before its children. W and H are the references for horizontal and
// vertical percentages, while font size and line height measure theirs against the parent.
// InlineContent derives a second style from this one, for inline content of a given size.
constexpr int kNoLimit = std::numeric_limits<int>::max();
constexpr int kRootFontSize = 16;

// Rounds toward negative infinity, so -1.5 becomes -2 where a plain cast would give -1.
int floorInt(float v) {
    return int(std::floor(v));
}

// p percent of r, computed in float and floored.
int percentOf(float p, int r) {
    return floorInt(p / 100.0f * float(r));
}

// Only Percentage uses the reference; every other type yields its floored number. With a reference
// of 200, 12.5 percent gives 25, while a plain 12.9 gives 12.
template <class Record> int lengthOrPercent(const Record& r, int reference) {
    return r.type == Record::Type::Percentage ? percentOf(r.val(), reference) : floorInt(r.val());
}

// Margins: a percentage of the reference, Auto 0, anything else the value.
int margin(const qzCSS_size& r, int reference) {
    if (r.type == qzCSS_size::Type::Auto)
        return 0;
    return lengthOrPercent(r, reference);
}

// None becomes the largest int, so comparing a size against the limit needs no special case.
int maxLimit(const qzCSS_max_size& r, int reference) {
    return r.type == qzCSS_max_size::Type::None ? kNoLimit : lengthOrPercent(r, reference);
}

} // namespace

// Specified values are copied unresolved, so an Inherit stays Inherit until Compute runs. Margins,
// borders, padding and background are not copied and keep the defaults of a new style; a field
// that inline content should share has to be added here.
qzUIStyle qzUIStyle::InlineContent(float w, float h) const {
    qzUIStyle s;
    s.display = qzCSS_display::Inline;
    // The number is new but the type is this style's own, so w has to be given in that unit.
    s.width = qzCSS_size_push(width.type, w);
    s.height = qzCSS_size_push(height.type, h);
    s.minWidth = minWidth;
    s.minHeight = minHeight;
    s.maxWidth = maxWidth;
    s.maxHeight = maxHeight;
    s.font = font;
    s.fontSize = fontSize;
    s.contentColor = contentColor;
    s.wrap = wrap;
    s.horizontalAlign = horizontalAlign;
    s.verticalAlign = verticalAlign;
    s.textDecoration = textDecoration;
    s.letterSpacing = letterSpacing;
    s.wordSpacing = wordSpacing;
    s.lineHeight = lineHeight;
    return s;
}

// Without a parent, each inherited value falls back to a fixed default. The style's display, width
// and height are not resolved here, and the three unnamed parameters are ignored.
void qzUIStyle::Compute(qzUIElement& el, int, int, int W, int H) const {
    const qzUIElement* p = el.parent();

    el.minWidth = lengthOrPercent(minWidth, W);
    el.minHeight = lengthOrPercent(minHeight, H);
    el.maxWidth = maxLimit(maxWidth, W);
    el.maxHeight = maxLimit(maxHeight, H);
    el.marginLeft = margin(marginLeft, W);
    el.marginRight = margin(marginRight, W);
    // Vertical margins are a share of the containing height, not of its width as in style sheets.
    el.marginTop = margin(marginTop, H);
    el.marginBottom = margin(marginBottom, H);
    el.borderColor = borderColor.val;
    el.borderImage = borderImage.val;
    el.borderSizeLeft = floorInt(borderSizeLeft.val());
    el.borderSizeRight = floorInt(borderSizeRight.val());
    el.borderSizeTop = floorInt(borderSizeTop.val());
    el.borderSizeBottom = floorInt(borderSizeBottom.val());
    el.paddingLeft = lengthOrPercent(paddingLeft, W);
    el.paddingRight = lengthOrPercent(paddingRight, W);
    el.paddingTop = lengthOrPercent(paddingTop, H);
    el.paddingBottom = lengthOrPercent(paddingBottom, H);
    el.backgroundColor = backgroundColor.val;
    el.backgroundImage = backgroundImage.val;

    if (font.type == qzCSS_font::Type::Inherit)
        el.font = p ? p->font : nullptr;
    else
        el.font = font.val;

    const int parentFontSize = p ? p->fontSize : kRootFontSize;
    switch (fontSize.type) {
    case qzCSS_size_noauto::Type::Inherit:
        el.fontSize = parentFontSize;
        break;
    case qzCSS_size_noauto::Type::Percentage:
        // Percentages compound through nesting: 150 percent under a parent of 16 gives 24, and the
        // same again one level down gives 36.
        el.fontSize = percentOf(fontSize.val(), parentFontSize);
        break;
    default:
        el.fontSize = floorInt(fontSize.val());
    }

    if (contentColor.type == qzCSS_color::Type::Inherit)
        el.contentColor = p ? p->contentColor : engine::Color::white();
    else
        el.contentColor = contentColor.val;

    // Inherit is replaced by the parent's computed value, so children can copy from this element
    // without searching further up.
    if (wrap == qzCSS_wrap::Inherit)
        el.wrap = p ? p->wrap : qzCSS_wrap::Normal;
    else
        el.wrap = wrap;
    if (horizontalAlign == qzCSS_horizontal_align::Inherit)
        el.horizontalAlign = p ? p->horizontalAlign : qzCSS_horizontal_align::Left;
    else
        el.horizontalAlign = horizontalAlign;
    if (verticalAlign == qzCSS_vertical_align::Inherit)
        el.verticalAlign = p ? p->verticalAlign : qzCSS_vertical_align::Top;
    else
        el.verticalAlign = verticalAlign;

    // A negative spacing is floored too, so -0.5 tightens by a whole pixel.
    el.letterSpacing = letterSpacing.type == qzCSS_size_nopercentage::Type::Inherit
                           ? (p ? p->letterSpacing : 0)
                           : floorInt(letterSpacing.val());
    el.wordSpacing = wordSpacing.type == qzCSS_size_nopercentage::Type::Inherit ? (p ? p->wordSpacing : 0)
                                                                                : floorInt(wordSpacing.val());

    // Last, so it sees this element's own font and font size.
    const int parentLineHeight = p ? p->lineHeight : 0;
    switch (lineHeight.type) {
    case qzCSS_size::Type::Inherit:
        el.lineHeight = parentLineHeight;
        break;
    case qzCSS_size::Type::Auto: {
        // The cast gives null both for no font and for a font of another kind; either way the font
        // size serves as line height.
        const auto* bitmap = dynamic_cast<const qzBitmapFont*>(el.font.get());
        el.lineHeight = bitmap ? bitmap->lineHeight : el.fontSize;
        break;
    }
    case qzCSS_size::Type::Percentage:
        // The reference is the parent's line height, not this element's font size: 150 percent
        // under a parent line height of 20 gives 30.
        el.lineHeight = percentOf(lineHeight.val(), parentLineHeight);
        break;
    default:
        el.lineHeight = floorInt(lineHeight.val());
    }
}

} // namespace qz2D
