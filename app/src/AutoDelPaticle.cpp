/*
 * Destroys its object once the particle effect on it has died out; an object without an effect is
 * left alone.
 */
#include "app/AutoDelPaticle.h"

#include "platform/engine/Object.h"
#include "platform/engine/Particles.h"
#include "platform/engine/World.h"

void AutoDelPaticle::AfterUpdate() {
    const auto* effect = object().getComponent<engine::ParticleEffect>();
    if (effect && !effect->isAlive() && !object().isDestroying())
        world().destroy(object());
}
