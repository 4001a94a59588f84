// qzSpriteFontBase.h — what both text sprites share on top of their sprite base (qzLayeredSprite for the
// layered qzSpriteFont, qzStandaloneSprite for the stand-alone qz3DSpriteFont): the font wrapper, the text
// and the layout settings, their setters and update bits, and the rebuild-handler registration.
//
// Setters do nothing when the value equals the current one, unless said. Size: the width is the wrapping
// width and is always stored (a new width re-runs the layout when wrapping); the height is written by the
// layout with the laid-out block's height; customSize always reads true. A text sprite is visible while it
// is enabled and its font is valid; it draws with the font's texture.
//
// Text: a text of kMaxCharacterCount 16-bit units or more logs the error "Too many character on one
// sprite: " followed by its length (with the sprite) and keeps its first kMaxCharacterCount units, one
// fewer when the cut would split a surrogate pair.
//
// Fonts: the wrapper (one per sprite) refers to its fonts without owning them. While the component is
// enabled the sprite's OnFontTextureRebuilt is registered with the wrapper, which puts it on the dynamic
// font's "texture rebuilt" notification; disabling takes it off, so a sprite enabled and disabled many
// times leaves at most one handler there.
#pragma once

#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzStandaloneSprite.h"
#include "framework/render/qzUpdateFlags.h"
#include "framework/text/qzFont.h"
#include "framework/text/qzISpriteFont.h"
#include "platform/engine/Font.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <string>
#include <string_view>

namespace qz2D::Detail {

template <class Base> class qzSpriteFontBase : public Base, public virtual qzISpriteFont {
public:
    // ---- qzISpriteFont
    const std::u16string& text() const override { return text_; }
    // Stores the text (cut as the banner says); a new length resizes the slots; sets Text.
    void text(std::u16string_view value) override;
    int fontSize() const override { return font_.fontSize(); }
    void fontSize(int value) override;
    engine::FontStyle fontStyle() const override { return font_.fontStyle(); }
    void fontStyle(engine::FontStyle value) override;
    qzFont& font() override { return font_; }
    const qzFont& font() const override { return font_; }
    qzBitmapFont* bitmapFont() const override { return font_.bitmapFont(); }
    engine::Font* dynamicFont() const override { return font_.dynamicFont(); }
    bool wrapWord() const override { return wrapWord_; }
    void wrapWord(bool value) override;
    int lineHeight() const override { return customLineHeight_ ? lineHeight_ : font_.fontSize(); }
    // Stores the height and turns customLineHeight on; sets Vertex.
    void lineHeight(int value) override;
    bool customLineHeight() const override { return customLineHeight_; }
    // Sets Vertex; turning it off also makes lineHeight_ the font size.
    void customLineHeight(bool value) override;
    int letterSpacing() const override { return letterSpacing_; }
    // Sets Text when wrapping (widths change where lines break), else Vertex.
    void letterSpacing(int value) override;
    int wordSpacing() const override { return wordSpacing_; }
    void wordSpacing(int value) override;
    TextAlignment textAlign() const override { return textAlign_; }
    void textAlign(TextAlignment value) override;
    bool useKerning() const override { return useKerning_; }
    void useKerning(bool value) override;
    engine::Color topColor() const override { return topColor_; }
    void topColor(engine::Color value) override;
    engine::Color botColor() const override { return botColor_; }
    void botColor(engine::Color value) override;
    void SetFont(qzBitmapFont* value) override;
    void SetFont(engine::Font* value) override;

    // ---- qzSpriteBase
    bool customSize() const override { return true; }
    void customSize(bool value) override;
    float width() const override { return this->width_; }
    void width(float value) override;
    float height() const override { return this->height_; }
    void height(float value) override { this->height_ = value; }
    engine::Texture2D* texture() const override { return font_.texture(); }
    bool visible() const override { return this->isOnEnabled && font_.isValid(); }

    // What a new font means for the sprite: a new layout and material with a texture, hidden without.
    virtual void UpdateTexture() = 0;
    // The dynamic font rebuilt its texture: every glyph must be laid out again.
    virtual void OnFontTextureRebuilt() = 0;

protected:
    // Registers the rebuild handler, then enables as every sprite does.
    void OnEnable() override;
    // Disables as every sprite does, then takes the handler off.
    void OnDisable() override;
    // The text's length changed: the sprite's slots must follow.
    virtual void OnTextLengthChanged() = 0;

    void setBits(qzUpdateFlags bits) { this->raise(bits); }

    qzFont font_;                           // one wrapper per sprite
    std::u16string text_ = u"Hello World!"; //
    bool wrapWord_ = false;                 // wrap lines at the sprite's width
    TextAlignment textAlign_ = TextAlignment::Left;
    bool useKerning_ = false;                         // add the font's kerning between drawn characters
    int lineHeight_ = 0;                              // pixels, used with customLineHeight_
    bool customLineHeight_ = false;                   // use lineHeight_ instead of the font size
    int letterSpacing_ = 0;                           // extra pixels after every character
    int wordSpacing_ = 0;                             // extra pixels before every space
    engine::Color topColor_ = engine::Color::white(); // gradient colour of the glyphs' top edges
    engine::Color botColor_ = engine::Color::white(); // gradient colour of the glyphs' bottom edges
};

extern template class qzSpriteFontBase<qzLayeredSprite>;
extern template class qzSpriteFontBase<qzStandaloneSprite>;

} // namespace qz2D::Detail
