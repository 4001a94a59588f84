// qzISprite.h — the interfaces through which the geometry builder, the layers and the stand-alone sprites
// see a sprite: IObjectComponent (its object and transform), qzISpriteBase (size, anchor, colour, shear,
// shader, update flags, counts) and qzISprite (the textured sprite's region and layout settings).
//
// Properties read as `name()` and are set with `name(value)`. The interfaces are inherited virtually, so a
// sprite that implements qzISprite through a base implementing qzISpriteBase holds one of each.
// Implementations own no extra state for them; they are views of the sprite's own fields.
#pragma once

#include "framework/render/Anchor.h"
#include "framework/render/qzSpriteType.h"
#include "framework/render/qzUpdateFlags.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Types.h"

namespace engine {
class Material;
class Object;
class Shader;
} // namespace engine

namespace qz2D {

class qzTextureInfo;

// A component's placement and its owning object.
class IObjectComponent {
public:
    virtual engine::Object& object() const = 0;
    virtual engine::Transform& transform() const = 0;

protected:
    ~IObjectComponent() = default;
};

class qzISpriteBase : public virtual IObjectComponent {
public:
    virtual bool customSize() const = 0;
    virtual void customSize(bool value) = 0;
    virtual float width() const = 0; // world units (screen pixels under the framework's camera)
    virtual void width(float value) = 0;
    virtual float height() const = 0;
    virtual void height(float value) = 0;
    virtual Anchor anchor() const = 0;
    virtual void anchor(Anchor value) = 0;
    virtual engine::Color color() const = 0;
    virtual void color(engine::Color value) = 0;
    virtual engine::Vec2 offset() const = 0; // added to every vertex, local units
    virtual void offset(engine::Vec2 value) = 0;
    virtual engine::Vec2 shear() const = 0; // x: horizontal shift per unit of height; y: vertical per width
    virtual void shear(engine::Vec2 value) = 0;
    virtual engine::Shader* shader() const = 0;
    virtual void shader(engine::Shader* value) = 0;
    // Raw access to the pending bits: no comparison, no side effect.
    virtual qzUpdateFlags updateFlags() const = 0;
    virtual void updateFlags(qzUpdateFlags value) = 0;
    virtual int vertexCount() const = 0; // the sprite's vertex slots; −1 until first counted
    virtual int indexCount() const = 0;  // the sprite's index slots; −1 until first counted
    virtual engine::Material* material() = 0;
    virtual bool visible() const = 0;
    // The object's local-to-world matrix as last seen by the sprite's owner.
    virtual const engine::Mat4& cachedWorldMatrix() const = 0;
    virtual void UpdateMaterial() = 0;
    virtual float GetScaleX(engine::Space space) const = 0;
    virtual float GetScaleY(engine::Space space) const = 0;

    // What the simple quad is built from, read in one call (a sprite may answer from its fields).
    struct QuadShape {
        Anchor anchor;
        bool customSize;
        float width, height; // read only with a custom size, else 0
        engine::Vec2 offset, shear;
        const engine::Mat4* worldMatrix; // cachedWorldMatrix()
    };
    virtual QuadShape quadShape() const {
        const bool custom = customSize();
        return {anchor(), custom,  custom ? width() : 0.0f, custom ? height() : 0.0f,
                offset(), shear(), &cachedWorldMatrix()};
    }

protected:
    ~qzISpriteBase() = default;
};

class qzISprite : public virtual qzISpriteBase {
public:
    // The region drawn; none draws nothing. The region must outlive its use by the sprite (it is a
    // loaded asset; a destroyed one reads as none).
    virtual qzTextureInfo* textureInfo() const = 0;
    virtual void textureInfo(qzTextureInfo* value) = 0;
    virtual bool useTextureOffset() const = 0; // keep the trimmed picture's place in the untrimmed image
    virtual void useTextureOffset(bool value) = 0;
    virtual qzSpriteType spriteType() const = 0;
    virtual void spriteType(qzSpriteType value) = 0;
    virtual engine::Vec2 tiledSpacing() const = 0; // gap between tiles, texels of the region
    virtual void tiledSpacing(engine::Vec2 value) = 0;
    virtual bool borderOnly() const = 0; // a sliced sprite without its centre cell
    virtual void borderOnly(bool value) = 0;
    virtual bool customBorderSize() const = 0; // the border sizes below replace the region's borders
    virtual void customBorderSize(bool value) = 0;
    virtual float leftBorderSize() const = 0; // world units
    virtual void leftBorderSize(float value) = 0;
    virtual float rightBorderSize() const = 0;
    virtual void rightBorderSize(float value) = 0;
    virtual float topBorderSize() const = 0;
    virtual void topBorderSize(float value) = 0;
    virtual float bottomBorderSize() const = 0;
    virtual void bottomBorderSize(float value) = 0;
    // Recounts the vertex and index slots the sprite needs and resizes its slots when they changed.
    virtual void UpdateBufferSize() = 0;

protected:
    ~qzISprite() = default;
};

} // namespace qz2D
