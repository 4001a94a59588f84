// qzSprite.h — the textured sprite drawn in a layer: a region (qzTextureInfo), a sprite type and the
// slicing and tiling settings; its geometry comes from Detail::SpriteBuilder. The shared properties and
// their update bits are in Detail::qzTexturedSpriteBase.
//
// The region is a loaded asset that must outlive the sprite's use of it; a destroyed one reads as none.
//
// Layer side. The layered base (qzLayeredSprite) supplies where the sprite's slots start in its mesh, the
// layer's alpha, resizing the slots, the scale queries, the transform watch and the shown/hidden pass that
// runs before the sprite builds. Outside a layer counts are simply stored and vertex queries are empty.
#pragma once

#include "framework/render/detail/qzTexturedSpriteBase.h"
#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "framework/util/qzList.h"
#include "platform/engine/Types.h"

#include <vector>

namespace qz2D {

class qzSprite : public Detail::qzTexturedSpriteBase<qzLayeredSprite> {
public:
    using Detail::qzTexturedSpriteBase<qzLayeredSprite>::textureInfo;

    // ---- qzISprite
    // Shows the sprite (a region while enabled) or hides it (none over a region while enabled) first,
    // then takes the region and sets the bits it changes. Setting the current region again still runs.
    void textureInfo(qzTextureInfo* value) override;
    // Counts from qzISpriteExtends::GetVertexAndIndexCount; nothing when unchanged; in a layer the layer
    // resizes the slots, outside one the counts are stored.
    void UpdateBufferSize() override;

    // ---- qzSpriteBase
    // Runs the shown/hidden pass, then the builder for the sprite type in world space on the sprite's own
    // slots, then the colours (with the layer's alpha). Without a region the sprite's triangles collapse
    // onto the object's position. Answers what was written and clears the bits.
    qzUpdateFlags UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                qzList<engine::Color32>* colors32, qzList<int>* indices) override;

    // ---- qzPlane
    // The sprite's vertex positions in `space`: empty without a region or outside a layer.
    std::vector<engine::Vec3> GetVertices(engine::Space space) override;

    // ---- qzLayeredSprite
    // Called by the layer just before the sprite first joins it: fixes the counts.
    void OnPreAddToLayer() override;
};

} // namespace qz2D
