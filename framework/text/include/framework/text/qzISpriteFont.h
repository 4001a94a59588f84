// qzISpriteFont.h — how the glyph builder, the layout and the factories see a text sprite: its text, its
// font wrapper and the settings that shape the laid-out block. Both text sprites implement it: the layered
// qzSpriteFont and the stand-alone qz3DSpriteFont.
//
// Properties read as `name()` and are set with `name(value)`; a setter that changes how the text looks sets
// only the update bits it affects (Text re-runs the line layout, Vertex moves the glyphs, Color recolours).
#pragma once

#include "framework/render/qzISprite.h"
#include "platform/engine/Font.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qz2D {

class qzBitmapFont;
class qzFont;

// Alignment of each line within the laid-out block.
enum class TextAlignment : std::int32_t {
    Left = 0,
    Center = 1,
    Right = 2,
};

class qzISpriteFont : public virtual qzISpriteBase {
public:
    // Longest text one sprite takes (16250 quads of 4 vertices fill one mesh); longer texts are cut.
    static constexpr int kMaxCharacterCount = 16250;

    virtual const std::u16string& text() const = 0;
    virtual void text(std::u16string_view value) = 0;
    virtual int fontSize() const = 0; // pixels
    virtual void fontSize(int value) = 0;
    virtual engine::FontStyle fontStyle() const = 0; // the dynamic font's style
    virtual void fontStyle(engine::FontStyle value) = 0;
    virtual qzFont& font() = 0; // the sprite's own wrapper
    virtual const qzFont& font() const = 0;
    virtual qzBitmapFont* bitmapFont() const = 0;
    virtual engine::Font* dynamicFont() const = 0;
    virtual bool wrapWord() const = 0; // wrap lines at the sprite's width
    virtual void wrapWord(bool value) = 0;
    // The custom line height with customLineHeight, else the font size; pixels from one line's top to the
    // next one's.
    virtual int lineHeight() const = 0;
    virtual void lineHeight(int value) = 0;
    virtual bool customLineHeight() const = 0;
    virtual void customLineHeight(bool value) = 0;
    virtual int letterSpacing() const = 0; // extra pixels after every character
    virtual void letterSpacing(int value) = 0;
    virtual int wordSpacing() const = 0; // extra pixels before every space
    virtual void wordSpacing(int value) = 0;
    virtual TextAlignment textAlign() const = 0;
    virtual void textAlign(TextAlignment value) = 0;
    virtual bool useKerning() const = 0; // add the font's kerning between drawn characters
    virtual void useKerning(bool value) = 0;
    virtual engine::Color topColor() const = 0; // gradient colour of the glyphs' top edges
    virtual void topColor(engine::Color value) = 0;
    virtual engine::Color botColor() const = 0; // gradient colour of the glyphs' bottom edges
    virtual void botColor(engine::Color value) = 0;
    // Hands the font to the wrapper, then refreshes what depends on the texture.
    virtual void SetFont(qzBitmapFont* bitmapFont) = 0;
    virtual void SetFont(engine::Font* dynamicFont) = 0;

protected:
    ~qzISpriteFont() = default;
};

} // namespace qz2D
