// Material.h — a shader with its inputs: the main texture, the material colour and named vector properties
// such as "_ClipRect" (centre x, centre y, width, height in world units).
//
// Contracts:
// - A material refers to its shader and texture without owning them (Ref): a destroyed texture reads as
//   none and draws as plain white; a material without a live shader draws nothing.
// - The colour is the vector property "_Color" (r, g, b, a), white from the start; either way of setting it
//   sets both.
// - version() grows on every change, and only then, so the backend re-reads uniforms only when it moved;
//   setting a value equal to the current one is not a change.
// - Materials compare by identity: two materials with equal settings are still two materials.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

inline constexpr int kRenderQueueFromShader = -1;

class Material : public EngineObject {
public:
    // A null shader is logged as an error; the material then draws nothing until it gets one.
    explicit Material(Shader* shader, std::string name = {});
    // A new material with the settings of `source` (shader, texture, colour, properties, queue).
    Material(const Material& source, std::string name);

    Shader* shader() const { return shader_.get(); }
    // A null shader is logged as an error and ignored.
    void setShader(Shader* shader);

    Texture2D* mainTexture() const { return mainTexture_.get(); }
    void setMainTexture(Texture2D* texture);

    Color color() const;
    void setColor(const Color& color);

    // An empty name is logged as an error and ignored.
    void setVector(std::string_view name, Vec4 value);
    // Vec4(0) when absent.
    Vec4 getVector(std::string_view name) const;
    bool hasProperty(std::string_view name) const;
    // Every vector property in the order first set ("_Color" first).
    std::span<const std::pair<std::string, Vec4>> vectors() const { return vectors_; }

    // The override when one is set, else the shader's queue (opaque when there is no shader).
    int renderQueue() const;
    // kRenderQueueFromShader (or any value below 0) follows the shader again.
    void setRenderQueue(int queue);

    std::uint64_t version() const { return version_; } // starts at 1

    friend bool operator==(const Material& a, const Material& b) { return &a == &b; }

private:
    Vec4* findVector(std::string_view name);
    const Vec4* findVector(std::string_view name) const;

    Ref<Shader> shader_;
    Ref<Texture2D> mainTexture_;
    std::vector<std::pair<std::string, Vec4>> vectors_; // few per material: a list beats a map
    int renderQueue_ = kRenderQueueFromShader;
    std::uint64_t version_ = 1;
};

} // namespace engine
