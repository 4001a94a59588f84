// qzSpriteUtility.cpp — tiling and dicing counts, the region setter's shared body, sprite factories.
#include "framework/render/detail/qzSpriteUtility.h"

#include "framework/render/qzSprite.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Shader.h"

#include <cmath>

namespace qz2D::Detail {
namespace {

// Computes how many columns and rows a sprite is cut into, applies a new texture region to a
// sprite, and turns an object into a ready sprite. The counts depend only on sizes and fall back
// to 1 by 1 when there is no region. SetTextureInfo stores the region, recounts slots where the
// sprite type needs it, gathers the update bits in a local value and raises them together before
// refreshing the material. The factories work through the sprite's own setters, so those setters
// decide what has to be rebuilt.
constexpr const char* kDefaultShader = "qz2D/Alpha Blended";

// ceil(size / unit), at least 1 and kept inside int (a huge size over a tiny unit must not wrap).
int tileCount(float size, float unit) {
    // Done in double because float cannot hold 2147483647 exactly. Size 100 over unit 32 gives
    // 3.125, so 4 tiles.
    const double n = std::ceil(double(size) / double(unit));
    // Zero and negative ratios end here as well, for instance when a negative spacing outweighs
    // the region's width.
    if (!(n > 1.0)) // also NaN
        return 1;
    // Converting a double beyond int's range is undefined, so the cap is tested before the cast.
    return n >= 2147483647.0 ? 2147483647 : int(n);
}

// A shader already set on a reused sprite is kept.
void useDefaultShader(qzSprite& sprite) {
    if (!sprite.shader())
        sprite.shader(engine::findShader(kDefaultShader));
}

} // namespace

void qzSpriteUtility::GetTilingCount(const qzISprite& sprite, int& colCount, int& rowCount) {
    colCount = rowCount = 1;
    const qzTextureInfo* ti = sprite.textureInfo();
    if (!ti)
        return;
    const engine::Vec2 spacing = sprite.tiledSpacing();
    const float spanX = spacing.x + float(ti->width);
    const float spanY = spacing.y + float(ti->height);
    // A zero span on either axis leaves both counts at 1, not just the count of that axis.
    if (spanX == 0.0f || spanY == 0.0f)
        return;
    colCount = tileCount(sprite.width(), spanX);
    rowCount = tileCount(sprite.height(), spanY);
}

void qzSpriteUtility::GetDicingCount(const qzTextureInfo* textureInfo, int& colCount, int& rowCount) {
    colCount = rowCount = 1;
    if (!textureInfo)
        return;
    const int w = textureInfo->width, h = textureInfo->height;
    const int unitW = textureInfo->diceUnitWidth(), unitH = textureInfo->diceUnitHeight();
    // Integer ceiling: width 100 with unit 32 gives 131 / 32 = 4 columns. The axes are
    // independent, so a unit of 0 leaves its own axis at 1.
    if (unitW > 0 && w > 0)
        colCount = (w + unitW - 1) / unitW;
    if (unitH > 0 && h > 0)
        rowCount = (h + unitH - 1) / unitH;
}

void qzSpriteUtility::SetTextureInfo(qzISprite& sprite, engine::Ref<qzTextureInfo>& textureInfo,
                                     qzTextureInfo* value, bool useTextureOffset, qzSpriteType spriteType) {
    // Taken before the assignment, because the size and texture comparisons below need both
    // regions.
    const qzTextureInfo* old = textureInfo.get();
    textureInfo = value;
    if (!value)
        return;
    if (!value->texture)
        engine::log::warning("invalid textureInfo", value);

    const bool sizeDiffers = !old || old->width != value->width || old->height != value->height;
    qzUpdateFlags bits = qzUpdateFlags::UV;
    switch (spriteType) {
    case qzSpriteType::Diced:
        sprite.UpdateBufferSize();
        bits |= qzUpdateFlags::Vertex;
        break;
    case qzSpriteType::Tiled:
        // The same region again still recounts: the sprite's size may have changed since.
        if (old == value || sizeDiffers) {
            sprite.UpdateBufferSize();
            bits |= qzUpdateFlags::Vertex;
        }
        break;
    default:
        // With a custom size the shown size does not come from the region, so a region of another
        // size moves no vertices.
        if (!sprite.customSize() && sizeDiffers)
            bits |= qzUpdateFlags::Vertex;
        break;
    }
    if (useTextureOffset)
        bits |= qzUpdateFlags::Vertex;
    const bool textureChanged = !old || old->texture.get() != value->texture.get();
    if (textureChanged)
        bits |= qzUpdateFlags::Vertex;
    // Added to the bits already pending, so earlier changes that are not yet written are not lost.
    sprite.updateFlags(sprite.updateFlags() | bits);
    if (textureChanged)
        sprite.UpdateMaterial();
}

qzSprite& qzSpriteUtility::NewSimpleSprite(engine::Object& object, qzTextureInfo* textureInfo, float width,
                                           float height, engine::Color color) {
    // An existing sprite is reused, so calling this twice on one object reconfigures it instead of
    // adding a second one.
    qzSprite* found = object.getComponent<qzSprite>();
    qzSprite& sprite = found ? *found : object.addComponent<qzSprite>();
    useDefaultShader(sprite);
    sprite.spriteType(qzSpriteType::Simple);
    sprite.textureInfo(textureInfo);
    // Set explicitly because the width and height setters skip an equal value. A requested size
    // equal to the region's would otherwise leave the sprite following the size of later regions.
    sprite.customSize(true);
    sprite.width(width);
    sprite.height(height);
    sprite.color(color);
    return sprite;
}

qzSprite& qzSpriteUtility::NewSlicedSprite(engine::Object& object, qzTextureInfo* textureInfo, float left,
                                           float right, float top, float bottom, float width, float height,
                                           engine::Color color, bool borderOnly) {
    qzSprite* found = object.getComponent<qzSprite>();
    qzSprite& sprite = found ? *found : object.addComponent<qzSprite>();
    useDefaultShader(sprite);
    // Comes before the border setters, which raise vertex bits only on a sliced sprite.
    sprite.spriteType(qzSpriteType::Sliced);
    sprite.textureInfo(textureInfo);
    sprite.borderOnly(borderOnly);
    sprite.customBorderSize(true);
    sprite.leftBorderSize(left);
    sprite.rightBorderSize(right);
    sprite.topBorderSize(top);
    sprite.bottomBorderSize(bottom);
    sprite.customSize(true);
    sprite.width(width);
    sprite.height(height);
    sprite.color(color);
    return sprite;
}

} // namespace qz2D::Detail
