// qzSpriteFont.h — the text sprite drawn in a layer's batched mesh: a string drawn with a bitmap or a
// dynamic font, laid out by Detail::SpriteFontBuilder (lines, alignment, spacing, wrapping, anchoring,
// shear, a vertical two-colour gradient). The shared properties are in Detail::qzSpriteFontBase.
//
// Slots. The sprite owns a capacity of character slots (4 vertices and 6 indices each) that may exceed
// the text's length; spare slots collapse onto the sprite's first vertex. In a Dynamic layer the capacity
// grows by doubling and shrinks by halving (only from capacities above 4, and only while less than half
// would be used), so most text changes keep the sprite's slots where they are; elsewhere it is the text's
// length. The first capacity is fixed as the sprite joins its first layer.
//
// A dynamic font's texture rebuild marks the sprite for a new layout and tells its layer, which lays out
// every marked sprite once more in the same update.
//
// Hidden sprites stay collapsed: a layout that runs while the sprite is hidden (a text change, a rebuilt
// font) keeps its vertices on its first vertex until it is shown again.
#pragma once

#include "framework/render/qzLayeredSprite.h"
#include "framework/text/detail/qzSpriteFontBase.h"
#include "framework/util/qzList.h"
#include "platform/engine/Types.h"

#include <vector>

namespace qz2D {

class qzSpriteFont : public Detail::qzSpriteFontBase<qzLayeredSprite> {
public:
    // With a texture: sets Text and re-files the sprite under its new material; without, a sprite in a
    // layer is hidden.
    void UpdateTexture() override;
    // Sets Text; in a layer, the layer runs its buffer pass once more this frame.
    void OnFontTextureRebuilt() override;

    // Recomputes the slot capacity (see the banner) and, when it changed, resizes the sprite's slots (the
    // layer moves them; outside a layer the counts are stored).
    void UpdateCapacity();
    // The capacity for the current text from the old one: 0 without text; in a Dynamic layer the old one
    // doubled or halved toward the text's length; otherwise the length. At most kMaxCharacterCount except
    // when shrinking.
    int GetTextCapacity(int oldCapacity) const;

    // ---- qzLayeredSprite
    void OnPreAddToLayer() override { UpdateCapacity(); }
    void FillBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                     qzList<engine::Color32>* colors32) override;
    // The shown/hidden pass, then the builder in world space with the layer's alpha on the sprite's slots.
    // Answers what was written and clears the bits.
    qzUpdateFlags UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                qzList<engine::Color32>* colors32, qzList<int>* indices) override;

    // ---- qzPlane
    // The glyph positions in `space` laid out into vertexCount scratch slots; a new array.
    std::vector<engine::Vec3> GetVertices(engine::Space space) override;

protected:
    void OnTextLengthChanged() override { UpdateCapacity(); }

private:
    // Every vertex slot of the sprite takes its first vertex's position.
    void collapse(qzList<engine::Vec3>& vertices) const;
};

} // namespace qz2D
