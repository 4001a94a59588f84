// GlyphSource.h — what text layout reads of a font, per kind of font, so that a line is measured and built
// with the font's kind decided once per call instead of once per character: BitmapGlyphs (a baked font's
// tables and its texture's texel size), DynamicGlyphs (the engine font at the wrapper's size and style) and
// NoGlyphs. withGlyphs(font, fn) calls fn with the one that answers for the wrapper (the bitmap font when
// both are set). qzFont's own character questions answer through these, so both paths give one result.
//
// Each source answers advance(c) (whole pixels, 0 for a missing character), kerning(a, b), info(c, out)
// (the engine's layout; false with `out` cleared for a missing character) and find(c) (the glyph's quad,
// GlyphQuad.h, made from the same information; none for a missing character). A source refers to the font it
// was made from and lives only for the call that made it.
#pragma once

#include "framework/text/GlyphQuad.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzFont.h"
#include "platform/engine/Font.h"
#include "platform/engine/Utf8.h"

#include <cmath>
#include <string_view>

namespace qz2D::glyphs {

// A baked glyph in the engine's layout: uv in texture fractions (zero without a texture; a turned glyph
// starts at its right edge with a negative width), vert = (xoffset, −yoffset, width, −height), advance =
// xadvance, size and style 0.
inline void bitmapCharacterInfo(const qzBitmapFont::CharInfo& g, bool textured, engine::Vec2 texel,
                                engine::CharacterInfo& out) {
    out.index = char32_t(g.id);
    out.flipped = g.rotated;
    out.size = 0;
    out.style = engine::FontStyle::Normal;
    out.uv = {};
    if (textured) {
        if (g.rotated)
            out.uv = {texel.x * float(g.x + g.height), texel.y * float(g.y), -texel.x * float(g.height),
                      texel.y * float(g.width)};
        else
            out.uv = {texel.x * float(g.x), texel.y * float(g.y), texel.x * float(g.width),
                      texel.y * float(g.height)};
    }
    out.vert = {float(g.xoffset), float(-g.yoffset), float(g.width), float(-g.height)};
    out.advance = float(g.xadvance);
}

class BitmapGlyphs {
public:
    explicit BitmapGlyphs(const qzBitmapFont& font)
        : texture_(font.texture.get()), texel_(texture_ ? texture_->texelSize() : engine::Vec2{0, 0}),
          glyphs_(&font.glyphTable()), pairs_(&font.kerningPairs()), quads_(&font.glyphQuads()) {}

    // The tables are found when the source is made, built when the font's rules say so, as the font's own
    // lookups do. Nothing changes the font meanwhile.
    const qzBitmapFont::CharInfo* glyph(char32_t c) const { return glyphs_->find(std::int32_t(c)); }
    int advance(char32_t c) const {
        const qzBitmapFont::CharInfo* g = glyph(c);
        return g ? g->xadvance : 0;
    }
    int kerning(char32_t first, char32_t second) const { return pairs_->find(first, second); }

    bool info(char32_t c, engine::CharacterInfo& out) const {
        const qzBitmapFont::CharInfo* g = glyph(c);
        if (!g) {
            out = engine::CharacterInfo{};
            return false;
        }
        bitmapCharacterInfo(*g, texture_ != nullptr, texel_, out);
        return true;
    }
    // The glyph ready to be written, none for a missing character (the font's glyph quads, found once per
    // source).
    [[gnu::always_inline]] const GlyphQuad* find(char32_t c) const { return quads_->find(std::int32_t(c)); }

private:
    const engine::Texture2D* texture_;
    engine::Vec2 texel_;
    const qzBitmapFont::CharInfoTable* glyphs_;
    const qzBitmapFont::KerningTable* pairs_;
    const qzBitmapFont::GlyphQuadTable* quads_;
};

class DynamicGlyphs {
public:
    DynamicGlyphs(const engine::Font& font, int size, engine::FontStyle style, float jOffsetY)
        : font_(font), size_(size), style_(style), jOffsetY_(jOffsetY) {}

    int advance(char32_t c) const {
        engine::CharacterInfo info;
        return font_.getCharacterInfo(c, info, size_, style_) ? int(std::lround(info.advance)) : 0;
    }
    int kerning(char32_t, char32_t) const { return 0; }
    bool info(char32_t c, engine::CharacterInfo& out) const {
        if (!font_.getCharacterInfo(c, out, size_, style_)) {
            out = engine::CharacterInfo{};
            return false;
        }
        out.vert.y -= jOffsetY_;
        return true;
    }
    // The character's quad, made from the engine's information; it lasts until the next find.
    const GlyphQuad* find(char32_t c) const {
        engine::CharacterInfo ci;
        if (!info(c, ci))
            return nullptr;
        quad_ = glyphQuadOf(ci, int(std::lround(ci.advance)));
        return &quad_;
    }

private:
    const engine::Font& font_;
    int size_;
    engine::FontStyle style_;
    float jOffsetY_;
    mutable GlyphQuad quad_;
};

class NoGlyphs {
public:
    int advance(char32_t) const { return 0; }
    int kerning(char32_t, char32_t) const { return 0; }
    bool info(char32_t, engine::CharacterInfo& out) const {
        out = engine::CharacterInfo{};
        return false;
    }
    const GlyphQuad* find(char32_t) const { return nullptr; }
};

template <class Fn> decltype(auto) withGlyphs(const qzFont& font, Fn&& fn) {
    if (const qzBitmapFont* b = font.bitmapFont())
        return fn(BitmapGlyphs(*b));
    if (const engine::Font* d = font.dynamicFont())
        return fn(DynamicGlyphs(*d, font.fontSize(), font.fontStyle(), font.jOffsetY()));
    return fn(NoGlyphs{});
}

// The code point at `at` (inside the text) and its length in units; text without surrogates, nearly all
// of it, is read without a call.
inline engine::utf8::Decoded readCodePoint(std::u16string_view text, std::size_t at) {
    const char16_t u = text[at];
    if (u < 0xD800 || u > 0xDFFF)
        return {u, 1, true};
    return engine::utf8::decode(text, at);
}

} // namespace qz2D::glyphs
