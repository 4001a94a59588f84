// qzUIStyle.h — the specified style of a layout element, modelled on style sheets, and its computation into
// the whole-pixel values an element lays out with (qzUIElement.h).
//
// A style is a value: copies are deep for the value records and share image and font references. The lock
// flags only record, for authoring, that the right, bottom and left sides follow the top; the computation
// reads every side. position, top/right/bottom/left, backgroundRepeat and textDecoration are carried and
// stored but take no part in the computation or the layout.
#pragma once

#include "framework/layout/qzCSSValues.h"

namespace qz2D {

class qzUIElement;

class qzUIStyle {
public:
    // The colour every component of which is 255: opaque white once clamped for drawing.
    static constexpr engine::Color kStoredWhite{255, 255, 255, 255};

    qzUIStyle Clone() const { return *this; }
    // The style of the anonymous inline element that carries a non-inline element's content: Inline, this
    // style's width and height types with the given values, the limits and every text setting copied;
    // margins, paddings, borders and backgrounds at their defaults.
    qzUIStyle InlineContent(float width, float height) const;
    // Writes the computed values into `el`. `width` and `height` are the containing block's content size;
    // x and y are not used. Inheritance reads el's parent, which must be computed already.
    void Compute(qzUIElement& el, int x, int y, int width, int height) const;

    qzCSS_size_push width{qzCSS_size_push::Type::Auto, -1};
    qzCSS_size_push height{qzCSS_size_push::Type::Auto, -1};
    qzCSS_min_size minWidth{qzCSS_min_size::Type::Length, 0};
    qzCSS_min_size minHeight{qzCSS_min_size::Type::Length, 0};
    qzCSS_max_size maxWidth{qzCSS_max_size::Type::None, -1};
    qzCSS_max_size maxHeight{qzCSS_max_size::Type::None, -1};
    qzCSS_display display = qzCSS_display::Block;
    qzCSS_position position = qzCSS_position::Static;
    qzCSS_size top{qzCSS_size::Type::Auto, -1};
    qzCSS_size right{qzCSS_size::Type::Auto, -1};
    qzCSS_size bottom{qzCSS_size::Type::Auto, -1};
    qzCSS_size left{qzCSS_size::Type::Auto, -1};
    qzCSS_size marginTop{qzCSS_size::Type::Length, 0};
    qzCSS_size marginRight{qzCSS_size::Type::Length, 0};
    qzCSS_size marginBottom{qzCSS_size::Type::Length, 0};
    qzCSS_size marginLeft{qzCSS_size::Type::Length, 0};
    bool lockMarginRight = true;
    bool lockMarginBottom = true;
    bool lockMarginLeft = true;
    qzCSS_size_noauto paddingTop{qzCSS_size_noauto::Type::Length, 0};
    qzCSS_size_noauto paddingRight{qzCSS_size_noauto::Type::Length, 0};
    qzCSS_size_noauto paddingBottom{qzCSS_size_noauto::Type::Length, 0};
    qzCSS_size_noauto paddingLeft{qzCSS_size_noauto::Type::Length, 0};
    bool lockPaddingRight = true;
    bool lockPaddingBottom = true;
    bool lockPaddingLeft = true;
    qzCSS_image borderImage{qzCSS_image::Type::TextureInfo, nullptr};
    qzCSS_color borderColor{qzCSS_color::Type::Color, kStoredWhite};
    qzCSS_size_lengthonly borderSizeTop{qzCSS_size_lengthonly::Type::Length, 0};
    qzCSS_size_lengthonly borderSizeRight{qzCSS_size_lengthonly::Type::Length, 0};
    qzCSS_size_lengthonly borderSizeBottom{qzCSS_size_lengthonly::Type::Length, 0};
    qzCSS_size_lengthonly borderSizeLeft{qzCSS_size_lengthonly::Type::Length, 0};
    bool lockBorderSizeRight = true;
    bool lockBorderSizeBottom = true;
    bool lockBorderSizeLeft = true;
    qzCSS_color backgroundColor{qzCSS_color::Type::Color, engine::Color{0, 0, 0, 0}};
    qzCSS_image backgroundImage{qzCSS_image::Type::TextureInfo, nullptr};
    qzCSS_background_repeat backgroundRepeat = qzCSS_background_repeat::NoRepeat;
    qzCSS_font font{qzCSS_font::Type::Inherit, nullptr};
    qzCSS_size_noauto fontSize{qzCSS_size_noauto::Type::Inherit, 16};
    qzCSS_color contentColor{qzCSS_color::Type::Color, kStoredWhite};
    qzCSS_wrap wrap = qzCSS_wrap::Normal;
    qzCSS_horizontal_align horizontalAlign = qzCSS_horizontal_align::Inherit;
    qzCSS_vertical_align verticalAlign = qzCSS_vertical_align::Inherit;
    qzCSS_decoration textDecoration = qzCSS_decoration::None;
    qzCSS_size_nopercentage letterSpacing{qzCSS_size_nopercentage::Type::Auto, 0};
    qzCSS_size_nopercentage wordSpacing{qzCSS_size_nopercentage::Type::Auto, 0};
    qzCSS_size lineHeight{qzCSS_size::Type::Auto, 0};

    friend bool operator==(const qzUIStyle&, const qzUIStyle&) = default;
};

} // namespace qz2D
