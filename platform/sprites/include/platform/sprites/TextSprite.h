// TextSprite.h — a text sprite of the package: a text drawn with a bitmap or a dynamic font, scaled by its
// object, with the widths of its lines as drawn.
//
// At creation the component adds the framework text sprite chosen by placement (Element.h):
// qz2D::qzSpriteFont joined to the layer above, or qz2D::qz3DSpriteFont. Settings made before creation are
// kept and handed over then; after creation each setter hands its value over at once. Created text
// sprites are listed by TextSprites.h until destroyed.
//
// Measured widths are those of what is drawn: each line's span from its leftmost to its rightmost drawn
// glyph edge, from the very layout the sprite draws with (spacing, kerning and wrapping included), in text
// pixels before the object's scale. They answer for the current text at once, before any frame runs;
// without a valid font (or before creation) there are no lines. Measuring allocates only while the line
// list grows.
#pragma once

#include "framework/render/Anchor.h"
#include "framework/text/qzISpriteFont.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Font.h"
#include "platform/engine/Types.h"
#include "platform/sprites/Element.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz2D {
class qzBitmapFont;
class qzSpriteBase;
} // namespace qz2D

namespace sprites {

class TextSprite : public engine::Copyable<TextSprite, Element> {
public:
    // ---- text
    const std::u16string& text() const { return text_; }
    void text(std::u16string_view value);
    // UTF-8 in and out (the game's strings).
    void text(std::string_view utf8);
    void text(const char* utf8) { text(std::string_view(utf8)); }
    std::string textUtf8() const;

    // ---- font: a bitmap font answers every question while set (qz2D::qzFont)
    qz2D::qzBitmapFont* bitmapFont() const { return bitmapFont_.get(); }
    void bitmapFont(qz2D::qzBitmapFont* value);
    engine::Font* dynamicFont() const { return dynamicFont_.get(); }
    void dynamicFont(engine::Font* value);
    void font(qz2D::qzBitmapFont* value) { bitmapFont(value); }
    void font(engine::Font* value) { dynamicFont(value); }
    // The dynamic font's pixel size (a bitmap font has its own).
    int fontSize() const { return fontSize_; }
    void fontSize(int value);

    // ---- scale: the object's local scale in x and y
    engine::Vec2 scale() const;
    void scale(engine::Vec2 value);

    // ---- layout and look
    qz2D::TextAlignment alignment() const { return alignment_; }
    void alignment(qz2D::TextAlignment value);
    qz2D::Anchor anchor() const { return anchor_; }
    void anchor(qz2D::Anchor value);
    // Wrap lines at wrapWidth (text pixels) when on.
    bool wrap() const { return wrap_; }
    void wrap(bool value);
    float wrapWidth() const { return wrapWidth_; }
    void wrapWidth(float value);
    bool kerning() const { return kerning_; }
    void kerning(bool value);
    int letterSpacing() const { return letterSpacing_; }
    void letterSpacing(int value);
    engine::Color color() const { return color_; }
    void color(engine::Color value);
    float depth() const { return depth_; }
    void depth(float value);

    // ---- measured widths (see the banner)
    // One entry per laid-out line; valid until the next call or text change.
    std::span<const float> lineWidths();
    int lineCount() { return int(lineWidths().size()); }
    // The last line's width; 0 without lines.
    float lastLineWidth();
    // The widest line's width; 0 without lines.
    float width();

    // The framework text sprite, none before creation.
    qz2D::qzSpriteBase* sprite() const;
    qz2D::qzISpriteFont* textSprite() const;

    // Creates the framework text sprite now if the component could be created but was not yet.
    void createNow();

protected:
    void OnCreate() override { createNow(); }
    void OnDestroy() override;

private:
    void applyFont();
    void joinLayer();

    std::u16string text_;
    engine::Ref<qz2D::qzBitmapFont> bitmapFont_;
    engine::Ref<engine::Font> dynamicFont_;
    int fontSize_ = 0;
    qz2D::TextAlignment alignment_ = qz2D::TextAlignment::Left;
    qz2D::Anchor anchor_ = qz2D::Anchor::MidCenter;
    bool wrap_ = false;
    float wrapWidth_ = 0;
    bool kerning_ = false;
    int letterSpacing_ = 0;
    engine::Color color_ = engine::Color::white();
    float depth_ = 0;
    NotCopied<engine::Ref<qz2D::qzSpriteBase>> sprite_;
    std::vector<float> widths_; // the last measurement
};

} // namespace sprites
