// qzISpriteExtends.h — what any textured sprite needs in slots, and the offset that trimming gives it.
#pragma once

#include "framework/render/qzISprite.h"
#include "platform/engine/Types.h"

namespace qz2D::Detail {

class qzISpriteExtends {
public:
    // The most vertices a tiled or diced sprite may take (one mesh's limit).
    static constexpr int kMaxSpriteVertexCount = 65000;

    // Simple (and unknown types) 4 / 6; Sliced 16 / 54, or 48 with borderOnly; Tiled 4 and 6 per tile;
    // Diced 4 and 6 per non-empty cell (at least one cell), 4 / 6 for a region that is not diced.
    // A tiled sprite over kMaxSpriteVertexCount logs "<object name> is too big. Consider using a bigger
    // texture." and is cut to 127 tiles on each axis that has 128 or more (its width or height changes); a
    // diced region over it logs an error and counts as one quad.
    static void GetVertexAndIndexCount(qzISprite& sprite, int& vertexCount, int& indexCount);

    // How far trimming moves the picture from where the anchor alone puts it, scaled to the sprite's size;
    // (0, 0) without useTextureOffset or without a region.
    static engine::Vec2 GetTextureOffset(const qzISprite& sprite);
};

} // namespace qz2D::Detail
