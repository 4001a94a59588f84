// qzStandaloneSprite.h — the base of sprites that live outside any layer: each owns an engine mesh on its
// own object, built in the object's local space and drawn by the object's mesh renderer with the object's
// transform. Suits sprites placed freely in a 3D scene or animated on their own.
//
// Buffers. The four lists hold exactly the sprite's own slots, from slot 0: vertexCount() vertex, colour
// and texture-coordinate slots and indexCount() index slots. They are sized by UpdateBufferSize() and
// FillBuffers(); the subclass writes them in UpdateBuffers().
//
// Per frame (AfterUpdate in the Clipping group: after sprite animation, before the 2D renderer), and at
// once through QZMeshUpdate(): a sprite with pending bits that is visible rewrites the flagged parts and
// uploads exactly those arrays (qzMesh::FlushBuffers), or, with useOutline, nine copies of them: eight
// shifted by outlineWidth in the eight directions in outlineColor, then the sprite itself on top
// (qzMesh::FlushBuffersQZ). A sprite that is not visible keeps its bits until it is.
//
// Showing is the renderer: Show() enables it and Hide() disables it; an index upload enables it exactly
// when there are indices to draw.
//
// Ownership: the sprite makes its engine mesh ("qz2D Mesh", never saved, dynamic) at creation and destroys
// it when destroyed; the object's mesh filter and mesh renderer are added at creation when missing and
// stay with the object. One draw call per sprite.
#pragma once

#include "framework/render/qzSpriteBase.h"
#include "framework/util/qzList.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Types.h"

#include <vector>

namespace qz2D {

class qzStandaloneSprite : public qzSpriteBase {
public:
    // The cached mesh, else the mesh filter's shared mesh; none before creation.
    engine::Mesh* mesh() const;
    // Caches the mesh and makes it the filter's shared mesh. The sprite writes into it from now on.
    void mesh(engine::Mesh* value);
    // The object's mesh renderer, found on first use; none before creation.
    engine::MeshRenderer* cachedRenderer();

    // ---- qzSpriteBase
    void Show() override; // enables the renderer
    void Hide() override; // disables the renderer
    // Drops the cached material and gives the renderer the sprite's material, looked up again.
    void UpdateMaterial() override;
    // Local space: the transform's local scale; world space: the object's world (lossy) scale.
    float GetScaleX(engine::Space space) const override;
    float GetScaleY(engine::Space space) const override;
    // GetVertices(Self) through the object's current local-to-world matrix.
    std::vector<engine::Vec3> GetWorldVertices() override;

    // Recounts the slots (UpdateVertexAndIndexCount); when either count changed, the four lists are
    // emptied and filled again (FillBuffers).
    virtual void UpdateBufferSize();
    // Appends vertexCount() empty slots to the vertex, colour and texture-coordinate lists and
    // indexCount() to the index list; sets every bit.
    void FillBuffers();
    // The per-frame update (see the banner), at once.
    void QZMeshUpdate();
    // Sets vertexCount_ and indexCount_ to what the sprite needs now.
    virtual void UpdateVertexAndIndexCount() = 0;

    engine::AfterUpdateOrder afterUpdateOrder() const override { return engine::AfterUpdateOrder::Clipping; }

protected:
    void OnCreate() override;
    // Marks the sprite enabled and shows it when visible; a sprite that has no slots yet (or whose renderer
    // has no material) gets its material, and one without slots its counts and its slots.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void AfterUpdate() override { QZMeshUpdate(); }

    // A sprite that lays itself out on every update (stand-alone text) answers true: it then always gets
    // the Text bit before the update.
    virtual bool laysOutEveryUpdate() const { return false; }

    engine::Ref<engine::MeshRenderer> cachedRenderer_;
    engine::Ref<engine::Mesh> mesh_; // made at creation, destroyed with the sprite
    qzList<engine::Vec3> vertices;   // local space
    qzList<int> indices{6};
    qzList<engine::Vec2> uvs;
    qzList<engine::Color32> colors32;
};

} // namespace qz2D
