// qzISpriteExtends.cpp — slot counts per sprite type and the trim offset.
#include "framework/render/detail/qzISpriteExtends.h"

#include "framework/render/DiceEnumerator.h"
#include "framework/render/detail/qzSpriteUtility.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

#include <algorithm>

namespace qz2D::Detail {
namespace {

// Tiles kept on an axis of an over-large tiled sprite.
constexpr int kTiledCutCount = 127;
// An axis is cut only from 128 tiles up, so one with 127 or fewer keeps its size. Two axes of 127
// tiles come to 127 * 127 * 4 = 64516 vertices.
constexpr int kTiledCutThreshold = 128;

void tiledCount(qzISprite& sprite, int& vertexCount, int& indexCount) {
    int cols = 1, rows = 1;
    qzSpriteUtility::GetTilingCount(sprite, cols, rows);
    // The 4LL makes the product 64-bit, so huge tile counts cannot overflow before the comparison.
    if (4LL * cols * rows > qzISpriteExtends::kMaxSpriteVertexCount) {
        // The size setters below recount the sprite in a layer: that nested count cuts without a warning.
        thread_local const qzISprite* cutting = nullptr;
        if (cutting != &sprite)
            engine::log::warning(sprite.object().name() + " is too big. Consider using a bigger texture.",
                                 &sprite.object());
        // Restoring the previous pointer instead of null keeps the mark through nested counts:
        // after the width setter recounts this sprite, the height setter's recount is still
        // silent.
        const qzISprite* outer = cutting;
        cutting = &sprite;
        const qzTextureInfo& ti = *sprite.textureInfo(); // more than one tile means a region
        const engine::Vec2 spacing = sprite.tiledSpacing();
        if (cols >= kTiledCutThreshold)
            sprite.width((spacing.x + float(ti.width)) * float(kTiledCutCount));
        if (rows >= kTiledCutThreshold)
            sprite.height((spacing.y + float(ti.height)) * float(kTiledCutCount));
        cutting = outer;
        // The setters may have changed the size, so the counts taken before the cut are stale.
        qzSpriteUtility::GetTilingCount(sprite, cols, rows);
    }
    // Saturate rather than wrap for sizes the cut above could not bring down.
    const long long tiles = std::min(1LL * cols * rows, 0x7fffffffLL / 6);
    // The cap is 357913941 tiles, whose 6 indices each make 2147483646, just inside int.
    vertexCount = int(4 * tiles);
    indexCount = int(6 * tiles);
}

// One quad is the answer set up front; it stands for a sprite without a region, an undiced region
// and one with too many dices.
void dicedCount(const qzISprite& sprite, int& vertexCount, int& indexCount) {
    vertexCount = 4;
    indexCount = 6;
    const qzTextureInfo* ti = sprite.textureInfo();
    if (!ti || !ti->isDiced())
        return;
    long long cells = 0;
    for (const Dice& d : ti->dices())
        if (d.sizeType != DiceType::Empty)
            ++cells;
    // SpriteBuilder collapses this one reserved quad to a point when every cell is empty.
    cells = std::max(cells, 1LL);
    if (4 * cells >= qzISpriteExtends::kMaxSpriteVertexCount + 1) {
        engine::log::error("The texture info [" + ti->name() +
                               "] has too many dices! Please using a bigger dice value.",
                           ti);
        return;
    }
    vertexCount = int(4 * cells);
    indexCount = int(6 * cells);
}

} // namespace

// The sprite is not const because counting an over-large tiled one shrinks its width or height.
void qzISpriteExtends::GetVertexAndIndexCount(qzISprite& sprite, int& vertexCount, int& indexCount) {
    switch (sprite.spriteType()) {
    case qzSpriteType::Sliced:
        // A 4 x 4 grid of vertices has 9 cells of 6 indices, 54, or 48 without the centre;
        // SpriteBuilder writes exactly these amounts.
        vertexCount = 16;
        indexCount = sprite.borderOnly() ? 48 : 54;
        return;
    case qzSpriteType::Tiled:
        tiledCount(sprite, vertexCount, indexCount);
        return;
    case qzSpriteType::Diced:
        dicedCount(sprite, vertexCount, indexCount);
        return;
    default:
        vertexCount = 4;
        indexCount = 6;
        return;
    }
}

engine::Vec2 qzISpriteExtends::GetTextureOffset(const qzISprite& sprite) {
    const qzTextureInfo* ti = sprite.textureInfo();
    if (!sprite.useTextureOffset() || !ti)
        return {0, 0};
    const float w = float(ti->width), h = float(ti->height);
    const float W = float(ti->rawWidth), H = float(ti->rawHeight);
    const float tx = float(ti->trim_x), ty = float(ti->trim_y);
    engine::Vec2 o;
    if (sprite.anchor() == Anchor::Hotspot) {
        o = {tx - ti->center.x, ty + h - H + ti->center.y};
    } else {
        const engine::Vec2 f = anchorFactors(sprite.anchor());
        // This is how far the quad's corner moves when the anchor refers to the untrimmed image.
        // With W = 100, w = 60, tx = 10 and a factor of 0.5 it is 10 - 0.5 * 40 = -10 texels.
        o = {tx - f.x * (W - w), ty - f.y * (H - h)};
    }
    // Texels become sprite units here: at a sprite width of 120 over 60 texels, -10 turns into
    // -20.
    return {o.x * sprite.width() / w, o.y * sprite.height() / h};
}

} // namespace qz2D::Detail
