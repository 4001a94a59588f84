// qzSpriteBase.h — what every sprite of the framework has: colour, shear, shader and material, an
// outline, the cached world matrix, its vertex and index counts, and the update flags that tell the owner
// of the buffers which parts of the geometry must be rewritten.
//
// Setters compare with the current value and do nothing when it is equal (customSize is the exception: it
// always sets Vertex); otherwise they store the value and set only the bits of the buffers it affects.
// Subclasses supply the texture, the buffer building, the scale queries, the material refresh and what
// showing and hiding means for them (a layer slot, a renderer).
//
// Lifecycle: enabling the component marks it enabled and shows it when visible; disabling hides it.
#pragma once

#include "framework/render/qzISprite.h"
#include "framework/render/qzPlane.h"
#include "framework/render/qzUpdateFlags.h"
#include "framework/util/qzList.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <utility>

namespace qz2D {

class qzClipping;

class qzSpriteBase : public qzPlane, public virtual qzISpriteBase {
public:
    // ---- IObjectComponent
    engine::Object& object() const override { return Component::object(); }
    engine::Transform& transform() const override { return Component::transform(); }

    // ---- qzISpriteBase
    bool customSize() const override { return customSize_; }
    // Always stores the value and sets Vertex, even when it is the current one.
    void customSize(bool value) override;
    float width() const override { return width_; }
    // Stores, sets Vertex, then turns customSize on.
    void width(float value) override;
    float height() const override { return height_; }
    void height(float value) override;
    Anchor anchor() const final { return anchor_; }
    void anchor(Anchor value) override;
    engine::Color color() const override { return color_; }
    void color(engine::Color value) override;
    engine::Vec2 offset() const final { return offset_; }
    void offset(engine::Vec2 value) override;
    engine::Vec2 shear() const final { return shear_; }
    void shear(engine::Vec2 value) override;
    engine::Shader* shader() const override { return shader_.get(); }
    // Stores, then UpdateMaterial().
    void shader(engine::Shader* value) override;
    qzUpdateFlags updateFlags() const final { return updateFlags_; }
    void updateFlags(qzUpdateFlags value) final {
        const bool nonePending = updateFlags_ == qzUpdateFlags::None;
        updateFlags_ = value;
        if (nonePending && value != qzUpdateFlags::None)
            bitsRaised();
    }
    int vertexCount() const final { return vertexCount_; }
    int indexCount() const final { return indexCount_; }
    // The cached material while it lives; otherwise the clipped material when the sprite is clipped, else
    // the shared one for (shader, texture) from qz2DRenderer::GetMaterial; cached. None when even the
    // default shader is missing.
    engine::Material* material() override;
    // Enabled; textured sprites also need a region.
    bool visible() const override { return isOnEnabled; }
    const engine::Mat4& cachedWorldMatrix() const final { return cachedWorldMatrix_; }

    // ---- outline (drawn by stand-alone sprites as eight shifted copies)
    bool useOutline() const { return useOutline_; }
    void useOutline(bool value); // sets All
    float outlineWidth() const { return outlineWidth_; }
    void outlineWidth(float value); // sets Vertex while the outline is on
    engine::Color outlineColor() const { return outlineColor_; }
    void outlineColor(engine::Color value); // sets Color while the outline is on

    // The clipping rectangle the sprite belongs to, if any.
    qzClipping* clip() const { return clip_.get(); }
    // Stores the clip, then UpdateMaterial(); what qzClipping calls as it takes or releases the sprite.
    void clip(qzClipping* value);
    // Joins the clip (qzClipping::Add, with the sprite's whole object subtree); none leaves the current
    // clip (qzClipping::Remove, likewise for the subtree). Nothing when `clip` is the current one.
    virtual void SetClip(qzClipping* clip);

    // ---- what subclasses supply
    virtual engine::Texture2D* texture() const = 0;
    // Rewrites the parts of the sprite's slots in the given lists that its bits name, clears the bits and
    // answers what was written (for the mesh to upload). The colour and index lists may be none.
    virtual qzUpdateFlags UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                        qzList<engine::Color32>* colors32, qzList<int>* indices) = 0;
    virtual void Show() {}
    virtual void Hide() {}

protected:
    // Raises bits. Every write that raises bits goes through here (or the updateFlags setter): a sprite
    // that had none pending is told (bitsRaised), so its owner can list it for the next update.
    void raise(qzUpdateFlags bits) {
        const bool nonePending = updateFlags_ == qzUpdateFlags::None;
        updateFlags_ |= bits;
        if (nonePending && bits != qzUpdateFlags::None)
            bitsRaised();
    }
    // Stores `value` when it differs and then raises `bits`; true when it changed.
    template <class T, class U> bool setRaising(T& field, U&& value, qzUpdateFlags bits) {
        if (field == value)
            return false;
        field = std::forward<U>(value);
        raise(bits);
        return true;
    }
    // The sprite's pending bits went from none to some (a layered sprite tells its layer).
    virtual void bitsRaised() {}

    void OnEnable() override;
    void OnDisable() override;
    // Leaves the clipping rectangle; the other sprites of the object and below stay clipped.
    void OnDestroy() override;

    bool customSize_ = false;
    engine::Color color_ = engine::Color::white();
    engine::Vec2 shear_{0, 0};
    engine::Ref<engine::Shader> shader_;
    bool useOutline_ = false;
    float outlineWidth_ = 1; // world units
    engine::Color outlineColor_ = engine::Color::black();
    bool isOnEnabled = false; // true while the component is enabled
    qzUpdateFlags updateFlags_ = qzUpdateFlags::All;
    engine::Ref<qzClipping> clip_;
    engine::Mat4 cachedWorldMatrix_{1}; // the object's local-to-world matrix as last seen
    int vertexCount_ = -1;              // −1 until first counted
    int indexCount_ = -1;
    engine::Ref<engine::Material> material_; // the cached material
};

} // namespace qz2D
