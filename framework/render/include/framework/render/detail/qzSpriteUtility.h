// qzSpriteUtility.h — tiling and dicing counts, the shared body of every textured sprite's region setter,
// and factories for sprites made from layout documents.
#pragma once

#include "framework/render/qzISprite.h"
#include "framework/render/qzSpriteType.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

namespace engine {
class Object;
}

namespace qz2D {
class qzSprite;
}

namespace qz2D::Detail {

class qzSpriteUtility {
public:
    // Columns and rows of tiles over the sprite's size: ceil(size / (region size + spacing)), at least 1;
    // 1 × 1 without a region or when region size + spacing is 0 on either axis.
    static void GetTilingCount(const qzISprite& sprite, int& colCount, int& rowCount);
    // Columns and rows of dice cells over the picture: ceil(size / unit) on each axis where both are
    // positive, else 1; 1 × 1 without a region.
    static void GetDicingCount(const qzTextureInfo* textureInfo, int& colCount, int& rowCount);

    // Puts `value` into the sprite's region field and sets the bits (and recounts the slots) that the
    // change of region needs for a sprite of `spriteType`. A region without a texture logs the warning
    // "invalid textureInfo" and is taken all the same.
    static void SetTextureInfo(qzISprite& sprite, engine::Ref<qzTextureInfo>& textureInfo,
                               qzTextureInfo* value, bool useTextureOffset, qzSpriteType spriteType);

    // The object's qzSprite (added when missing) set up through its setters. An unset shader becomes
    // "qz2D/Alpha Blended".
    static qzSprite& NewSimpleSprite(engine::Object& object, qzTextureInfo* textureInfo, float width,
                                     float height, engine::Color color);
    static qzSprite& NewSlicedSprite(engine::Object& object, qzTextureInfo* textureInfo, float left,
                                     float right, float top, float bottom, float width, float height,
                                     engine::Color color, bool borderOnly);
};

} // namespace qz2D::Detail
