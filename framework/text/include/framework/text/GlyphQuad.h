// GlyphQuad.h — one glyph as the text layout writes it: its box from the pen and the line's top, the
// texture coordinates of its four corners, and its advances, all ready in floats so that writing a glyph
// is a few loads and stores.
//
// A baked font keeps one per glyph (qzBitmapFont::glyphQuads), made from its character table and its
// texture's texel size; a dynamic font's are made per character from the engine's information. Made by
// glyphQuadOf from the engine's character layout, so both kinds of font give the numbers the character
// questions give.
#pragma once

#include "platform/engine/Font.h"
#include "platform/engine/Types.h"

namespace qz2D {

// Aligned to 16 bytes, which pads it to 64: a table entry is found with a shift and fits one cache line.
struct alignas(16) GlyphQuad {
    // The glyph box: x from the pen, y the glyph's top from the line's top (up positive), width, and a
    // negative height (the box extends down).
    float x = 0, y = 0, width = 0, height = 0;
    // Texture coordinates of corners 0 = bottom-left, 1 = top-left, 2 = top-right, 3 = bottom-right.
    engine::Vec2 uv[4];
    float advance = 0; // the pen's advance
    float measure = 0; // the advance in whole pixels, as line breaking measures it
};

// The quad of a character whose information is `info`; `measure` is its whole-pixel advance.
inline GlyphQuad glyphQuadOf(const engine::CharacterInfo& info, int measure) {
    GlyphQuad q;
    q.x = info.vert.x;
    q.y = info.vert.y;
    q.width = info.vert.width;
    q.height = info.vert.height;
    const engine::Rect& t = info.uv;
    // A turned glyph's texture runs along the other axis from corner 0.
    q.uv[0] = {t.x, t.y};
    if (info.flipped) {
        q.uv[1] = {t.x + t.width, t.y};
        q.uv[2] = {t.x + t.width, t.y + t.height};
        q.uv[3] = {t.x, t.y + t.height};
    } else {
        q.uv[1] = {t.x, t.y + t.height};
        q.uv[2] = {t.x + t.width, t.y + t.height};
        q.uv[3] = {t.x + t.width, t.y};
    }
    q.advance = info.advance;
    q.measure = float(measure);
    return q;
}

} // namespace qz2D
