// qzMesh.h — one batch of a layer: a component on a hidden object that also carries the engine's mesh
// filter and mesh renderer, holding the vertex, texture-coordinate, colour and index lists of every layered
// sprite assigned to it, drawn with one material.
//
// Upload: Apply hands the engine mesh exactly the arrays its gathered flags name (Vertex or Index:
// positions; UV; Color; Index: triangles; Normal: normals), each at exactly the list's count; the engine
// then uploads only those. No GL call happens here.
//
// Double buffering: in dynamic mode the mesh alternates two engine meshes on every upload with changes, so
// the mesh being drawn is not the one being written; the flags of the previous upload are merged into the
// next one so that both buffers catch up.
//
// Lists: spriteList holds every sprite of the mesh in vertex-slot order; sortedSpriteList the sprites that
// have index slots, in draw order, their index ranges lying in the index list in that same order. The layer
// (qzLayer) keeps both and the four buffer lists; the mesh only uploads them. The entries are plain
// pointers (the lists are shifted on every join and leave, so they stay trivially movable): a sprite leaves
// its mesh as it is destroyed, and a destroyed mesh lets go of its sprites, so no entry outlives its sprite.
//
// Ownership: the engine meshes are world assets owned by this component and destroyed with it; the material
// is a shared one (qz2DRenderer::GetMaterial), not owned.
#pragma once

#include "framework/render/qzUpdateFlags.h"
#include "framework/util/qzList.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Types.h"

#include <vector>

namespace qz2D {

class qzLayer;
class qzLayeredSprite;

class qzMesh : public engine::Component {
public:
    static constexpr int QUAD_INDEX_COUNT = 6;
    static constexpr int QUAD_VERTEX_COUNT = 4;
    static constexpr int MAX_VERTEX_COUNT = 65000;
    static constexpr int MAX_QUAD_COUNT = 16250;

    // Whether dynamic meshes of `world` alternate two engine meshes (on unless switched off).
    static bool& enableDoubleBuffer(engine::World& world);

    // A new nameless root object, hidden and never saved, carrying a filter, a renderer and an initialised
    // qzMesh.
    static qzMesh& Create(qzLayer& layer);

    // The renderer's shared material; none without a renderer. Setting it without a renderer logs an error.
    engine::Material* material() const;
    void material(engine::Material* value);
    bool hasTriangle() const { return !sortedSpriteList.empty(); }
    bool isDynamic() const { return mesh0.alive() && mesh1.alive(); }
    int vertexCount() const { return vertices.Count; }

    // Dynamic: two engine meshes, alternated. Switching on makes both and marks the next uploads All.
    void SetDynamic(bool dynamic);
    // The layer's once-per-frame upload: the mesh's own flags plus `additionalUpdateFlags`; then the mesh
    // object's active state follows its sprites; the flags are cleared.
    void Apply(qzUpdateFlags additionalUpdateFlags);

    // Hands `mesh` the arrays `updateFlags` names (see the banner). The index list's values must name
    // vertices of the list.
    static void FlushBuffers(engine::Mesh& mesh, qzUpdateFlags updateFlags,
                             const qzList<engine::Vec3>& vertices, const qzList<int>& indices,
                             const qzList<engine::Vec2>& uvs, const qzList<engine::Color32>& colors32);
    // The outline form: nine copies of the geometry, eight shifted by `sfactor` world units in the eight
    // directions and coloured `outColor`, then the geometry itself on top; uploaded as FlushBuffers does.
    // Uses the current world's scratch lists; allocates only when they grow.
    static void FlushBuffersQZ(engine::Mesh& mesh, qzUpdateFlags updateFlags,
                               const qzList<engine::Vec3>& vertices, const qzList<int>& indices,
                               const qzList<engine::Vec2>& uvs, const qzList<engine::Color32>& colors32,
                               float sfactor, engine::Color32 outColor);

    // Dynamic mode: switches to the other buffer (when double buffering) and makes it the filter's mesh.
    engine::Mesh* SwapMeshBuffer();
    // The current engine mesh (made when missing), set as the filter's shared mesh.
    engine::Mesh* GetMeshBuffer();
    // A new engine mesh named "qz2D Layered Mesh", never saved.
    engine::Mesh& CreateMesh();
    void RecalculateBounds();
    // Trims spare capacity of the sprite list and the buffer lists; sets UV, Color and Normal.
    void Compact();
    // Empties both sprite lists (the sprites forget the mesh) and the buffer lists, clears both engine
    // meshes and the flags.
    void Clear();
    // Logs the mesh's sprite count, current buffer and every array.
    void OutputDebugInfo();

    bool isOutLine = false;                           // outline mode of the whole mesh (layers never set it)
    engine::Color32 outLineColor{255, 255, 255, 255}; // outline colour of the whole mesh
    engine::Ref<engine::MeshRenderer> cachedRenderer;
    engine::Ref<engine::MeshFilter> cachedFilter;
    std::vector<qzLayeredSprite*> spriteList;       // every sprite, in vertex-slot order
    std::vector<qzLayeredSprite*> sortedSpriteList; // sprites with index slots, in draw order
    engine::Ref<engine::Mesh> mesh0;
    engine::Ref<engine::Mesh> mesh1; // only in dynamic mode
    bool isEvenMeshBuffer = true;    // mesh0 is the current buffer
    qzList<engine::Vec3> vertices;
    qzList<int> indices{6};
    qzList<engine::Vec2> uvs;
    qzList<engine::Color32> colors32;
    qzUpdateFlags updateFlags = qzUpdateFlags::None;     // changes of the mesh itself (slots removed, order)
    qzUpdateFlags lastUpdateFlags = qzUpdateFlags::None; // the flags of the previous upload

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Initialise();
    engine::Mesh* currentBuffer() const;
    void releaseSprites(); // every listed sprite forgets this mesh
};

} // namespace qz2D
