// qzFont.cpp — one font wrapper per text sprite over a bitmap or a dynamic font.
#include "framework/text/qzFont.h"

#include "GlyphSource.h"
#include "framework/text/qzBitmapFont.h"
#include "platform/engine/Log.h"

namespace qz2D {

// Puts a bitmap font and a dynamic font behind one interface, where the bitmap font answers first
// for size and texture. For a dynamic font it also forwards texture rebuilds to one callback,
// holding at most one registration at a time. That registration captures this, so it must be gone
// before the wrapper dies.
qzFont::~qzFont() {
    unregisterHandler();
}

void qzFont::bitmapFont(qzBitmapFont* value) {
    // Only a warning: the font is stored all the same, and texture() then returns null.
    if (value && !value->texture)
        engine::log::warning("invalid font texture", value);
    bitmapFont_ = value;
}

void qzFont::dynamicFont(engine::Font* value) {
    if (dynamicFont_.get() == value)
        return;
    // Must come before registerHandler(), which does nothing while handlerId_ is still taken; the
    // new font would go unheard.
    unregisterHandler();
    dynamicFont_ = value;
    registerHandler();
}

void qzFont::Clear() {
    unregisterHandler();
    dynamicFont_.reset();
    bitmapFont_.reset();
    textureRebuildCallback_ = nullptr;
}

int qzFont::fontSize() const {
    if (qzBitmapFont* b = bitmapFont_.get())
        return b->size;
    return dynamicFontSize_;
}

void qzFont::fontSize(int value) {
    // With a bitmap font the size is written into the asset itself, so other wrappers of that font
    // see it as well.
    if (qzBitmapFont* b = bitmapFont_.get())
        b->size = value;
    else
        dynamicFontSize_ = value;
}

engine::Texture2D* qzFont::texture() const {
    if (qzBitmapFont* b = bitmapFont_.get())
        return b->texture.get();
    if (engine::Font* d = dynamicFont_.get())
        return &d->texture();
    return nullptr;
}

bool qzFont::isValid() const {
    if (!texture())
        return false;
    const qzBitmapFont* b = bitmapFont_.get();
    // A bitmap font without glyphs counts as valid only if a live dynamic font is set beside it.
    return (b && !b->charInfos.empty()) || dynamicFont_.alive();
}

void qzFont::AddTextureRebuildCallback(RebuildCallback handler) {
    unregisterHandler();
    textureRebuildCallback_ = std::move(handler);
    registerHandler();
}

void qzFont::RemoveTextureRebuildCallback() {
    unregisterHandler();
    textureRebuildCallback_ = nullptr;
}

void qzFont::OnFontTextureRebuilt() {
    if (!textureRebuildCallback_)
        return;
    // Called through a copy: the handler may remove or replace itself while it runs.
    const RebuildCallback handler = textureRebuildCallback_;
    handler();
}

void qzFont::registerHandler() {
    engine::Font* font = dynamicFont_.get();
    // Font and callback may arrive in either order; whichever comes second completes the
    // registration.
    if (!font || !textureRebuildCallback_ || handlerId_ != engine::Font::kNoHandler)
        return;
    handlerId_ = font->addTextureRebuiltHandler([this](engine::Font&) { OnFontTextureRebuilt(); });
    registeredOn_ = font;
}

void qzFont::unregisterHandler() {
    if (handlerId_ == engine::Font::kNoHandler)
        return;
    // Removal goes to the font that was registered on, which may no longer be the one in
    // dynamicFont_. If it is gone, only the local state is cleared.
    if (engine::Font* font = registeredOn_.get())
        font->removeTextureRebuiltHandler(handlerId_);
    handlerId_ = engine::Font::kNoHandler;
    registeredOn_.reset();
}

bool qzFont::GetCharInfo(char32_t symbol, engine::CharacterInfo& info) const {
    return glyphs::withGlyphs(*this, [&](const auto& g) { return g.info(symbol, info); });
}

int qzFont::GetAdvance(char32_t symbol) const {
    return glyphs::withGlyphs(*this, [&](const auto& g) { return g.advance(symbol); });
}

int qzFont::GetKerning(char32_t first, char32_t second) const {
    return glyphs::withGlyphs(*this, [&](const auto& g) { return g.kerning(first, second); });
}

void qzFont::RequestCharactersInTexture(std::u16string_view text) {
    engine::Font* d = dynamicFont_.get();
    if (!d)
        return;
    // "j" is requested before it is measured, since glyph infos are found only for requested
    // characters. If the lookup fails, jOffsetY_ keeps its earlier value.
    d->requestCharactersInTexture(u"j", dynamicFontSize_, dynamicFontStyle_);
    engine::CharacterInfo j;
    if (d->getCharacterInfo(u'j', j, dynamicFontSize_, dynamicFontStyle_))
        jOffsetY_ = j.vert.y;
    // A handler run by the first request may have cleared or swapped the font.
    if (engine::Font* now = dynamicFont_.get())
        now->requestCharactersInTexture(text, dynamicFontSize_, dynamicFontStyle_);
}

} // namespace qz2D
