// SpriteFontBuilder.cpp — lines, glyph quads, block placement, shear and the colour gradient.
#include "framework/text/detail/SpriteFontBuilder.h"

#include "GlyphSource.h"
#include "LineTaker.h"
#include "framework/render/Anchor.h"
#include "framework/text/qzFont.h"
#include "framework/text/qzTextUtility.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace qz2D::Detail {

namespace {

// Where a glyph's corners are written. LocalCorners keeps the line's own frame; PlacedCorners moves them by
// the block's offset and, in world space, through the plane's part of the matrix (glyphs lie in z = 0, so
// only its x and y columns and its translation take part, summed in the order of the full product). Both
// make the same sums as a later walk over the block would, so a glyph placed as it is written lands on
// the same bits.
struct LocalCorners {
    engine::Vec3 point(float x, float y) const { return {x, y, 0}; }
};

// How placed corners reach their space: moved by the block's offset only (the sprite's own space), then
// through a matrix that only moves, one that only scales and moves (its x column has no y part and its
// y column no x part), or any matrix.
enum class Placement { Offset, Translate, AxisAligned, Matrix };

template <Placement Kind> struct PlacedCorners {
    float ox, oy;
    engine::Vec2 mx, my, mt;
    engine::Vec3 point(float x, float y) const {
        x += ox;
        y += oy;
        // Without the cross terms the full sums add a zero product, which changes nothing.
        if constexpr (Kind == Placement::Matrix)
            return {(mx.x * x + my.x * y) + mt.x, (mx.y * x + my.y * y) + mt.y, 0};
        else if constexpr (Kind == Placement::AxisAligned)
            return {mx.x * x + mt.x, my.y * y + mt.y, 0};
        else if constexpr (Kind == Placement::Translate) // a product with 1 changes nothing either
            return {x + mt.x, y + mt.y, 0};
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

// A glyph's quad with the pen at `pen` on the line whose top is `top`, and its texture coordinates when
// `uv` is given; a missing glyph (none) gets a zero quad.
template <class Corners>
[[gnu::always_inline]] inline void writeGlyph(const Corners& corners, const GlyphQuad* g, float pen,
                                              float top, engine::Vec3* v, engine::Vec2* uv) {
    if (!g) {
        writeQuad(corners, v, 0, 0, 0, 0);
        return;
    }
    const float left = g->x + pen;
    const float right = left + g->width;
    const float glyphTop = g->y + top;
    const float bottom = glyphTop + g->height;
    writeQuad(corners, v, left, right, glyphTop, bottom);
    if (uv)
        std::memcpy(static_cast<void*>(uv), g->uv, sizeof(g->uv));
}

// Calls fn with std::true_type when `yes`, else with std::false_type, so that a choice made once per
// layout is a constant inside it.
template <class Fn> decltype(auto) withChoice(bool yes, Fn&& fn) {
    if (yes)
        return fn(std::true_type{});
    return fn(std::false_type{});
}

// The layout's sink (LineTaker.h): each character taken is written at once as BuildLine writes it, the
// pen moving by the last drawn glyph's advance, the kerning when asked for, the word spacing before a
// space and the letter spacing after every character. A word taken back returns the pen and the slots to
// where the word started.
template <class Corners, bool Textured, bool Measured> class QuadSink {
public:
    QuadSink(const Corners& corners, const LineStyle& style, engine::Vec3* v, engine::Vec2* uv)
        : corners_(corners), style_(style), state_(v, uv) {}

    // A new line whose top is at `top`.
    void startLine(float top, SpriteFontBuilder::LineExtent* extent) {
        top_ = top;
        extent_ = extent;
        state_ = State(state_.v, state_.uv);
    }
    // The line's width: the last drawn glyph's width plus the pen position.
    float width() const { return state_.lastWidth + state_.pen; }
    engine::Vec3* cursor() const { return state_.v; }
    void finishLine() const {
        if (Measured && extent_)
            *extent_ = state_.inked ? state_.extent : SpriteFontBuilder::LineExtent{};
    }

    // Both read what they need into locals before they write, so that the stores into the slots, which
    // the compiler cannot tell apart from the sink's floats, make it reload nothing.
    [[gnu::always_inline]] void put(char32_t c, const GlyphQuad* g, int kerning) {
        State s = state_;
        if (c == U'\r' || c == U'\n') { // ends the line; its slots hold a zero quad
            writeQuad(corners_, s.v, 0, 0, 0, 0);
            step(s);
            state_ = s;
            return;
        }
        if (s.started) {
            s.pen += s.lastAdvance;
            if (style_.kerning)
                s.pen += float(kerning);
            if (c == U' ')
                s.pen += style_.wordSpacing;
        }
        s.started = true;
        draw(s, g);
    }
    // A character of a word after its first: never a space or a line break, never first on its line.
    [[gnu::always_inline]] void putInWord(const GlyphQuad* g, int kerning) {
        State s = state_;
        s.pen += s.lastAdvance;
        if (style_.kerning)
            s.pen += float(kerning);
        draw(s, g);
    }
    void mark() { saved_ = state_; }
    void rewind() { state_ = saved_; }
    void substitute(int, int, char32_t) {}
    void skip(int, int) {}

private:
    struct State {
        explicit State(engine::Vec3* vertex = nullptr, engine::Vec2* texture = nullptr)
            : v(vertex), uv(texture) {}
        engine::Vec3* v;
        engine::Vec2* uv;
        float pen = 0;
        float lastWidth = 0;   // of the last glyph the font had
        float lastAdvance = 0; //
        bool started = false;  // a character has been put on the line
        bool inked = false;    // the extent holds a drawn glyph
        SpriteFontBuilder::LineExtent extent;
    };
    static void step(State& s) {
        s.v += 4;
        if constexpr (Textured)
            s.uv += 4;
    }
    [[gnu::always_inline]] void draw(State& s, const GlyphQuad* g) {
        const Corners corners = corners_;
        const LineStyle style = style_;
        writeGlyph(corners, g, s.pen, top_, s.v, Textured ? s.uv : nullptr);
        if (g) {
            if (Measured && s.v[3].x > s.v[0].x) {
                s.extent.left = s.inked ? std::min(s.extent.left, s.v[0].x) : s.v[0].x;
                s.extent.right = s.inked ? std::max(s.extent.right, s.v[3].x) : s.v[3].x;
                s.inked = true;
            }
            s.lastWidth = g->width;
            s.lastAdvance = g->advance;
        }
        step(s);
        s.pen += style.letterSpacing;
        state_ = s;
    }

    const Corners corners_; // copies: the compiler then knows the slots never alias them
    const LineStyle style_;
    float top_ = 0;
    SpriteFontBuilder::LineExtent* extent_ = nullptr;
    State state_;
    State saved_;
};

// The lines of BuildTextInLocalSpace, taken and written in one walk over the text, their corners written
// through `corners`.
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

    engine::Vec3* const first = vertices.buffer.data() + vbIndex;
    engine::Vec3* end = first;
    // A left-aligned line is placed as it is written; any other waits for its width.
    auto layOut = [&](const auto& g, const auto& lineCorners, auto textured, auto measured) {
        QuadSink<std::decay_t<decltype(lineCorners)>, textured, measured> sink(
            lineCorners, style, first, uvs ? uvs->buffer.data() + vbIndex : nullptr);
        int index = 0;
        do {
            LineExtent extent;
            sink.startLine(-height, lines ? &extent : nullptr);
            engine::Vec3* const lineStart = sink.cursor();
            const lines::LineEnd taken =
                lines::takeLine(g, sink, text, index, wrapWidth, wrapWord, false, false);
            sink.finishLine();
            if (lines)
                lines->push_back(extent);
            const float width = sink.width();
            maxWidth = std::max(maxWidth, width);
            if (align != TextAlignment::Left) {
                const float shift = align == TextAlignment::Center ? width / 2 : width;
                for (engine::Vec3* v = lineStart; v < sink.cursor(); ++v)
                    *v = corners.point(v->x - shift, v->y);
            }
            height = height + lineHeight + (taken.broke ? a : 0.0f);
            index = taken.next;
        } while (index < length);
        end = sink.cursor();
    };
    // Only lines in their own frame are measured (MeasureLines).
    constexpr bool canMeasure = std::is_same_v<Corners, LocalCorners>;
    glyphs::withGlyphs(font, [&](const auto& g) {
        withChoice(uvs != nullptr, [&](auto textured) {
            withChoice(canMeasure && lines, [&](auto measured) {
                if constexpr (canMeasure || !measured) {
                    if (align == TextAlignment::Left)
                        layOut(g, corners, textured, measured);
                    else
                        layOut(g, LocalCorners{}, textured, measured);
                }
            });
        });
    });
    sprite.height(height);
    return int(end - first);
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
            // Two quads' twelve indices are three runs of four, each eight on from the last pair's.
            using Ints = int __attribute__((vector_size(16)));
            const int v = vbIndex;
            Ints runs[3] = {{v, v + 1, v + 2, v + 2}, {v + 3, v, v + 4, v + 5}, {v + 6, v + 6, v + 7, v + 4}};
            int q = 0;
            for (; q + 2 <= quads; q += 2, out += 12) {
                std::memcpy(out, runs, sizeof(runs));
                for (Ints& r : runs)
                    r += 8;
            }
            if (q < quads)
                std::memcpy(out, runs, 6 * sizeof(int));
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
            const engine::Color32 quad[4] = {bottom, top, top, bottom};
            engine::Color32* out = colors32->buffer.data() + vbIndex;
            for (int q = 0; q < quads; ++q, out += 4)
                std::memcpy(static_cast<void*>(out), quad, sizeof(quad));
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
        if (!world)
            layOut(PlacedCorners<Placement::Offset>{o.x, o.y, mx, my, mt});
        else if (mx == engine::Vec2{1, 0} && my == engine::Vec2{0, 1})
            layOut(PlacedCorners<Placement::Translate>{o.x, o.y, mx, my, mt});
        else if (mx.y == 0 && my.x == 0)
            layOut(PlacedCorners<Placement::AxisAligned>{o.x, o.y, mx, my, mt});
        else
            layOut(PlacedCorners<Placement::Matrix>{o.x, o.y, mx, my, mt});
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
        return withChoice(uvs != nullptr, [&](auto textured) {
            const LocalCorners corners;
            QuadSink<LocalCorners, textured, true> sink(corners, style, vertices.buffer.data() + vbIndex,
                                                        uvs ? uvs->buffer.data() + vbIndex : nullptr);
            sink.startLine(top, extent);
            const engine::Vec3* const first = sink.cursor();
            char32_t previous = 0;
            for (std::size_t i = 0; i < text.size();) {
                const engine::utf8::Decoded d = glyphs::readCodePoint(text, i);
                const char32_t c = d.codePoint;
                const int kerning = i > 0 && style.kerning ? g.kerning(previous, c) : 0;
                i += d.length;
                sink.put(c, g.find(c), kerning);
                if (lines::isLineBreak(c))
                    break;
                previous = c;
            }
            sink.finishLine();
            vbIndex += int(sink.cursor() - first);
            return sink.width();
        });
    });
}

bool SpriteFontBuilder::BuildChar(const qzFont& font, char32_t ch, float x, float y, float& charWidth,
                                  float& advance, Vertices& vertices, UVs* uvs, int vbIndex) {
    return glyphs::withGlyphs(font, [&](const auto& g) {
        const GlyphQuad* q = g.find(ch);
        writeGlyph(LocalCorners{}, q, x, y, vertices.buffer.data() + vbIndex,
                   uvs ? uvs->buffer.data() + vbIndex : nullptr);
        charWidth = q ? q->width : -1;
        advance = q ? q->advance : -1;
        return q != nullptr;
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
