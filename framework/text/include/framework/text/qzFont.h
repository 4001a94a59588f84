// qzFont.h — the font of one text sprite: a baked qzBitmapFont or the engine's dynamic font behind one set
// of questions (size, texture, validity, character info, advance, kerning). When both are set the bitmap
// font answers every question.
//
// Each text sprite owns its own wrapper. The owner's rebuild handler is kept here and, while a dynamic
// font is set, registered on that font's "texture rebuilt" notification exactly once: setting another
// font moves the registration, adding a handler again replaces the old one, and removing it or destroying
// the wrapper takes it off. The engine calls it synchronously from inside a character request.
//
// Both fonts are references, not owned: each reads as none once destroyed. The wrapper is neither copied
// nor moved (the engine font holds a handler bound to it). Character data is in the engine's layout
// (engine::CharacterInfo). Main thread only; the character questions allocate nothing.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Font.h"
#include "platform/engine/Texture2D.h"

#include <functional>
#include <string_view>

namespace qz2D {

class qzBitmapFont;

class qzFont {
public:
    using RebuildCallback = std::function<void()>;

    qzFont() = default;
    ~qzFont();
    qzFont(const qzFont&) = delete;
    qzFont& operator=(const qzFont&) = delete;

    // ---- the fonts
    qzBitmapFont* bitmapFont() const { return bitmapFont_.get(); }
    // Stores the font; one without a texture logs the warning "invalid font texture" and is kept.
    void bitmapFont(qzBitmapFont* value);
    void Set(qzBitmapFont* value) { bitmapFont(value); }
    engine::Font* dynamicFont() const { return dynamicFont_.get(); }
    // Nothing when it is the current font; otherwise the handler moves from the old font's notification
    // to the new one's, then the font is stored.
    void dynamicFont(engine::Font* value);
    void Set(engine::Font* value) { dynamicFont(value); }
    // Both fonts none (the handler taken off the dynamic font) and the handler forgotten.
    void Clear();

    // ---- what the text layout asks
    // The bitmap font's size when one is set (setting writes the asset's size, which every user of that
    // asset sees), else the dynamic font's requested size.
    int fontSize() const;
    void fontSize(int value);
    engine::FontStyle fontStyle() const { return dynamicFontStyle_; }
    void fontStyle(engine::FontStyle value) { dynamicFontStyle_ = value; }
    // The bitmap font's texture when a bitmap font is set; otherwise the dynamic font's; otherwise none.
    engine::Texture2D* texture() const;
    // A texture and either a bitmap font with at least one glyph or a dynamic font.
    bool isValid() const;

    // ---- the rebuilt notification
    // Stores the handler (replacing, and unregistering, one stored before) and, with a dynamic font,
    // registers it on the font's notification. An empty function only removes.
    void AddTextureRebuildCallback(RebuildCallback handler);
    // Takes the stored handler off the dynamic font's notification, then forgets it.
    void RemoveTextureRebuildCallback();
    bool hasTextureRebuildCallback() const { return bool(textureRebuildCallback_); }
    // Calls the stored handler, if any.
    void OnFontTextureRebuilt();

    // ---- characters
    // Characters are code points (text walks combine surrogate pairs first).
    // Fills `info` for a character the font has and answers true; otherwise `info` is cleared and the
    // answer is false. Bitmap glyphs: uv in texture fractions (turned glyphs start at their right edge
    // with a negative width), vert = (xoffset, −yoffset, width, −height), advance = xadvance, size and
    // style 0. Dynamic glyphs: the engine's info at fontSize and fontStyle with vert.y lowered by jOffsetY,
    // so glyph tops count from the top of "j"; they are found only after RequestCharactersInTexture.
    bool GetCharInfo(char32_t symbol, engine::CharacterInfo& info) const;
    // Pen advance in whole pixels; 0 for a character the font lacks and without a font.
    int GetAdvance(char32_t symbol) const;
    // The bitmap font's kerning; always 0 for a dynamic font.
    int GetKerning(char32_t first, char32_t second) const;
    // With a dynamic font: requests "j" at the current size and style, takes the top of its box as
    // jOffsetY, then requests the whole text. Either request may rebuild the texture, which runs the
    // handler before this returns. Without a dynamic font nothing happens.
    void RequestCharactersInTexture(std::u16string_view text);
    // The top of "j" above the base line at the last request, pixels.
    float jOffsetY() const { return jOffsetY_; }

private:
    void registerHandler();
    void unregisterHandler();

    engine::Ref<engine::Font> dynamicFont_;
    engine::Ref<qzBitmapFont> bitmapFont_;
    int dynamicFontSize_ = 0; // pixels; the engine takes 0 as its default size
    engine::FontStyle dynamicFontStyle_ = engine::FontStyle::Normal;
    RebuildCallback textureRebuildCallback_;
    float jOffsetY_ = 0;
    // Where the handler is registered now: the font and its id there (kNoHandler when nowhere).
    engine::Ref<engine::Font> registeredOn_;
    engine::Font::HandlerId handlerId_ = engine::Font::kNoHandler;
};

} // namespace qz2D
