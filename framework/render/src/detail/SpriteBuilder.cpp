// SpriteBuilder.cpp — positions, texture coordinates and indices of the four sprite types.
#include "framework/render/detail/SpriteBuilder.h"

#include "framework/render/DiceEnumerator.h"
#include "framework/render/detail/qzSpriteUtility.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qz2D::Detail {
namespace {

// One tile's picture size, its span with the spacing, and what is left over at the far end, per axis.
struct TileSpans {
    float w, h;         // the picture of one tile
    float spanX, spanY; // picture plus spacing
    float rx, ry;       // the sprite's size beyond its whole spans
};

TileSpans tileSpans(const qzISprite& sprite, const qzTextureInfo& textureInfo, engine::Vec2 tiledSpacing) {
    const float w = float(textureInfo.width);
    const float h = float(textureInfo.height);
    const float spanX = tiledSpacing.x + w;
    const float spanY = tiledSpacing.y + h;
    // With no room per tile on an axis there is one tile across it, covering the whole sprite.
    const float rx = spanX != 0.0f ? std::fmod(sprite.width(), spanX) : 0.0f;
    const float ry = spanY != 0.0f ? std::fmod(sprite.height(), spanY) : 0.0f;
    return {w, h, spanX, spanY, rx, ry};
}

using engine::Vec2;
using engine::Vec3;

// The region sizes the simple quad is made from. Tiled sprites build their large quad from a copy with the
// sprite's size, so the shared region is never written.
struct QuadSource {
    float w, h;   // picture size, texels
    float W, H;   // untrimmed image size, texels
    float tx, ty; // trimmed picture's place in the untrimmed image
    float cx, cy; // Hotspot pivot: from the left edge, downward from the top edge
};

QuadSource sourceOf(const qzTextureInfo& ti) {
    return {float(ti.width),  float(ti.height), float(ti.rawWidth), float(ti.rawHeight),
            float(ti.trim_x), float(ti.trim_y), ti.center.x,        ti.center.y};
}

bool hasBit(const qzISprite& sprite, qzUpdateFlags bit) {
    return has(sprite.updateFlags(), bit);
}

[[gnu::cold]] void logMisfit(long long count, int start, int size, const qzISprite& sprite) {
    engine::log::error("SpriteBuilder: " + std::to_string(count) + " slots from " + std::to_string(start) +
                           " do not fit a buffer of " + std::to_string(size),
                       &sprite.object());
}

// Whether `count` slots from `start` lie inside the list; logs when they do not.
template <class T>
inline bool holds(const qzList<T>& list, int start, long long count, const qzISprite& sprite) {
    if (start >= 0 && count >= 0 && start + count <= list.Count && list.Count <= list.Capacity()) [[likely]]
        return true;
    logMisfit(count, start, list.Count, sprite);
    return false;
}

// Quotient that is 0 instead of a NaN or infinity for a zero divisor.
float fraction(float part, float whole) {
    return whole != 0.0f ? part / whole : 0.0f;
}

// A float size in whole units, kept inside int.
int wholeUnits(float v) {
    if (!(v > 1.0f)) // also NaN
        return 1;
    return v >= 2147483520.0f ? 2147483520 : int(v);
}

// The simple quad's corners (bottom-left, top-left, top-right, bottom-right).
void simpleCorners(const qzISprite& sprite, const QuadSource& q, bool useTextureOffset, engine::Space space,
                   Vec3* out) {
    const qzISpriteBase::QuadShape shape = sprite.quadShape();
    float left, bottom;
    const Anchor anchor = shape.anchor;
    if (anchor == Anchor::Hotspot) {
        left = useTextureOffset ? q.tx - q.cx : -q.cx;
        bottom = useTextureOffset ? q.ty - q.H + q.cy : q.cy - q.h;
    } else {
        const Vec2 f = anchorFactors(anchor);
        left = useTextureOffset ? q.tx - f.x * q.W : -f.x * q.w;
        bottom = useTextureOffset ? q.ty - f.y * q.H : -f.y * q.h;
    }
    // The quad's edges, scaled to a custom size and moved by the offset.
    float x0 = left, x1 = left + q.w, y0 = bottom, y1 = bottom + q.h;
    if (shape.customSize) {
        const float sx = shape.width / q.w;
        const float sy = shape.height / q.h;
        x0 *= sx;
        x1 *= sx;
        y0 *= sy;
        y1 *= sy;
    }
    const Vec2 offset = shape.offset;
    x0 += offset.x;
    x1 += offset.x;
    y0 += offset.y;
    y1 += offset.y;
    float x[4] = {x0, x0, x1, x1};
    float y[4] = {y0, y1, y1, y0};
    // Shear works from the unscaled edges, so a sheared sprite leans the same whatever its custom size.
    const Vec2 shear = shape.shear;
    if (shear.x != 0.0f) {
        const float s = shear.x * sprite.GetScaleY(space);
        x[0] += bottom * s;
        x[3] += bottom * s;
        x[1] += (bottom + q.h) * s;
        x[2] += (bottom + q.h) * s;
    }
    if (shear.y != 0.0f) {
        const float s = shear.y * sprite.GetScaleX(space);
        y[0] += left * s;
        y[1] += left * s;
        y[2] += (left + q.w) * s;
        y[3] += (left + q.w) * s;
    }
    if (space != engine::Space::World) {
        for (int i = 0; i < 4; ++i)
            out[i] = {x[i], y[i], 0.0f};
        return;
    }
    // The corners lie in the plane z = 0 and land there, so only the matrix's x and y rows and its x, y
    // and translation columns count (summed as the full product sums them).
    const engine::Mat4& m = *shape.worldMatrix;
    for (int i = 0; i < 4; ++i)
        out[i] = {(m[0].x * x[i] + m[1].x * y[i]) + m[3].x, (m[0].y * x[i] + m[1].y * y[i]) + m[3].y, 0.0f};
}

Vec2 texelSizeOf(const qzTextureInfo& ti) {
    if (const engine::Texture2D* texture = ti.texture.get())
        return texture->texelSize();
    return {1.0f / float(ti.rawWidth), 1.0f / float(ti.rawHeight)};
}

// The coordinates of one stored block (x, y, stored width and height) in corner order.
void writeQuadUVs(Vec2* out, Vec2 texel, int x, int y, int rotatedWidth, int rotatedHeight, bool rotated) {
    const float uL = texel.x * float(x);
    const float vB = texel.y * float(y);
    const float uR = texel.x * float(x + rotatedWidth);
    const float vT = texel.y * float(y + rotatedHeight);
    if (rotated) {
        out[0] = {uR, vB};
        out[1] = {uL, vB};
        out[2] = {uL, vT};
        out[3] = {uR, vT};
    } else {
        out[0] = {uL, vB};
        out[1] = {uL, vT};
        out[2] = {uR, vT};
        out[3] = {uR, vB};
    }
}

void writeQuadIndices(int* out, int v) {
    out[0] = v;
    out[1] = v + 1;
    out[2] = v + 2;
    out[3] = v + 2;
    out[4] = v + 3;
    out[5] = v;
}

// How far apart cells of a grid lie along one edge, when the last cell covers only `remainder` of a unit.
Vec3 gridStep(Vec3 edge, float remainder, float unit, int count) {
    const float cells = remainder > 0.0f ? remainder / unit + float(count - 1) : float(count);
    return edge / cells;
}

constexpr int kSlicedCells[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
constexpr int kSlicedCentreCell = 5;

int slicedIndexCount(const qzISprite& sprite) {
    return sprite.borderOnly() ? 48 : 54;
}

// The cells of a diced sprite that get a quad, in build order: row by row from the bottom, left to right,
// at most `maxCells`. `fn(column, row, dice, ordinal)` runs for each; answers how many ran.
template <class Fn> int forEachDicedCell(const qzTextureInfo& ti, int maxCells, Fn&& fn) {
    int cols = 1, rows = 1;
    qzSpriteUtility::GetDicingCount(&ti, cols, rows);
    DiceEnumerator cells = ti.dices();
    int written = 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (!cells.MoveNext())
                return written;
            const Dice dice = cells.Current();
            if (dice.sizeType == DiceType::Empty)
                continue;
            if (written == maxCells)
                return written;
            fn(col, row, dice, written);
            ++written;
        }
    }
    return written;
}

// The diced sprite's own slots, bounded by the list: cells beyond them are not built.
int dicedSlots(const qzISprite& sprite) {
    return std::max(sprite.vertexCount(), 0) / 4 * 4;
}

} // namespace

// ---- simple

void SpriteBuilder::SimpleUpdateVertexBuffer(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                             bool useTextureOffset, engine::Space space, Vertices& vertices,
                                             int startIndex) {
    if (!holds(vertices, startIndex, 4, sprite))
        return;
    simpleCorners(sprite, sourceOf(textureInfo), useTextureOffset, space,
                  vertices.buffer.data() + startIndex);
}

void SpriteBuilder::SimpleUpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                        bool useTextureOffset, engine::Space space, Vertices& vertices,
                                        UVs& uvs, Indices* indices, int vbIndex, int ibIndex) {
    const qzUpdateFlags bits = sprite.updateFlags();
    if (has(bits, qzUpdateFlags::Vertex))
        SimpleUpdateVertexBuffer(sprite, textureInfo, useTextureOffset, space, vertices, vbIndex);
    if (indices && has(bits, qzUpdateFlags::Index) && holds(*indices, ibIndex, 6, sprite))
        writeQuadIndices(indices->buffer.data() + ibIndex, vbIndex);
    if (has(bits, qzUpdateFlags::UV) && holds(uvs, vbIndex, 4, sprite))
        writeQuadUVs(uvs.buffer.data() + vbIndex, texelSizeOf(textureInfo), textureInfo.x, textureInfo.y,
                     textureInfo.rotatedWidth(), textureInfo.rotatedHeight(), textureInfo.rotated);
}

// ---- sliced

void SpriteBuilder::SimpleVertexBufferToSliced(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                               Vertices& vertices, int startIndex) {
    if (!holds(vertices, startIndex, 16, sprite))
        return;
    Vec3* g = vertices.buffer.data() + startIndex;
    const bool custom = sprite.customBorderSize();
    const float left = custom ? sprite.leftBorderSize() : float(textureInfo.borderLeft);
    const float right = custom ? sprite.rightBorderSize() : float(textureInfo.borderRight);
    const float top = custom ? sprite.topBorderSize() : float(textureInfo.borderTop);
    const float bottom = custom ? sprite.bottomBorderSize() : float(textureInfo.borderBottom);
    const float sw = sprite.width();
    const float sh = sprite.height();

    // The simple corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    const Vec3 c0 = g[0], c1 = g[1], c2 = g[2], c3 = g[3];
    g[0] = c0;
    g[3] = c3;
    g[12] = c1;
    g[15] = c2;
    // A sprite of size 0 has no room between its edges: its borders collapse onto the edge they start at.
    const float fb = fraction(bottom, sh);
    const float ft = fraction(sh - top, sh);
    g[4] = g[0] + (g[12] - g[0]) * fb;
    g[7] = g[3] + (g[15] - g[3]) * fb;
    g[8] = g[0] + (g[12] - g[0]) * ft;
    g[11] = g[3] + (g[15] - g[3]) * ft;
    const float fl = fraction(left, sw);
    const float fr = fraction(sw - right, sw);
    for (int k = 0; k < 16; k += 4) {
        const Vec3 across = g[k + 3] - g[k];
        g[k + 1] = g[k] + across * fl;
        g[k + 2] = g[k] + across * fr;
    }
}

void SpriteBuilder::SlicedUpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                        bool useTextureOffset, engine::Space space, Vertices& vertices,
                                        UVs& uvs, Indices* indices, int vbIndex, int ibIndex) {
    SimpleUpdateBuffers(sprite, textureInfo, useTextureOffset, space, vertices, uvs, indices, vbIndex,
                        ibIndex);

    if (hasBit(sprite, qzUpdateFlags::Vertex))
        SimpleVertexBufferToSliced(sprite, textureInfo, vertices, vbIndex);

    if (indices && hasBit(sprite, qzUpdateFlags::Index) &&
        holds(*indices, ibIndex, slicedIndexCount(sprite), sprite)) {
        int* out = indices->buffer.data() + ibIndex;
        for (int k : kSlicedCells) {
            if (k == kSlicedCentreCell && sprite.borderOnly())
                continue;
            const int v = vbIndex + k;
            out[0] = v;
            out[1] = v + 4;
            out[2] = v + 5;
            out[3] = v + 5;
            out[4] = v + 1;
            out[5] = v;
            out += 6;
        }
    }

    if (hasBit(sprite, qzUpdateFlags::UV) && holds(uvs, vbIndex, 16, sprite)) {
        Vec2* uv = uvs.buffer.data() + vbIndex;
        const Vec2 p0 = uv[0], p2 = uv[2];
        const float w = float(textureInfo.width);
        const float h = float(textureInfo.height);
        // The coordinates always follow the region's own borders; custom sizes only stretch the grid.
        const float fl = fraction(float(textureInfo.borderLeft), w);
        const float fb = fraction(float(textureInfo.borderBottom), h);
        const float fr = fraction(w - float(textureInfo.borderRight), w);
        const float ft = fraction(h - float(textureInfo.borderTop), h);
        const float du = p2.x - p0.x;
        const float dv = p2.y - p0.y;
        if (!textureInfo.rotated) {
            const float u[4] = {p0.x, p0.x + fl * du, p0.x + fr * du, p2.x};
            const float v[4] = {p0.y, p0.y + fb * dv, p0.y + ft * dv, p2.y};
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    uv[r * 4 + c] = {u[c], v[r]};
        } else {
            // Stored turned: the picture's rows run along the texture's x, its columns along y.
            const float u[4] = {p0.x, p0.x + fb * du, p0.x + ft * du, p2.x};
            const float v[4] = {p0.y, p0.y + fl * dv, p0.y + fr * dv, p2.y};
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    uv[r * 4 + c] = {u[r], v[c]};
        }
    }
}

// ---- tiled

void SpriteBuilder::TiledUpdateVertexBuffer(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                            bool useTextureOffset, engine::Vec2 tiledSpacing,
                                            engine::Space space, Vertices& vertices, int startIndex) {
    int cols = 1, rows = 1;
    qzSpriteUtility::GetTilingCount(sprite, cols, rows);
    if (!holds(vertices, startIndex, 4LL * cols * rows, sprite))
        return;
    Vec3* out = vertices.buffer.data() + startIndex;

    // The large quad over the sprite's whole size: the region as if its picture were that size.
    QuadSource big = sourceOf(textureInfo);
    const int bigW = wholeUnits(std::fabs(sprite.width()));
    const int bigH = wholeUnits(std::fabs(sprite.height()));
    big.W = float(std::max(1LL * textureInfo.rawWidth + bigW - textureInfo.width, 1LL));
    big.H = float(std::max(1LL * textureInfo.rawHeight + bigH - textureInfo.height, 1LL));
    big.w = float(bigW);
    big.h = float(bigH);
    simpleCorners(sprite, big, useTextureOffset, space, out);
    const Vec3 bl = out[0], tl = out[1], tr = out[2];

    const auto [w, h, spanX, spanY, rx, ry] = tileSpans(sprite, textureInfo, tiledSpacing);
    const Vec3 colStep = gridStep(tr - tl, rx, spanX, cols);
    const Vec3 rowStep = gridStep(tl - bl, ry, spanY, rows);
    const Vec3 tileRight = spanX != 0.0f ? colStep * (w / spanX) : colStep;
    const Vec3 tileUp = spanY != 0.0f ? rowStep * (h / spanY) : rowStep;
    const float fx = fraction(rx, w);
    const float fy = fraction(ry, h);
    const bool cutLastColumn = fx > 0.0f && fx < 1.0f;
    const bool cutLastRow = fy > 0.0f && fy < 1.0f;

    Vec3 rowBL = bl;
    for (int row = 0; row < rows; ++row) {
        Vec3 cellBL = rowBL;
        Vec3 cellTL = (row == rows - 1 && cutLastRow) ? tl : rowBL + tileUp;
        for (int col = 0; col < cols; ++col) {
            out[0] = cellBL;
            out[1] = cellTL;
            out[2] = cellTL + tileRight;
            out[3] = cellBL + tileRight;
            out += 4;
            cellBL += colStep;
            cellTL += colStep;
        }
        if (cutLastColumn) {
            const Vec3 back = tileRight * (1.0f - fx);
            out[-2] -= back;
            out[-1] -= back;
        }
        rowBL += rowStep;
    }
}

void SpriteBuilder::TiledUpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                       bool useTextureOffset, engine::Vec2 tiledSpacing, engine::Space space,
                                       Vertices& vertices, UVs& uvs, Indices* indices, int vbIndex,
                                       int ibIndex) {
    if (vertices.Count == 0)
        return;
    SimpleUpdateBuffers(sprite, textureInfo, useTextureOffset, space, vertices, uvs, indices, vbIndex,
                        ibIndex);

    if (hasBit(sprite, qzUpdateFlags::Vertex))
        TiledUpdateVertexBuffer(sprite, textureInfo, useTextureOffset, tiledSpacing, space, vertices,
                                vbIndex);

    int cols = 1, rows = 1;
    qzSpriteUtility::GetTilingCount(sprite, cols, rows);
    const long long tiles = 1LL * cols * rows;

    if (indices && hasBit(sprite, qzUpdateFlags::Index) && holds(*indices, ibIndex, 6 * tiles, sprite)) {
        for (long long t = 0; t < tiles; ++t)
            writeQuadIndices(indices->buffer.data() + ibIndex + 6 * t, vbIndex + int(4 * t));
    }

    if (hasBit(sprite, qzUpdateFlags::UV) && holds(uvs, vbIndex, 4 * tiles, sprite)) {
        Vec2* uv = uvs.buffer.data() + vbIndex;
        const Vec2 p0 = uv[0], p2 = uv[2], p3 = uv[3];
        const auto [w, h, spanX, spanY, rx, ry] = tileSpans(sprite, textureInfo, tiledSpacing);
        const bool turned = textureInfo.rotated;
        float uEnd = p2.x;
        float vEnd = p2.y;
        // The last row and column show only the part of the picture that fits.
        if (ry > 0.0f && ry < h) {
            if (turned)
                uEnd = p0.x + (p2.x - p0.x) * (ry / h);
            else
                vEnd = p0.y + (p2.y - p0.y) * (ry / h);
        }
        if (rx > 0.0f && rx < w) {
            if (turned)
                vEnd = p0.y + (p2.y - p0.y) * (rx / w);
            else
                uEnd = p0.x + (p2.x - p0.x) * (rx / w);
        }
        Vec2* out = uv;
        for (int row = 0; row < rows; ++row) {
            const bool lastRow = row == rows - 1;
            for (int col = 0; col < cols; ++col) {
                if (!turned) {
                    const float top = lastRow ? vEnd : p2.y;
                    out[0] = p0;
                    out[1] = {p0.x, top};
                    out[2] = {p2.x, top};
                    out[3] = p3;
                } else {
                    const float top = lastRow ? uEnd : p2.x;
                    out[0] = p0;
                    out[1] = {top, p0.y};
                    out[2] = {top, p2.y};
                    out[3] = p3;
                }
                out += 4;
            }
            if (!turned) {
                out[-2].x = uEnd;
                out[-1].x = uEnd;
            } else {
                out[-2].y = vEnd;
                out[-1].y = vEnd;
            }
        }
    }
}

// ---- diced

void SpriteBuilder::SimpleVertexBufferToDiced(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                              Vertices& vertices, int startIndex) {
    const int slots = dicedSlots(sprite);
    if (!holds(vertices, startIndex, std::max(slots, 4), sprite))
        return;
    Vec3* out = vertices.buffer.data() + startIndex;
    const Vec3 bl = out[0], tl = out[1], tr = out[2];

    int cols = 1, rows = 1;
    qzSpriteUtility::GetDicingCount(&textureInfo, cols, rows);
    const int unitW = textureInfo.diceUnitWidth();
    const int unitH = textureInfo.diceUnitHeight();
    const int rx = unitW > 0 ? textureInfo.width % unitW : 0;
    const int ry = unitH > 0 ? textureInfo.height % unitH : 0;
    const Vec3 colStep = gridStep(tr - tl, float(rx), float(unitW), cols);
    const Vec3 rowStep = gridStep(tl - bl, float(ry), float(unitH), rows);
    // Per texel along each axis; an axis without a positive unit is one cell as wide as the picture.
    const Vec3 perTexelX = colStep / float(unitW > 0 ? unitW : std::max(textureInfo.width, 1));
    const Vec3 perTexelY = rowStep / float(unitH > 0 ? unitH : std::max(textureInfo.height, 1));

    const int written = forEachDicedCell(textureInfo, slots / 4, [&](int col, int row, const Dice& d, int n) {
        const Vec3 c = bl + float(col) * colStep + float(row) * rowStep;
        Vec3* q = out + 4 * n;
        if (d.sizeType == DiceType::Max) {
            q[0] = c;
            q[1] = c + rowStep;
            q[2] = c + rowStep + colStep;
            q[3] = c + colStep;
        } else {
            const Vec3 x0 = perTexelX * float(d.offset_x);
            const Vec3 x1 = perTexelX * float(d.offset_x + d.width);
            const Vec3 y0 = perTexelY * float(d.offset_y);
            const Vec3 y1 = perTexelY * float(d.offset_y + d.height);
            q[0] = c + x0 + y0;
            q[1] = c + x0 + y1;
            q[2] = c + x1 + y1;
            q[3] = c + x1 + y0;
        }
    });
    // Reserved slots without a cell (a wholly transparent region keeps one quad) draw nothing.
    for (int i = 4 * written; i < std::max(slots, 4); ++i)
        out[i] = bl;
}

void SpriteBuilder::DicedUpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                       bool useTextureOffset, engine::Space space, Vertices& vertices,
                                       UVs& uvs, Indices* indices, int vbIndex, int ibIndex) {
    if (!textureInfo.isDiced()) {
        SimpleUpdateBuffers(sprite, textureInfo, useTextureOffset, space, vertices, uvs, indices, vbIndex,
                            ibIndex);
        return;
    }
    const int slots = dicedSlots(sprite);

    if (hasBit(sprite, qzUpdateFlags::Vertex)) {
        SimpleUpdateVertexBuffer(sprite, textureInfo, useTextureOffset, space, vertices, vbIndex);
        SimpleVertexBufferToDiced(sprite, textureInfo, vertices, vbIndex);
    }

    const int quads = slots / 4;
    if (indices && hasBit(sprite, qzUpdateFlags::Index) && holds(*indices, ibIndex, 6LL * quads, sprite)) {
        for (int q = 0; q < quads; ++q)
            writeQuadIndices(indices->buffer.data() + ibIndex + 6 * q, vbIndex + 4 * q);
    }

    if (hasBit(sprite, qzUpdateFlags::UV) && holds(uvs, vbIndex, slots, sprite)) {
        Vec2* uv = uvs.buffer.data() + vbIndex;
        const Vec2 texel = texelSizeOf(textureInfo);
        forEachDicedCell(textureInfo, quads, [&](int, int, const Dice& d, int n) {
            writeQuadUVs(uv + 4 * n, texel, d.x, d.y, d.rotatedWidth(), d.rotatedHeight(), d.rotated);
        });
    }
}

// ---- by sprite type

void SpriteBuilder::UpdateBuffers(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                  engine::Space space, Vertices& vertices, UVs& uvs, Indices* indices,
                                  int vbIndex, int ibIndex) {
    const bool offset = sprite.useTextureOffset();
    switch (sprite.spriteType()) {
    case qzSpriteType::Sliced:
        SlicedUpdateBuffers(sprite, textureInfo, offset, space, vertices, uvs, indices, vbIndex, ibIndex);
        break;
    case qzSpriteType::Tiled:
        TiledUpdateBuffers(sprite, textureInfo, offset, sprite.tiledSpacing(), space, vertices, uvs, indices,
                           vbIndex, ibIndex);
        break;
    case qzSpriteType::Diced:
        DicedUpdateBuffers(sprite, textureInfo, offset, space, vertices, uvs, indices, vbIndex, ibIndex);
        break;
    default:
        SimpleUpdateBuffers(sprite, textureInfo, offset, space, vertices, uvs, indices, vbIndex, ibIndex);
    }
}

void SpriteBuilder::UpdateVertexBuffer(const qzISprite& sprite, const qzTextureInfo& textureInfo,
                                       engine::Space space, Vertices& vertices, int startIndex) {
    const bool offset = sprite.useTextureOffset();
    switch (sprite.spriteType()) {
    case qzSpriteType::Sliced:
        SimpleUpdateVertexBuffer(sprite, textureInfo, offset, space, vertices, startIndex);
        SimpleVertexBufferToSliced(sprite, textureInfo, vertices, startIndex);
        break;
    case qzSpriteType::Tiled:
        TiledUpdateVertexBuffer(sprite, textureInfo, offset, sprite.tiledSpacing(), space, vertices,
                                startIndex);
        break;
    case qzSpriteType::Diced:
        SimpleUpdateVertexBuffer(sprite, textureInfo, offset, space, vertices, startIndex);
        if (textureInfo.isDiced())
            SimpleVertexBufferToDiced(sprite, textureInfo, vertices, startIndex);
        break;
    default:
        SimpleUpdateVertexBuffer(sprite, textureInfo, offset, space, vertices, startIndex);
    }
}

} // namespace qz2D::Detail
