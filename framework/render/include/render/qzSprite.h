// qzSprite.h — the textured sprite drawn in a layer: a region (qzTextureInfo), a sprite type and the
// slicing and tiling settings; its geometry comes from Detail::SpriteBuilder.
//
// Size: with customSize the sprite's own width and height, otherwise the region's size (0 without a
// region). A Tiled sprite always has a custom size. A sprite is visible while it is enabled and has a
// region. The region is a loaded asset that must outlive the sprite's use of it; a destroyed one reads as
// none.
//
// Layer side. The layered base (qzLayeredSprite) supplies where the sprite's slots start in its mesh, the
// layer's alpha, resizing the slots, the scale queries, the transform watch and the shown/hidden pass that
// runs before the sprite builds. Outside a layer counts are simply stored and vertex queries are empty.
#pragma once

#include "engine/EngineObject.h"
#include "engine/Types.h"
#include "render/qzISprite.h"
#include "render/qzLayeredSprite.h"
#include "render/qzSpriteType.h"
#include "render/qzTextureInfo.h"
#include "util/qzList.h"

#include <vector>

namespace qz2D {

class qzSprite : public qzLayeredSprite, public virtual qzISprite {
public:
    // ---- qzISprite
    qzTextureInfo* textureInfo() const override { return textureInfo_.get(); }
    // Shows the sprite (a region while enabled) or hides it (none over a region while enabled) first,
    // then takes the region and sets the bits it changes. Setting the current region again still runs.
    void textureInfo(qzTextureInfo* value) override;
    bool useTextureOffset() const override { return useTextureOffset_; }
    void useTextureOffset(bool value) override;
    qzSpriteType spriteType() const override { return spriteType_; }
    // Diced over a region without dice units logs a warning (the type is set all the same); Tiled turns
    // custom size on. In a layer the slots are recounted and every bit set.
    void spriteType(qzSpriteType value) override;
    engine::Vec2 tiledSpacing() const override { return tiledSpacing_; }
    void tiledSpacing(engine::Vec2 value) override;
    bool borderOnly() const override { return borderOnly_; }
    void borderOnly(bool value) override;
    bool customBorderSize() const override { return customBorderSize_; }
    void customBorderSize(bool value) override;
    // The custom sizes with customBorderSize, else the region's borders (0 without a region).
    float leftBorderSize() const override;
    void leftBorderSize(float value) override;
    float rightBorderSize() const override;
    void rightBorderSize(float value) override;
    float topBorderSize() const override;
    void topBorderSize(float value) override;
    float bottomBorderSize() const override;
    void bottomBorderSize(float value) override;
    // Counts from qzISpriteExtends::GetVertexAndIndexCount; nothing when unchanged; in a layer the layer
    // resizes the slots, outside one the counts are stored.
    void UpdateBufferSize() override;

    // ---- qzSpriteBase
    bool customSize() const override;
    // On a Tiled sprite any value stores true and nothing else happens.
    void customSize(bool value) override;
    float width() const override;
    void width(float value) override;
    float height() const override;
    void height(float value) override;
    engine::Texture2D* texture() const override;
    bool visible() const override;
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

protected:
    engine::Ref<qzTextureInfo> textureInfo_;
    bool useTextureOffset_ = false;
    qzSpriteType spriteType_ = qzSpriteType::Simple;
    engine::Vec2 tiledSpacing_{0, 0}; // texels of the region
    bool borderOnly_ = false;
    bool customBorderSize_ = false;
    float leftBorderSize_ = 0; // world units, used with customBorderSize
    float rightBorderSize_ = 0;
    float topBorderSize_ = 0;
    float bottomBorderSize_ = 0;

private:
    // Turning custom size on implicitly keeps the size shown: the region's size becomes the stored size.
    void keepShownSize();
    void sizeChanged();
};

} // namespace qz2D
