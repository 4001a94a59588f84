// qz3DSpriteFont.h — the stand-alone text sprite: the same text sprite as qzSpriteFont, built in the
// object's local space into its own mesh (see qzStandaloneSprite.h) and drawn with the object's transform.
//
// It lays its text out on every update it runs (its text may depend on a dynamic font that repacks at any
// time), owns exactly 4 vertices and 6 indices per character of its text (no spare capacity) and colours
// without any layer alpha. A rebuild of its dynamic font's texture lays it out again at once.
#pragma once

#include "framework/render/qzStandaloneSprite.h"
#include "framework/text/detail/qzSpriteFontBase.h"
#include "framework/util/qzList.h"
#include "platform/engine/Types.h"

#include <vector>

namespace qz2D {

class qz3DSpriteFont : public Detail::qzSpriteFontBase<qzStandaloneSprite> {
public:
    // With a texture: sets Text, refreshes the material and, while the component is enabled, shows the
    // sprite; without one, hides it.
    void UpdateTexture() override;
    // Sets Text and runs the stand-alone update at once, so the glyphs use the new texture this frame.
    void OnFontTextureRebuilt() override;

    // ---- qzSpriteBase
    // The builder in local space from slot 0 with alpha 1; answers what was written and clears the bits.
    qzUpdateFlags UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                qzList<engine::Color32>* colors32, qzList<int>* indices) override;

    // ---- qzStandaloneSprite
    void UpdateVertexAndIndexCount() override;

    // ---- qzPlane
    // The glyph positions in `space` (world through the object's current matrix), 4 per character.
    std::vector<engine::Vec3> GetVertices(engine::Space space) override;

protected:
    void OnTextLengthChanged() override { UpdateBufferSize(); }
    bool laysOutEveryUpdate() const override { return true; }
};

} // namespace qz2D
