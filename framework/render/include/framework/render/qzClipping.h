// qzClipping.h — a rectangle (a qzPlane) that clips every sprite placed under it.
//
// Clipped sprites draw with the clipping variant of their shader (its name followed by " (Clipping)"),
// whose fragments outside the material vector "_ClipRect" are discarded. That vector is the world-space
// axis-aligned bounding rectangle of the clip's four world corners, as (centre x, centre y, width, height).
//
// Materials: each clip keeps its own table, one material per (clipping shader, texture), so sprites under
// one clip that share a texture still batch in a layer, and moving the clip only rewrites "_ClipRect" on
// each of its materials. The clip owns them: they die with it, after every sprite below it has gone back to
// unclipped materials.
//
// Per frame (AfterUpdate in the Clipping group: after sprite animation, before the 2D renderer): a clip
// whose world x or y moved, or whose size, anchor or offset changed (marked dirty by the setters), writes
// the new vector to all its materials. Rotation or scale changes alone do not mark it.
//
// Failures: a missing clipping shader logs the error "Failed to find clip shader named <name> (Clipping)"
// and the sprite draws unclipped with its shared material. A layered sprite may only be clipped by a clip
// inside its own layer.
#pragma once

#include "framework/render/MaterialTableKey.h"
#include "framework/render/qzPlane.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace qz2D {

class qzSpriteBase;

class qzClipping : public qzPlane {
public:
    // Appended to a shader's name to find its clipping variant.
    static constexpr const char* shaderPostfix = " (Clipping)";

    // ---- qzPlane: a changed value is stored and marks the clip dirty.
    void width(float value) override;
    void height(float value) override;
    void anchor(Anchor value) override;
    void offset(engine::Vec2 value) override;
    using qzPlane::anchor;
    using qzPlane::height;
    using qzPlane::offset;
    using qzPlane::width;

    // Nothing when the sprite is already under this clip. A sprite under another clip first leaves it (with
    // its whole object subtree); then every sprite on the sprite's object and its descendants, inactive
    // ones included, is clipped by this one; an object outside the clip's object is re-parented under it
    // (keeping its world placement).
    void Add(qzSpriteBase& sprite);
    // The same for every sprite on the object and its descendants, without leaving an earlier clip.
    void Add(engine::Object& object);
    // The sprite's whole object: every sprite on it and its descendants, inactive ones included, is
    // unclipped.
    void Remove(qzSpriteBase& sprite);
    void Remove(engine::Object& object);

    // This clip's material for the clipping variant of `shader` ("qz2D/Alpha Blended (Clipping)" without
    // one) and `texture`, made on first request with "_ClipRect" set; none when the variant is missing.
    engine::Material* GetClippedMaterial(engine::Shader* shader, engine::Texture2D* texture);

    void SetDirty() { dirty = true; }
    // Writes the rectangle to the materials now when the clip is dirty, and clears the mark.
    void CheckDirty();
    // Writes the current clip vector as "_ClipRect" on every material of the table.
    void UpdateClipMaterials();
    // (centre x, centre y, width, height) of the world-space bounding rectangle of the clip's corners.
    engine::Vec4 clipVector() const;

    engine::AfterUpdateOrder afterUpdateOrder() const override { return engine::AfterUpdateOrder::Clipping; }

protected:
    // Clips every sprite already below it (inactive ones included) and writes its rectangle.
    void OnCreate() override;
    void AfterUpdate() override;
    // Every sprite it clipped goes back to unclipped materials, also those moved out of its subtree since.
    void OnDestroy() override;

private:
    friend class qzSpriteBase; // reports each sprite that takes this clip (Track)
    void Track(qzSpriteBase& sprite);

    // Gives every sprite on the object and its descendants (inactive ones included) this clip or none.
    void setClipBelow(engine::Object& object, qzClipping* clip);

    MaterialTable materialTable;   // this clip's materials
    engine::Vec2 currentPos{0, 0}; // world x and y when the materials were last updated
    bool dirty = false;            // the rectangle must be written to the materials
    // Every sprite that took this clip; entries of sprites gone or clipped elsewhere are dropped in bulk.
    std::vector<engine::Ref<engine::Component>> tracked;
    std::size_t compactTrackedAt = kMinTrackedCompaction;
    static constexpr std::size_t kMinTrackedCompaction = 64;
};

} // namespace qz2D
