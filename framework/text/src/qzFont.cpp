// qzFont.cpp — one font wrapper per text sprite over a bitmap or a dynamic font.
#include "framework/text/qzFont.h"

#include "framework/text/qzBitmapFont.h"
#include "platform/engine/Log.h"

#include <cmath>

namespace qz2D {

qzFont::~qzFont() {
    unregisterHandler();
}

void qzFont::bitmapFont(qzBitmapFont* value) {
    if (value && !value->texture)
        engine::log::warning("invalid font texture", value);
    bitmapFont_ = value;
}

void qzFont::dynamicFont(engine::Font* value) {
    if (dynamicFont_.get() == value)
        return;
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
    if (!font || !textureRebuildCallback_ || handlerId_ != engine::Font::kNoHandler)
        return;
    handlerId_ = font->addTextureRebuiltHandler([this](engine::Font&) { OnFontTextureRebuilt(); });
    registeredOn_ = font;
}

void qzFont::unregisterHandler() {
    if (handlerId_ == engine::Font::kNoHandler)
        return;
    if (engine::Font* font = registeredOn_.get())
        font->removeTextureRebuiltHandler(handlerId_);
    handlerId_ = engine::Font::kNoHandler;
    registeredOn_.reset();
}

bool qzFont::GetCharInfo(char32_t symbol, engine::CharacterInfo& info) const {
    info = engine::CharacterInfo{};
    if (qzBitmapFont* b = bitmapFont_.get()) {
        const qzBitmapFont::CharInfo* c = b->GetCharInfo(symbol);
        if (!c)
            return false;
        info.index = char32_t(c->id);
        info.flipped = c->rotated;
        info.size = 0;
        info.style = engine::FontStyle::Normal;
        if (const engine::Texture2D* t = b->texture.get()) {
            const engine::Vec2 texel = t->texelSize();
            if (c->rotated)
                info.uv = {texel.x * float(c->x + c->height), texel.y * float(c->y),
                           -texel.x * float(c->height), texel.y * float(c->width)};
            else
                info.uv = {texel.x * float(c->x), texel.y * float(c->y), texel.x * float(c->width),
                           texel.y * float(c->height)};
        }
        info.vert = {float(c->xoffset), float(-c->yoffset), float(c->width), float(-c->height)};
        info.advance = float(c->xadvance);
        return true;
    }
    if (engine::Font* d = dynamicFont_.get()) {
        if (!d->getCharacterInfo(symbol, info, dynamicFontSize_, dynamicFontStyle_)) {
            info = engine::CharacterInfo{};
            return false;
        }
        info.vert.y -= jOffsetY_;
        return true;
    }
    return false;
}

int qzFont::GetAdvance(char32_t symbol) const {
    if (qzBitmapFont* b = bitmapFont_.get()) {
        const qzBitmapFont::CharInfo* c = b->GetCharInfo(symbol);
        return c ? c->xadvance : 0;
    }
    if (engine::Font* d = dynamicFont_.get()) {
        engine::CharacterInfo info;
        if (d->getCharacterInfo(symbol, info, dynamicFontSize_, dynamicFontStyle_))
            return int(std::lround(info.advance));
    }
    return 0;
}

int qzFont::GetKerning(char32_t first, char32_t second) const {
    if (qzBitmapFont* b = bitmapFont_.get())
        return b->GetKerning(first, second);
    return 0;
}

void qzFont::RequestCharactersInTexture(std::u16string_view text) {
    engine::Font* d = dynamicFont_.get();
    if (!d)
        return;
    d->requestCharactersInTexture(u"j", dynamicFontSize_, dynamicFontStyle_);
    engine::CharacterInfo j;
    if (d->getCharacterInfo(u'j', j, dynamicFontSize_, dynamicFontStyle_))
        jOffsetY_ = j.vert.y;
    // A handler run by the first request may have cleared or swapped the font.
    if (engine::Font* now = dynamicFont_.get())
        now->requestCharactersInTexture(text, dynamicFontSize_, dynamicFontStyle_);
}

} // namespace qz2D
