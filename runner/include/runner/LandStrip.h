// LandStrip.h — the ground strip's picture: a row of textured tiles along the strip's depth, drawn with the
// spot-lit shader so only the spotlight's cone shows the ground clearly.
//
// A component on the ground object. At creation it makes the mesh (one quad per tile, `width` wide, tiles
// `tileDepth` deep from local depth `nearZ` to `farZ`, each showing the whole `region`) and a "Lit/Spot"
// material with the region's texture, and hands them to the object's mesh filter and renderer (added when
// missing). The world owns mesh and material. For a seamless wrap the ground's `length` is a whole number of
// tiles, and every tile looks alike (no shading along the strip, which would jump with the wrap): the spot
// light and the ambient light alone tell near from far. Without a region it logs a warning and draws
// untextured.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

namespace qz2D {
class qzTextureInfo;
}

class LandStrip : public engine::Copyable<LandStrip> {
public:
    engine::Ref<qz2D::qzTextureInfo> region; // the tile's picture
    float width = 400;                       // units across
    float tileDepth = 200;                   // units per tile along the strip
    float nearZ = -800;                      // local depth of the first tile's near edge
    float farZ = 6000;                       // local depth the tiles reach

protected:
    void OnCreate() override;
};
