// TextSprite.cpp — settings kept until creation, then handed to the framework text sprite of the
// placement; line widths measured from its layout.
#include "platform/sprites/TextSprite.h"

#include "framework/render/qzLayer.h"
#include "framework/text/detail/SpriteFontBuilder.h"
#include "framework/text/qz3DSpriteFont.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzSpriteFont.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprites.h"

#include <algorithm>

namespace sprites {

namespace {

using LineExtents = std::vector<qz2D::Detail::SpriteFontBuilder::LineExtent>;

// The measuring scratch, one per world.
struct MeasureScratch {
    // Shared by the text sprites of a world, so its content means something only until the next
    // measurement; lineWidths copies the widths out before it returns.
    LineExtents lines;
};

} // namespace

void TextSprite::text(std::u16string_view value) {
    text_.assign(value.data(), value.size()); // keeps the capacity: a label rewritten often stops allocating
    if (qz2D::qzISpriteFont* s = textSprite())
        s->text(text_);
}

// The converted temporary lives until the end of this statement, which keeps the view valid for
// the whole call.
void TextSprite::text(std::string_view utf8) {
    text(std::u16string_view(engine::utf8::toUtf16(utf8)));
}

std::string TextSprite::textUtf8() const {
    std::string out;
    // Only a lower bound, as a unit may need several bytes. Steps follow the decoded length, so
    // "A" and an emoji, three UTF-16 units, come out as five bytes.
    out.reserve(text_.size());
    for (std::size_t i = 0; i < text_.size();) {
        const engine::utf8::Decoded d = engine::utf8::decode(std::u16string_view(text_), i);
        engine::utf8::append(out, d.codePoint);
        i += d.length;
    }
    return out;
}

// A bitmap font takes precedence over the dynamic one; setting none falls back to the dynamic font
// and its stored size.
void TextSprite::bitmapFont(qz2D::qzBitmapFont* value) {
    bitmapFont_ = value;
    applyFont();
}

void TextSprite::dynamicFont(engine::Font* value) {
    dynamicFont_ = value;
    applyFont();
}

void TextSprite::fontSize(int value) {
    fontSize_ = value;
    // The size belongs to the dynamic font. Under a bitmap font it is only stored, and applyFont
    // hands it over once that font is removed.
    if (qz2D::qzISpriteFont* s = textSprite(); s && !bitmapFont_)
        s->fontSize(value);
}

// Kept in the transform, not here, so it works before creation too; the setter leaves z untouched.
engine::Vec2 TextSprite::scale() const {
    const engine::Vec3 s = transform().localScale();
    return {s.x, s.y};
}

void TextSprite::scale(engine::Vec2 value) {
    const engine::Vec3 s = transform().localScale();
    transform().setLocalScale({value.x, value.y, s.z});
}

void TextSprite::alignment(qz2D::TextAlignment value) {
    alignment_ = value;
    if (qz2D::qzISpriteFont* s = textSprite())
        s->textAlign(value);
}

void TextSprite::anchor(qz2D::Anchor value) {
    anchor_ = value;
    if (qz2D::qzISpriteFont* s = textSprite())
        s->anchor(value);
}

void TextSprite::wrap(bool value) {
    wrap_ = value;
    if (qz2D::qzISpriteFont* s = textSprite())
        s->wrapWord(value);
}

// This is the limit lines wrap at, whereas width() measures the laid-out text.
void TextSprite::wrapWidth(float value) {
    wrapWidth_ = value;
    if (qz2D::qzISpriteFont* s = textSprite())
        s->width(value);
}

void TextSprite::kerning(bool value) {
    kerning_ = value;
    if (qz2D::qzISpriteFont* s = textSprite())
        s->useKerning(value);
}

void TextSprite::letterSpacing(int value) {
    letterSpacing_ = value;
    if (qz2D::qzISpriteFont* s = textSprite())
        s->letterSpacing(value);
}

void TextSprite::color(engine::Color value) {
    color_ = value;
    if (qz2D::qzISpriteFont* s = textSprite())
        s->color(value);
}

void TextSprite::depth(float value) {
    depth_ = value;
    if (auto* s = dynamic_cast<qz2D::qzLayeredSprite*>(sprite()))
        s->depth(value);
}

// The span points into widths_, so the next lineWidths(), lastLineWidth() or width() call on this
// sprite invalidates it. It is empty before creation, and scale() is not applied here.
std::span<const float> TextSprite::lineWidths() {
    widths_.clear();
    qz2D::qzISpriteFont* s = textSprite();
    if (!s)
        return widths_;
    LineExtents& lines = world().local<MeasureScratch>().lines;
    qz2D::Detail::SpriteFontBuilder::MeasureLines(*s, lines);
    for (const auto& line : lines)
        widths_.push_back(line.width());
    return widths_;
}

float TextSprite::lastLineWidth() {
    const std::span<const float> w = lineWidths();
    return w.empty() ? 0.0f : w.back();
}

// The widest line: for lines of 80, 120 and 45 this gives 120, while lastLineWidth() gives 45.
float TextSprite::width() {
    const std::span<const float> w = lineWidths();
    return w.empty() ? 0.0f : *std::max_element(w.begin(), w.end());
}

qz2D::qzSpriteBase* TextSprite::sprite() const {
    return sprite_.value.get();
}

qz2D::qzISpriteFont* TextSprite::textSprite() const {
    return dynamic_cast<qz2D::qzISpriteFont*>(sprite_.value.get());
}

void TextSprite::createNow() {
    if (created_ || isDestroying() || !object().activeInHierarchy())
        return;
    choosePlacement();
    qz2D::qzSpriteBase* made = nullptr;
    if (placement_ == Placement::Layered) {
        auto& s = object().addComponent<qz2D::qzSpriteFont>();
        s.depth(depth_);
        made = &s;
    } else {
        made = &object().addComponent<qz2D::qz3DSpriteFont>();
    }
    // textSprite() looks through this reference, so it must be set before the dereference below.
    // That dereference is unchecked and relies on both component types implementing qzISpriteFont.
    sprite_.value = made;
    qz2D::qzISpriteFont& s = *textSprite();
    s.text(text_);
    s.textAlign(alignment_);
    s.anchor(anchor_);
    s.wrapWord(wrap_);
    s.width(wrapWidth_);
    s.useKerning(kerning_);
    s.letterSpacing(letterSpacing_);
    s.color(color_);
    // Comes after the other settings because it ends in joinLayer, so the text enters the layer
    // already configured.
    applyFont();
    textSprites(world()).add(*this);
}

// Pairs with the add in createNow. The list holds plain pointers, so a sprite must leave it before
// it goes away.
void TextSprite::OnDestroy() {
    if (created_)
        textSprites(world()).remove(*this);
}

// Chooses the font source and then tries the layer, since a layered text can join only once it has
// a texture. With neither font set, the framework sprite gets a null font.
void TextSprite::applyFont() {
    qz2D::qzISpriteFont* s = textSprite();
    if (!s)
        return;
    if (bitmapFont_) {
        s->SetFont(bitmapFont_.get());
    } else {
        s->SetFont(dynamicFont_.get());
        s->fontSize(fontSize_);
    }
    joinLayer();
}

// Returns early for a stand-alone text or one already in a layer, so changing the font later does
// not add it again.
void TextSprite::joinLayer() {
    auto* s = dynamic_cast<qz2D::qzLayeredSprite*>(sprite());
    if (!s || s->layer() || !s->texture())
        return;
    qz2D::qzLayer* layer = layerAbove(object());
    if (layer && layer->isActiveAndEnabled())
        layer->Add(*s, false);
}

// Adding twice keeps one entry, and removing an unlisted sprite does nothing. The list does not
// own its sprites.
void TextSprites::add(TextSprite& sprite) {
    if (std::find(list_.begin(), list_.end(), &sprite) == list_.end())
        list_.push_back(&sprite);
}

void TextSprites::remove(TextSprite& sprite) {
    const auto it = std::find(list_.begin(), list_.end(), &sprite);
    if (it != list_.end())
        list_.erase(it);
}

TextSprites& textSprites(engine::World& world) {
    return world.local<TextSprites>();
}

} // namespace sprites
