// qz3DSprite.h — the textured stand-alone sprite: a region (qzTextureInfo) of an atlas, a sprite type and
// the slicing and tiling settings, built with Detail::SpriteBuilder in the object's local space into the
// sprite's own mesh (see qzStandaloneSprite.h). The shared properties and their update bits are in
// Detail::qzTexturedSpriteBase.
//
// It behaves as the layered qzSprite except where there is no layer: type, spacing and border-only changes
// always recount the slots; the border sizes read back what was stored; the colours carry no layer alpha.
// Size: with customSize the sprite's own width and height, otherwise the region's (0 without a region);
// a Tiled sprite always has a custom size. Visible while enabled with a region.
//
// The region and the atlas are loaded assets that must outlive the sprite's use of them; destroyed ones
// read as none. Failures log and leave the sprite's region as it was: "atlas not found this!" and
// "qzTextureInfo not found this! <name>/<region count>" (plain lines); "The texture info is not diced!"
// (warning) when the type becomes Diced over a region without dice units, the type being set all the same.
#pragma once

#include "framework/render/detail/qzTexturedSpriteBase.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzStandaloneSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "framework/util/qzList.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <string_view>
#include <vector>

namespace qz2D {

class qz3DSprite : public Detail::qzTexturedSpriteBase<qzStandaloneSprite> {
public:
    using Detail::qzTexturedSpriteBase<qzStandaloneSprite>::textureInfo;

    qzAtlas* atlas() const { return atlas_.get(); }
    // None is ignored: the sprite keeps its atlas.
    void atlas(qzAtlas* value);
    // The width and height of the region last set, texels; (0, 0) after none replaced the region while the
    // sprite was disabled or had no region.
    engine::Vec2 textureSize() const { return textureSize_; }

    // ---- qzISprite
    // A region shows the sprite (while enabled) and records its size; none over a region while enabled
    // hides it. Then the region is taken and the bits it changes are set; a region of another atlas
    // becomes the sprite's atlas. Setting the current region again still runs.
    void textureInfo(qzTextureInfo* value) override;
    // The stand-alone form: recount, and refill the lists when the counts changed.
    void UpdateBufferSize() override { qzStandaloneSprite::UpdateBufferSize(); }

    // ---- qzSpriteBase
    // The builder for the sprite type in local space from slot 0, then the colour (as 8-bit RGBA) in every
    // colour slot under the Color bit. Answers what was written and clears the bits; without a region it
    // writes nothing, answers None and keeps the bits.
    qzUpdateFlags UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                qzList<engine::Color32>* colors32, qzList<int>* indices) override;

    // ---- qzStandaloneSprite
    void UpdateVertexAndIndexCount() override;

    // ---- qzPlane
    // The sprite's vertex positions in `space` (world space through the object's current matrix, z = 0);
    // empty without a region.
    std::vector<engine::Vec3> GetVertices(engine::Space space) override;

    // The texels of the region's block of its texture (rows from the bottom); empty without a region or
    // texture. Logs the block's width and height as "<w> : <h>" first.
    std::vector<engine::Color32> GetPixels() const;
    // The atlas's region of that name becomes the sprite's region (see the banner for the failures).
    void SetTextureInfoByAtlasName(std::string_view name);
    // With an atlas holding a region of that name, that region becomes the sprite's; otherwise nothing.
    void SetTextureInfoByAtlasName(qzAtlas* atlas, std::string_view name);

protected:
    engine::Ref<qzAtlas> atlas_;
    engine::Vec2 textureSize_{0, 0}; // size of the region last set, texels
};

} // namespace qz2D
