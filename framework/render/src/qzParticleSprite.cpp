// qzParticleSprite.cpp — an atlas region as the picture of a particle effect.
#include "framework/render/qzParticleSprite.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Shader.h"
#include "platform/engine/World.h"

#include <memory>
#include <string>

namespace qz2D {

namespace {

constexpr const char* kParticleShader = "qz2D/Alpha Blended";

engine::Material& sharedMaterial(engine::World& world, engine::Texture2D& texture) {
    const std::string path = texture.name() + "/particles";
    if (auto* made = world.load<engine::Material>(path))
        return *made;
    auto material = std::make_unique<engine::Material>(engine::findShader(kParticleShader), path);
    material->setMainTexture(&texture);
    return static_cast<engine::Material&>(world.addResource(path, std::move(material)));
}

} // namespace

void qzParticleSprite::apply() {
    auto* effect = object().getComponent<engine::ParticleEffect>();
    const qzTextureInfo* info = sprite.get();
    engine::Texture2D* texture = info ? info->texture.get() : nullptr;
    if (!effect || !texture || info->isDiced()) {
        engine::log::error(std::string("qzParticleSprite: ") +
                               (!effect    ? "no particle effect"
                                : !info    ? "no sprite"
                                : !texture ? "the sprite " + info->name() + " has no texture"
                                           : "the diced sprite " + info->name() + " cannot be drawn"),
                           &object());
        return;
    }
    const float w = float(texture->width()), h = float(texture->height());
    engine::ParticleSettings& s = effect->settings();
    s.textureRect = {float(info->x) / w, float(info->y) / h, float(info->rotatedWidth()) / w,
                     float(info->rotatedHeight()) / h};
    s.textureTurned = info->rotated;
    effect->material = &sharedMaterial(world(), *texture);
}

void registerParticleSprite(engine::ComponentRegistry& registry) {
    registry.add<qzParticleSprite>("qzParticleSprite").resource("sprite", &qzParticleSprite::sprite);
}

} // namespace qz2D
