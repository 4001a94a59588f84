// SpriteFontBuilder.cpp — lines, glyph quads, block placement, shear and the colour gradient.
#include "framework/text/detail/SpriteFontBuilder.h"

#include "GlyphSource.h"
#include "framework/render/Anchor.h"
#include "framework/text/qzFont.h"
#include "framework/text/qzTextUtility.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>

namespace qz2D::Detail {

namespace {

// The text of the line being laid out; one per world (World::local), grown to the longest line and then
// reused.
struct LineScratch {
    std::u16string line;
};

std::u16string& lineScratch() {
    return engine::World::currentLocal<LineScratch>().line;
}

// Where a glyph's corners are written. LocalCorners keeps the line's own frame; PlacedCorners moves them by
// the block's offset and, in world space, through the plane's part of the matrix (glyphs lie in z = 0, so
// only its x and y columns and its translation take part, summed in the order of the full product). Both
// make the same sums as a later walk over the block would, so a glyph placed as it is written lands on
// the same bits.
struct LocalCorners {
    engine::Vec3 point(float x, float y) const { return {x, y, 0}; }
};

template <bool World> struct PlacedCorners {
    float ox, oy;
    engine::Vec2 mx, my, mt;
    engine::Vec3 point(float x, float y) const {
        x += ox;
        y += oy;
        if constexpr (World)
            return {(mx.x * x + my.x * y) + mt.x, (mx.y * x + my.y * y) + mt.y, 0};
        else
            return {x, y, 0};
    }
};

// Corners 0 = bottom-left, 1 = top-left, 2 = top-right, 3 = bottom-right.
template <class Corners>
[[gnu::always_inline]] inline void writeQuad(const Corners& corners, engine::Vec3* v, float left, float right,
                                             float top, float bottom) {
    v[0] = corners.point(left, bottom);
    v[1] = corners.point(left, top);
    v[2] = corners.point(right, top);
    v[3] = corners.point(right, bottom);
}

template <class T> bool holds(const qzList<T>& list, int start, int count) {
    return start >= 0 && count >= 0 && std::int64_t(start) + count <= list.Count;
}

engine::Color32 gradientColor(engine::Color edge, engine::Color tint, float alpha) {
    if (alpha <= 0)
        return engine::Color32{0, 0, 0, 0};
    return engine::toColor32({edge.r * tint.r, edge.g * tint.g, edge.b * tint.b, edge.a * tint.a * alpha});
}

// What a line's layout reads of its sprite, read once per layout instead of once per character.
struct LineStyle {
    bool kerning;
    float letterSpacing;
    float wordSpacing;
};

LineStyle lineStyle(const qzISpriteFont& sprite) {
    return {sprite.useKerning(), float(sprite.letterSpacing()), float(sprite.wordSpacing())};
}

// BuildChar over one kind of font (GlyphSource.h) into the four slots at `v` (and at `uv` when given), its
// corners written through `corners`.
template <class Glyphs, class Corners = LocalCorners>
[[gnu::always_inline]] inline bool buildChar(const Glyphs& glyphs, char32_t ch, float x, float y,
                                             float& charWidth, float& advance, engine::Vec3* v,
                                             engine::Vec2* uv, const Corners& corners = {}) {
    engine::CharacterInfo info;
    if (!glyphs.info(ch, info)) {
        writeQuad(corners, v, 0, 0, 0, 0);
        charWidth = -1;
        advance = -1;
        return false;
    }
    const float left = info.vert.x + x;
    const float right = left + info.vert.width;
    const float top = info.vert.y + y;
    const float bottom = top + info.vert.height;
    writeQuad(corners, v, left, right, top, bottom);
    if (uv) {
        const engine::Rect& t = info.uv;
        uv[0] = {t.x, t.y};
        if (info.flipped) {
            uv[1] = {t.x + t.width, t.y};
            uv[2] = {t.x + t.width, t.y + t.height};
            uv[3] = {t.x, t.y + t.height};
        } else {
            uv[1] = {t.x, t.y + t.height};
            uv[2] = {t.x + t.width, t.y + t.height};
            uv[3] = {t.x + t.width, t.y};
        }
    }
    charWidth = info.vert.width;
    advance = info.advance;
    return true;
}

// BuildLine over one kind of font, each character read once, its corners written through `corners`.
template <class Glyphs, class Corners = LocalCorners>
float buildLine(const Glyphs& glyphs, std::u16string_view text, const LineStyle& style,
                SpriteFontBuilder::Vertices& vertices, SpriteFontBuilder::UVs* uvs, int& vbIndex, float top,
                SpriteFontBuilder::LineExtent* extent, const Corners& corners = {}) {
    if (extent)
        *extent = {};
    if (text.empty())
        return 0;
    bool inked = false;
    float pen = 0;
    float lastWidth = 0;   // of the last glyph the font had
    float lastAdvance = 0; //
    char32_t previous = 0;
    // The slots are walked with cursors of their own, kept in registers across the line.
    engine::Vec3* v = vertices.buffer.data() + vbIndex;
    engine::Vec2* uv = uvs ? uvs->buffer.data() + vbIndex : nullptr;
    const engine::Vec3* const first = v;
    auto done = [&] {
        vbIndex += int(v - first);
        return lastWidth + pen;
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const engine::utf8::Decoded d = glyphs::readCodePoint(text, i);
        const char32_t c = d.codePoint;
        i += d.length;
        if (c == U'\r' || c == U'\n') {
            writeQuad(corners, v, 0, 0, 0, 0);
            v += 4;
            return done();
        }
        if (at > 0) {
            pen += lastAdvance;
            if (style.kerning)
                pen += float(glyphs.kerning(previous, c));
            if (c == U' ')
                pen += style.wordSpacing;
        }
        previous = c;
        float charWidth = 0;
        float advance = 0;
        const bool drawn = buildChar(glyphs, c, pen, top, charWidth, advance, v, uv, corners);
        if (drawn && extent && v[3].x > v[0].x) {
            extent->left = inked ? std::min(extent->left, v[0].x) : v[0].x;
            extent->right = inked ? std::max(extent->right, v[3].x) : v[3].x;
            inked = true;
        }
        v += 4;
        if (uv)
            uv += 4;
        pen += style.letterSpacing;
        if (drawn) {
            lastWidth = charWidth;
            lastAdvance = advance;
        }
    }
    return done();
}

// The lines of BuildTextInLocalSpace, their corners written through `corners`.
template <class Corners>
int layLines(qzISpriteFont& sprite, SpriteFontBuilder::Vertices& vertices, int vbIndex,
             SpriteFontBuilder::UVs* uvs, float& maxWidth, std::vector<SpriteFontBuilder::LineExtent>* lines,
             const Corners& corners) {
    using LineExtent = SpriteFontBuilder::LineExtent;
    const qzFont& font = sprite.font();
    const std::u16string& text = sprite.text();
    const int length = int(text.size());
    const float lineHeight = float(sprite.lineHeight());
    const float a = (lineHeight - float(sprite.fontSize())) / 2;
    const TextAlignment align = sprite.textAlign();
    const LineStyle style = lineStyle(sprite);
    const float wrapWidth = sprite.width();
    const bool wrapWord = sprite.wrapWord();
    float height = a; // the block's height so far; the sprite's height at the end
    maxWidth = 0;

    std::u16string& line = lineScratch();
    int vb = vbIndex;
    glyphs::withGlyphs(font, [&](const auto& g) {
        int index = 0;
        do {
            line.clear();
            float endX = 0;
            int next = index;
            const bool broke = qzTextUtility::CalcTextLine(endX, next, line, text, index, wrapWidth, font, 0,
                                                           0, wrapWord, false, false);
            const int lineStart = vb;
            LineExtent extent;
            LineExtent* measured = lines ? &extent : nullptr;
            // A left-aligned line is placed as it is written; any other waits for its width.
            const float width = align == TextAlignment::Left
                                    ? buildLine(g, line, style, vertices, uvs, vb, -height, measured, corners)
                                    : buildLine(g, line, style, vertices, uvs, vb, -height, measured);
            if (lines)
                lines->push_back(extent);
            maxWidth = std::max(maxWidth, width);
            if (align != TextAlignment::Left) {
                const float shift = align == TextAlignment::Center ? width / 2 : width;
                for (int i = lineStart; i < vb; ++i) {
                    engine::Vec3& v = vertices.buffer[i];
                    v = corners.point(v.x - shift, v.y);
                }
            }
            height = height + lineHeight + (broke ? a : 0.0f);
            index = next;
        } while (index < length);
    });
    sprite.height(height);
    return vb - vbIndex;
}

} // namespace

void SpriteFontBuilder::GetVertexAndIndexCount(std::u16string_view text, int& vertexCount, int& indexCount) {
    const int characters = int(engine::utf8::count(text));
    vertexCount = 4 * characters;
    indexCount = 6 * characters;
}

qzUpdateFlags SpriteFontBuilder::UpdateBuffers(qzISpriteFont& sprite, engine::Space space, float alpha,
                                               Vertices& vertices, UVs& uvs, Colors* colors32,
                                               Indices* indices, int vbIndex, int ibIndex) {
    const qzUpdateFlags entry = sprite.updateFlags();
    if (has(entry, qzUpdateFlags::Vertex | qzUpdateFlags::Text)) {
        const bool writeUVs = has(entry, qzUpdateFlags::UV | qzUpdateFlags::Text);
        BuildText(sprite, space, vertices, vbIndex, writeUVs ? &uvs : nullptr);
        if (has(entry, qzUpdateFlags::Text))
            sprite.updateFlags(sprite.updateFlags() | qzUpdateFlags::Vertex | qzUpdateFlags::UV |
                               qzUpdateFlags::Color);
    }
    const qzUpdateFlags flags = sprite.updateFlags();

    if (indices && has(flags, qzUpdateFlags::Index)) {
        const int quads = std::max(sprite.indexCount(), 0) / 6;
        if (holds(*indices, ibIndex, 6 * quads)) {
            int* out = indices->buffer.data() + ibIndex;
            for (int q = 0; q < quads; ++q, out += 6) {
                const int v = vbIndex + 4 * q;
                out[0] = v;
                out[1] = v + 1;
                out[2] = v + 2;
                out[3] = v + 2;
                out[4] = v + 3;
                out[5] = v;
            }
        } else {
            engine::log::error("SpriteFontBuilder: index slots " + std::to_string(ibIndex) + " + " +
                               std::to_string(6 * quads) + " fall outside a list of " +
                               std::to_string(indices->Count));
        }
    }

    if (colors32 && has(flags, qzUpdateFlags::Color)) {
        const int quads =
            std::min(int(engine::utf8::count(sprite.text())), std::max(sprite.vertexCount(), 0) / 4);
        if (holds(*colors32, vbIndex, 4 * quads)) {
            const engine::Color tint = sprite.color();
            const engine::Color32 top = gradientColor(sprite.topColor(), tint, alpha);
            const engine::Color32 bottom = gradientColor(sprite.botColor(), tint, alpha);
            engine::Color32* out = colors32->buffer.data() + vbIndex;
            for (int q = 0; q < quads; ++q, out += 4) {
                out[0] = bottom;
                out[1] = top;
                out[2] = top;
                out[3] = bottom;
            }
        }
    }

    const qzUpdateFlags result = sprite.updateFlags();
    sprite.updateFlags(qzUpdateFlags::None);
    return result;
}

void SpriteFontBuilder::BuildText(qzISpriteFont& sprite, engine::Space space, Vertices& vertices, int vbIndex,
                                  UVs* uvs) {
    qzFont& font = sprite.font();
    font.RequestCharactersInTexture(sprite.text());
    sprite.height(0);

    const int slots = sprite.vertexCount();
    // A text fits when its units do (a code point takes one or two); only a long one is counted.
    const std::size_t units = sprite.text().size();
    const bool fits = slots >= 0 && (4 * std::int64_t(units) <= slots ||
                                     4 * std::int64_t(engine::utf8::count(sprite.text())) <= slots);
    if (!fits || !holds(vertices, vbIndex, slots) || (uvs && !holds(*uvs, vbIndex, slots))) {
        engine::log::error("SpriteFontBuilder: " + std::to_string(engine::utf8::count(sprite.text())) +
                           " characters do not fit the sprite's slots " + std::to_string(vbIndex) + " + " +
                           std::to_string(slots) + " of a list of " + std::to_string(vertices.Count));
        return;
    }

    const TextAlignment align = sprite.textAlign();
    const engine::Vec2 anchor = anchorFactors(sprite.anchor());
    const engine::Vec2 offset = sprite.offset();
    // The block: lines were moved left by their width (right) or half of it (centre), so this brings the
    // block's left edge to 0 before the anchor places it.
    auto blockOffset = [&](float blockWidth, float blockHeight) {
        float ox = 0;
        if (align == TextAlignment::Right)
            ox = blockWidth;
        else if (align == TextAlignment::Center)
            ox = blockWidth / 2;
        ox -= anchor.x * blockWidth;
        const float oy = (1.0f - anchor.y) * blockHeight;
        return engine::Vec2(ox + offset.x, oy + offset.y);
    };

    const engine::Vec2 shear = sprite.shear();
    const float shearX = shear.x != 0 ? shear.x * sprite.GetScaleY(space) : 0.0f;
    const float shearY = shear.y != 0 ? shear.y * sprite.GetScaleX(space) : 0.0f;
    const bool sheared = shearX != 0 || shearY != 0;
    const bool world = space == engine::Space::World;
    const engine::Mat4& matrix = sprite.cachedWorldMatrix();
    const engine::Vec2 mx(matrix[0]), my(matrix[1]), mt(matrix[3]);

    float maxWidth = 0;
    int written = 0;
    const bool valid = font.isValid();
    auto layOut = [&](const auto& corners) {
        if (valid)
            written = layLines(sprite, vertices, vbIndex, uvs, maxWidth, nullptr, corners);
        if (!valid || written == 0) {
            written = 0;
            if (slots > 3) {
                writeQuad(corners, vertices.buffer.data() + vbIndex, 0, 0, 0, 0);
                written = 4;
            }
        }
    };

    // Top-anchored, unsheared text whose alignment matches the anchor's column (left text anchored left,
    // say) has an offset that does not depend on the block's size: each glyph is placed as it is written.
    if (!sheared && anchor.y == 1.0f &&
        anchor.x == (align == TextAlignment::Right    ? 1.0f
                     : align == TextAlignment::Center ? 0.5f
                                                      : 0.0f)) {
        const engine::Vec2 o = blockOffset(0, 0);
        if (world)
            layOut(PlacedCorners<true>{o.x, o.y, mx, my, mt});
        else
            layOut(PlacedCorners<false>{o.x, o.y, mx, my, mt});
    } else {
        layOut(LocalCorners{});
        const engine::Vec2 o = blockOffset(maxWidth, sprite.height());
        const float ox = o.x, oy = o.y;

        // One walk over the quads, made once for each combination of shear and space so that the common
        // ones (no shear) run without the tests.
        auto place = [&](auto sheared, auto toWorld) {
            engine::Vec3* quad = vertices.buffer.data() + vbIndex;
            for (int q = 0; q < written / 4; ++q, quad += 4) {
                for (int k = 0; k < 4; ++k) {
                    quad[k].x += ox;
                    quad[k].y += oy;
                }
                if constexpr (decltype(sheared)::value) {
                    if (shearX != 0) {
                        const float h = (quad[1].y - quad[0].y) / 2;
                        quad[1].x += shearX * (oy + h);
                        quad[2].x += shearX * (oy + h);
                        quad[0].x += shearX * (oy - h);
                        quad[3].x += shearX * (oy - h);
                    }
                    if (shearY != 0) {
                        const float w = (quad[3].x - quad[0].x) / 2;
                        quad[2].y += shearY * (ox + w);
                        quad[3].y += shearY * (ox + w);
                        quad[0].y += shearY * (ox - w);
                        quad[1].y += shearY * (ox - w);
                    }
                }
                if constexpr (decltype(toWorld)::value)
                    for (int k = 0; k < 4; ++k) {
                        const float x = quad[k].x, y = quad[k].y;
                        quad[k] = {(mx.x * x + my.x * y) + mt.x, (mx.y * x + my.y * y) + mt.y, 0};
                    }
            }
        };
        if (sheared && world)
            place(std::true_type{}, std::true_type{});
        else if (sheared)
            place(std::true_type{}, std::false_type{});
        else if (world)
            place(std::false_type{}, std::true_type{});
        else
            place(std::false_type{}, std::false_type{});
    }

    // Spare slots collapse onto the first vertex, so their triangles draw nothing.
    if (slots > written) {
        engine::Vec3* first = vertices.buffer.data() + vbIndex;
        std::fill(first + written, first + slots, *first);
    }
}

int SpriteFontBuilder::BuildTextInLocalSpace(qzISpriteFont& sprite, Vertices& vertices, int vbIndex, UVs* uvs,
                                             float& maxWidth, std::vector<LineExtent>* lines) {
    return layLines(sprite, vertices, vbIndex, uvs, maxWidth, lines, LocalCorners{});
}

float SpriteFontBuilder::BuildLine(std::u16string_view text, const qzISpriteFont& sprite, Vertices& vertices,
                                   UVs* uvs, int& vbIndex, float top, LineExtent* extent) {
    const LineStyle style = lineStyle(sprite);
    return glyphs::withGlyphs(sprite.font(), [&](const auto& g) {
        return buildLine(g, text, style, vertices, uvs, vbIndex, top, extent);
    });
}

bool SpriteFontBuilder::BuildChar(const qzFont& font, char32_t ch, float x, float y, float& charWidth,
                                  float& advance, Vertices& vertices, UVs* uvs, int vbIndex) {
    return glyphs::withGlyphs(font, [&](const auto& g) {
        return buildChar(g, ch, x, y, charWidth, advance, vertices.buffer.data() + vbIndex,
                         uvs ? uvs->buffer.data() + vbIndex : nullptr);
    });
}

void SpriteFontBuilder::MeasureLines(qzISpriteFont& sprite, std::vector<LineExtent>& lines) {
    lines.clear();
    qzFont& font = sprite.font();
    if (!font.isValid())
        return;
    font.RequestCharactersInTexture(sprite.text());
    const float height = sprite.height();
    Vertices& scratch = Vertices::GetTempList();
    scratch.AddRange(4 * int(engine::utf8::count(sprite.text())));
    float maxWidth = 0;
    BuildTextInLocalSpace(sprite, scratch, 0, nullptr, maxWidth, &lines);
    scratch.Clear();
    sprite.height(height); // the block's height is the drawing layout's to write
}

std::vector<engine::Vec3> SpriteFontBuilder::GetVertices(qzISpriteFont& sprite, engine::Space space) {
    const int slots = sprite.vertexCount();
    if (slots <= 0)
        return {};
    Vertices& scratch = Vertices::GetTempList();
    scratch.AddRange(slots);
    BuildText(sprite, space, scratch, 0, nullptr);
    std::vector<engine::Vec3> out(scratch.buffer.data(), scratch.buffer.data() + scratch.Count);
    scratch.Clear();
    return out;
}

} // namespace qz2D::Detail
