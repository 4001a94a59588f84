// qzParticleSprite.h — draws the particles of the effect on its object with one atlas region: when it is
// enabled it gives the effect (engine::ParticleEffect) the region's place in its texture and a material
// that draws that texture alpha blended in the particles' colours.
//
// The material is shared by every effect drawing from the same texture: a world resource named
// "<texture name>/particles", made on first use and owned by the world. A region that is none, has no
// texture, or is diced is logged as an error and leaves the effect as it was; a turned region is drawn
// turned back. Regions are drawn stretched over the square particle.
#pragma once

#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

namespace engine {
class ComponentRegistry;
}

namespace qz2D {

class qzParticleSprite : public engine::Copyable<qzParticleSprite> {
public:
    engine::Ref<qzTextureInfo> sprite; // the region each particle shows

    // Gives the effect on this object the sprite again (after `sprite` changed).
    void apply();

protected:
    void OnEnable() override { apply(); }
};

// Declares qzParticleSprite with its one field, "sprite" (a region by resource path,
// "atlas/<atlas>/<frame>").
void registerParticleSprite(engine::ComponentRegistry& registry);

} // namespace qz2D
