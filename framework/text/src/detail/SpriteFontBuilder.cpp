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

constexpr engine::Vec3 kZero{0, 0, 0};

// The text of the line being laid out; one per world (World::local), grown to the longest line and then
// reused.
struct LineScratch {
    std::u16string line;
};

std::u16string& lineScratch() {
    return engine::World::currentLocal<LineScratch>().line;
}

void zeroQuad(SpriteFontBuilder::Vertices& vertices, int vbIndex) {
    std::fill_n(vertices.buffer.data() + vbIndex, 4, kZero);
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

// BuildChar over one kind of font (GlyphSource.h).
template <class Glyphs>
[[gnu::always_inline]] inline bool
buildChar(const Glyphs& glyphs, char32_t ch, float x, float y, float& charWidth, float& advance,
          SpriteFontBuilder::Vertices& vertices, SpriteFontBuilder::UVs* uvs, int vbIndex) {
    engine::CharacterInfo info;
    if (!glyphs.info(ch, info)) {
        zeroQuad(vertices, vbIndex);
        charWidth = -1;
        advance = -1;
        return false;
    }
    const float left = info.vert.x + x;
    const float right = left + info.vert.width;
    const float top = info.vert.y + y;
    const float bottom = top + info.vert.height;
    engine::Vec3* v = vertices.buffer.data() + vbIndex;
    v[0] = {left, bottom, 0};
    v[1] = {left, top, 0};
    v[2] = {right, top, 0};
    v[3] = {right, bottom, 0};
    if (uvs) {
        const engine::Rect& t = info.uv;
        engine::Vec2* uv = uvs->buffer.data() + vbIndex;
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

// BuildLine over one kind of font, each character read once.
template <class Glyphs>
float buildLine(const Glyphs& glyphs, std::u16string_view text, const LineStyle& style,
                SpriteFontBuilder::Vertices& vertices, SpriteFontBuilder::UVs* uvs, int& vbIndex, float top,
                SpriteFontBuilder::LineExtent* extent) {
    if (extent)
        *extent = {};
    if (text.empty())
        return 0;
    bool inked = false;
    float pen = 0;
    float lastWidth = 0;   // of the last glyph the font had
    float lastAdvance = 0; //
    char32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const engine::utf8::Decoded d = glyphs::readCodePoint(text, i);
        const char32_t c = d.codePoint;
        i += d.length;
        if (c == U'\r' || c == U'\n') {
            zeroQuad(vertices, vbIndex);
            vbIndex += 4;
            return lastWidth + pen;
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
        const bool drawn = buildChar(glyphs, c, pen, top, charWidth, advance, vertices, uvs, vbIndex);
        if (drawn && extent) {
            const engine::Vec3* q = vertices.buffer.data() + vbIndex;
            if (q[3].x > q[0].x) {
                extent->left = inked ? std::min(extent->left, q[0].x) : q[0].x;
                extent->right = inked ? std::max(extent->right, q[3].x) : q[3].x;
                inked = true;
            }
        }
        vbIndex += 4;
        pen += style.letterSpacing;
        if (drawn) {
            lastWidth = charWidth;
            lastAdvance = advance;
        }
    }
    return lastWidth + pen;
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
    const std::size_t characters = engine::utf8::count(sprite.text());
    const int needed = 4 * int(characters);
    if (slots < 0 || needed > slots || !holds(vertices, vbIndex, slots) ||
        (uvs && !holds(*uvs, vbIndex, slots))) {
        engine::log::error("SpriteFontBuilder: " + std::to_string(characters) +
                           " characters do not fit the sprite's slots " + std::to_string(vbIndex) + " + " +
                           std::to_string(slots) + " of a list of " + std::to_string(vertices.Count));
        return;
    }

    float maxWidth = 0;
    int written = 0;
    const bool valid = font.isValid();
    if (valid)
        written = BuildTextInLocalSpace(sprite, vertices, vbIndex, uvs, maxWidth);
    if (!valid || written == 0) {
        written = 0;
        if (slots > 3) {
            zeroQuad(vertices, vbIndex);
            written = 4;
        }
    }

    // The block: lines were moved left by their width (right) or half of it (centre), so this brings the
    // block's left edge to 0 before the anchor places it.
    const float blockWidth = maxWidth;
    const float blockHeight = sprite.height();
    float ox = 0;
    if (sprite.textAlign() == TextAlignment::Right)
        ox = blockWidth;
    else if (sprite.textAlign() == TextAlignment::Center)
        ox = blockWidth / 2;
    const engine::Vec2 anchor = anchorFactors(sprite.anchor());
    ox -= anchor.x * blockWidth;
    float oy = (1.0f - anchor.y) * blockHeight;
    ox += sprite.offset().x;
    oy += sprite.offset().y;

    const engine::Vec2 shear = sprite.shear();
    const float shearX = shear.x != 0 ? shear.x * sprite.GetScaleY(space) : 0.0f;
    const float shearY = shear.y != 0 ? shear.y * sprite.GetScaleX(space) : 0.0f;
    const bool world = space == engine::Space::World;
    // Glyphs lie in the plane z = 0, so only the world matrix's x and y columns and its translation take
    // part, summed in the order of the full product.
    const engine::Mat4& matrix = sprite.cachedWorldMatrix();
    const engine::Vec2 mx(matrix[0]), my(matrix[1]), mt(matrix[3]);

    // One walk over the quads, made once for each combination of shear and space so that the common ones
    // (no shear) run without the tests.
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
    const bool sheared = shearX != 0 || shearY != 0;
    if (sheared && world)
        place(std::true_type{}, std::true_type{});
    else if (sheared)
        place(std::true_type{}, std::false_type{});
    else if (world)
        place(std::false_type{}, std::true_type{});
    else
        place(std::false_type{}, std::false_type{});

    // Spare slots collapse onto the first vertex, so their triangles draw nothing.
    if (slots > written) {
        engine::Vec3* first = vertices.buffer.data() + vbIndex;
        std::fill(first + written, first + slots, *first);
    }
}

int SpriteFontBuilder::BuildTextInLocalSpace(qzISpriteFont& sprite, Vertices& vertices, int vbIndex, UVs* uvs,
                                             float& maxWidth, std::vector<LineExtent>* lines) {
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
            const float width =
                buildLine(g, line, style, vertices, uvs, vb, -height, lines ? &extent : nullptr);
            if (lines)
                lines->push_back(extent);
            maxWidth = std::max(maxWidth, width);
            if (align != TextAlignment::Left) {
                const float shift = align == TextAlignment::Center ? width / 2 : width;
                for (int i = lineStart; i < vb; ++i)
                    vertices.buffer[i].x -= shift;
            }
            height = height + lineHeight + (broke ? a : 0.0f);
            index = next;
        } while (index < length);
    });
    sprite.height(height);
    return vb - vbIndex;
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
        return buildChar(g, ch, x, y, charWidth, advance, vertices, uvs, vbIndex);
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
