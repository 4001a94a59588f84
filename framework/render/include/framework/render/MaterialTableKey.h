// MaterialTableKey.h — the key of the shared material tables: a (shader, texture) pair.
//
// Keys compare by identity: two keys are equal when they name the same shader object and the same
// texture object. The hash is the shader's identity (0 without one) XOR the texture's identity × 1313 (left
// out without a texture). Identities stay fixed after the objects die, so a table's keys never change
// their hash. MaterialTable is the owning table the renderer and the clipping rectangles keep.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace qz2D {

struct MaterialTableKey {
    engine::Ref<engine::Shader> shader;
    engine::Ref<engine::Texture2D> texture;

    MaterialTableKey() = default;
    MaterialTableKey(engine::Shader* shader, engine::Texture2D* texture) : shader(shader), texture(texture) {}
    // The material's shader and main texture.
    explicit MaterialTableKey(const engine::Material& material)
        : shader(material.shader()), texture(material.mainTexture()) {}

    // Equality and hash for the tables; one stateless object serves as both.
    struct Comparer {
        bool operator()(const MaterialTableKey& a, const MaterialTableKey& b) const {
            return a.shader.id() == b.shader.id() && a.texture.id() == b.texture.id();
        }
        std::size_t operator()(const MaterialTableKey& key) const {
            // A key made without a shader or texture has identity 0 there, which leaves the term out.
            return std::size_t(key.shader.id()) ^ (std::size_t(key.texture.id()) * 1313u);
        }
    };
};

// A table that owns one material per (shader, texture).
using MaterialTable = std::unordered_map<MaterialTableKey, std::unique_ptr<engine::Material>,
                                         MaterialTableKey::Comparer, MaterialTableKey::Comparer>;

// The table's material for (shader, texture). One made by this call is named after the shader, has the
// texture as main texture and hide flags DontSave, and sets `*made`.
inline engine::Material* findOrMakeMaterial(MaterialTable& table, engine::Shader& shader,
                                            engine::Texture2D* texture, bool* made = nullptr) {
    const MaterialTableKey key(&shader, texture);
    if (auto it = table.find(key); it != table.end())
        return it->second.get();
    auto material = std::make_unique<engine::Material>(&shader, shader.name());
    material->setMainTexture(texture);
    material->setHideFlags(engine::HideFlags::DontSave);
    engine::Material* answer = material.get();
    table.emplace(key, std::move(material));
    if (made)
        *made = true;
    return answer;
}

} // namespace qz2D
