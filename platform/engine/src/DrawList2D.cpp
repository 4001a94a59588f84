/*
 * Turns quads and lines of text into one vertex list, one index list and a run of draw commands,
 * in pixels with y growing downwards. Text goes through walkLine, which places glyphs along a pen,
 * and every visible glyph becomes a quad, so clipping and batching happen in one place, addQuad.
 * Measuring uses the same walk as drawing, which keeps the two in step. Glyphs must already be in
 * the font's texture, as nothing here requests them.
 */
#include "platform/engine/DrawList2D.h"

#include "platform/engine/Utf8.h"

#include <algorithm>

namespace engine {

namespace {

// Control characters move nothing and have no glyph worth drawing.
bool printable(char32_t ch) {
    return ch >= 0x20;
}

// Calls fn(glyph, penX) for each glyph of a line, one per code point, the pen starting at 0; returns the
// line's width. `Line` is a 16- or 32-bit string view.
template <class Line, class Fn>
float walkLine(const Font& font, Line line, int size, float stretch, Fn&& fn) {
    float pen = 0;
    char32_t previous = 0;
    for (std::size_t at = 0; at < line.size();) {
        const utf8::Decoded d = utf8::decode(line, at);
        at += d.length;
        const char32_t ch = d.codePoint;
        // Skipped before `previous` is touched, so the glyphs on either side of a control
        // character kern as neighbours.
        if (!printable(ch))
            continue;
        if (previous)
            pen += font.kerning(previous, ch, size) * stretch;
        CharacterInfo info;
        // A glyph the font cannot supply at this size is left out and adds no advance.
        if (!font.getCharacterInfo(ch, info, size))
            continue;
        fn(info, pen);
        pen += info.advance * stretch;
        previous = ch;
    }
    return pen;
}

// Texture coordinates at a point of the quad given as fractions from its top left.
Vec2 uvAt(const DrawList2D::CornerUvs& uvs, float fx, float fy) {
    // Blends along the top and bottom edges, then between them. Corners run top left, top right,
    // bottom right, bottom left, so turned or mirrored coordinates work too.
    Vec2 top = uvs[0] + (uvs[1] - uvs[0]) * fx;
    Vec2 bottom = uvs[3] + (uvs[2] - uvs[3]) * fx;
    return top + (bottom - top) * fy;
}

} // namespace

bool intersect(const Rect& a, const Rect& b, Rect& out) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that only touch do not overlap: 0 to 10 and 10 to 20 give x0 = x1 = 10. `out` is
    // left alone then.
    if (x1 <= x0 || y1 <= y0)
        return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

void DrawList2D::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

void DrawList2D::addQuad(const Rect& pixels, const Rect& uv, Color32 color, const Texture2D* texture,
                         const Rect* clip) {
    // The top corners take yMax because v grows upwards in the texture while y grows downwards on
    // screen.
    addQuad(
        pixels,
        {Vec2{uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}, {uv.xMin(), uv.yMin()}},
        color, texture, clip);
}

void DrawList2D::addQuad(const Rect& pixels, const CornerUvs& uvs, Color32 color, const Texture2D* texture,
                         const Rect* clip) {
    Rect px = pixels;
    CornerUvs tc = uvs;
    if (clip) {
        Rect cut;
        if (!intersect(pixels, *clip, cut))
            return;
        // A successful intersect means width and height are above 0, so these divisions hold. A
        // quad from x = 10 to 30 cut at 15 gives u0 = 5 / 20 = 0.25.
        float u0 = (cut.xMin() - px.xMin()) / px.width, u1 = (cut.xMax() - px.xMin()) / px.width;
        float v0 = (cut.yMin() - px.yMin()) / px.height, v1 = (cut.yMax() - px.yMin()) / px.height;
        tc = {uvAt(uvs, u0, v0), uvAt(uvs, u1, v0), uvAt(uvs, u1, v1), uvAt(uvs, u0, v1)};
        px = cut;
    }
    bool white = texture == nullptr;
    // Only a neighbouring quad with the same texture joins the last command; looking further back
    // would change the drawing order.
    if (commands_.empty() || commands_.back().white != white || commands_.back().texture.get() != texture) {
        DrawCommand2D cmd;
        cmd.texture = texture;
        cmd.white = white;
        cmd.firstIndex = std::uint32_t(indices_.size());
        commands_.push_back(std::move(cmd));
    }
    auto base = std::uint32_t(vertices_.size());
    vertices_.push_back({{px.xMin(), px.yMin()}, tc[0], color});
    vertices_.push_back({{px.xMax(), px.yMin()}, tc[1], color});
    vertices_.push_back({{px.xMax(), px.yMax()}, tc[2], color});
    vertices_.push_back({{px.xMin(), px.yMax()}, tc[3], color});
    // Two triangles sharing the diagonal from corner 0 to corner 2. Indices count from the start
    // of the whole vertex list: a second quad gets 4, 5, 6, 6, 7, 4.
    for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u})
        indices_.push_back(base + i);
    commands_.back().indexCount += 6;
}

template <class Line>
void DrawList2D::addGlyphs(const Font& font, Line line, int size, Vec2 pen, float stretch, Color32 color,
                           const Rect* clip) {
    walkLine(font, line, size, stretch, [&](const CharacterInfo& info, float x) {
        // A glyph's height is negative, measured down from its top. Spaces have no area and draw
        // nothing, though walkLine still advances past them.
        if (info.vert.width <= 0 || info.vert.height >= 0)
            return;
        // `pen.y` is the baseline. At 100, a glyph with top 12 and height −15 covers y from 88 to
        // 103. Stretch acts on x only.
        Rect glyph{pen.x + x + info.vert.x * stretch, pen.y - info.vert.y, info.vert.width * stretch,
                   -info.vert.height};
        addQuad(glyph, info.uv, color, &font.texture(), clip);
    });
}

void DrawList2D::addTextLine(const Font& font, std::u32string_view line, int size, Vec2 pen, float stretch,
                             Color32 color, const Rect* clip) {
    addGlyphs(font, line, size, pen, stretch, color, clip);
}

void DrawList2D::addTextLine(const Font& font, std::u16string_view line, int size, Vec2 pen, float stretch,
                             Color32 color, const Rect* clip) {
    addGlyphs(font, line, size, pen, stretch, color, clip);
}

float textLineWidth(const Font& font, std::u32string_view line, int size, float stretch) {
    return walkLine(font, line, size, stretch, [](const CharacterInfo&, float) {});
}

float textLineWidth(const Font& font, std::u16string_view line, int size, float stretch) {
    return walkLine(font, line, size, stretch, [](const CharacterInfo&, float) {});
}

} // namespace engine
