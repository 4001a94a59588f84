// qzLayer.h — a component under which layered sprites live, packed into a few batched meshes (qzMesh), one
// material per mesh.
//
// Meshes. meshList runs from the first drawn to the last drawn: the meshes drawn later hold the sprites
// of greater depth, and within each mesh the index list is kept in draw order by incremental updates
// (binary-search insertion, range removal), so nothing is ever sorted as a whole. A mesh holds at most
// maxVertexCount() vertices: maxDynamicMeshVertex (90000) in a Dynamic layer, 65000 in a Static one.
// Meshes are split, merged and shifted only when a sprite's depth order or size forces it.
//
// Per frame (UpdateSprites, run by qz2DRenderer after all other per-frame work): empty meshes are destroyed
// (the mesh below refilled from above when it has room), depths marked dirty are re-sorted, every mesh
// settles (qzMesh::Settle: slots packed, joined sprites merged into draw order), then every sprite with
// pending bits rewrites its own slots and each mesh uploads exactly the arrays those bits name. Destroyed
// sprites have left their meshes already, as they were destroyed.
//
// Cost: a join or a leave costs the sprite's own slots (plus the meshes it passes); a frame's depth changes
// cost a sort of the sprites that moved and a look at their neighbours; each changed mesh settles once.
//
// Ownership: the layer owns its mesh objects (hidden root objects). They exist while the layer is enabled:
// disabling it destroys them (every sprite loses its slots), enabling it takes every layered sprite under
// its object back (GenerateMeshes). It refers to its sprites without owning them. Main thread of its
// world only: the pending resize/material registration is kept by the world.
//
// Failures: "Sprite not in this layer." (warning) when removing a sprite of another layer; "Sprite's
// hierarchy is invalid!" (error) when a sprite under the layer's object belongs to another layer as meshes
// are destroyed; a sprite without a material is silently not added.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qz2D {

class qz2DRenderer;
class qzLayeredSprite;
class qzMesh;

enum class qzLayerType : std::int32_t {
    Static = 0,  // one engine mesh per batch
    Dynamic = 1, // two engine meshes per batch, alternated on every upload with changes
};

class qzLayer : public engine::Component {
public:
    // The largest vertex count of one mesh in a Dynamic layer of `world` (90000 unless set).
    static int& maxDynamicMeshVertex(engine::World& world);
    static constexpr int kMaxStaticMeshVertex = 65000; // the same for Static layers

    // ---- properties
    bool show() const { return show_; }
    // Activates every live mesh object that has sorted sprites when showing, deactivates all otherwise.
    void show(bool value);
    // With ordered on, every sprite that joins gets a fresh id (equal depths draw in joining order).
    bool ordered() const { return ordered_; }
    void ordered(bool value) { ordered_ = value; }
    qzLayerType layerType() const { return layerType_; }
    // Switches every mesh to single or double buffering; a switch to Static ends with Compact().
    void layerType(qzLayerType value);
    // Multiplied into every sprite's vertex alpha; a change rewrites every sprite's colours once.
    float alpha() const { return alpha_; }
    void alpha(float value);
    // The layer's own depth, used when the renderer lets layers choose it (customizeLayerZ).
    float customZ() const { return zMin_; }
    void customZ(float value); // stores, then SetWorldBoundsMinZ(value)
    // maxDynamicMeshVertex for Dynamic layers, kMaxStaticMeshVertex for Static ones.
    int maxVertexCount() const;

    // ---- sprites
    // Recursive: the sprite's object and its whole subtree (inactive objects included) join, after leaving
    // any other layer; an object outside the layer's object is re-parented under it. Not recursive: only
    // this sprite, as a new member.
    void Add(qzLayeredSprite& sprite, bool recursively);
    void Add(engine::Object& object);
    // Recursive: every layered sprite on the sprite's object and below leaves. Not recursive: this sprite
    // only; one of another layer logs "Sprite not in this layer." and is left unchanged.
    void Remove(qzLayeredSprite& sprite, bool recursively);
    void Remove(engine::Object& object, bool recursively);
    // Show: give a sprite without index slots its indices, or mark a hidden one shown. Hide: cut its
    // indices out. The Fast forms keep slots and indices and only collapse or restore the vertices.
    void ShowSprite(qzLayeredSprite& sprite);
    void HideSprite(qzLayeredSprite& sprite);
    void FastShowSprite(qzLayeredSprite& sprite);
    void FastHideSprite(qzLayeredSprite& sprite);

    // ---- per-frame work and maintenance
    // The per-frame update (see the banner); nothing while show() is false.
    void UpdateSprites();
    // Every layered sprite under the layer's object (inactive included) not yet in this layer joins.
    void GenerateMeshes();
    // Every sprite under the layer's object loses its layer and slots; every mesh object is destroyed.
    void DestroyMeshes();
    // Destroys and regenerates the meshes tightly packed, keeping their world z.
    void Compact();
    // Places every live mesh, from the last to the first, at world (0, 0, z), raising z by 0.01 after
    // each; answers z after the last.
    float SetWorldBoundsMinZ(float z);
    // Marks the object's subtree for depth re-sorting at the next update. Constant time: the overlap of
    // marked subtrees (an object under another marked one, or marked twice) is removed once, at the update.
    void SetDepthDirty(engine::Object& object);
    // Places every sprite whose global depth changed at once: those still between their neighbours keep
    // their slots, the others leave and join again where they now fall.
    void UpdateAllSpritesDepth();
    // Settles every mesh: its lists read exactly as they will be drawn (the update does this itself).
    void SettleMeshes();
    // Gives the sprite slots for new counts, moving it to whichever mesh then fits.
    void SetSpriteBufferSize(qzLayeredSprite& sprite, int vertexCount, int indexCount);
    // Re-files the sprite under its current material (removed with the old one, added with the new).
    void RefreshSpriteMaterial(qzLayeredSprite& sprite);
    // The sprite's transform may have moved, or its bits were raised: the next update looks at it (its
    // transform's listener and its bits call this); ForgetMoved takes a leaving sprite off that list.
    void NoteMoved(qzLayeredSprite& sprite);
    void ForgetMoved(qzLayeredSprite& sprite);
    // A dynamic font's texture was rebuilt: every sprite with pending bits updates once more this frame.
    void OnFontTextureRebuilt() { anyFontTextureRefreshed = true; }
    // Cuts the sprite's slots out of the mesh (the later sprites move down); the sprite keeps its layer.
    static void RemoveFromMesh(qzLayeredSprite& sprite, qzMesh& mesh);

    // ---- queries
    // The position in meshList of the first live mesh with the sprite's material whose spriteList holds
    // the sprite at its spriteIndexInMesh; −1 when none.
    int IndexOfMesh(qzLayeredSprite& sprite);
    // The mesh that holds the sprite, none when it is in none.
    qzMesh* MeshOf(qzLayeredSprite& sprite);
    // The live meshes, first drawn first.
    std::vector<qzMesh*> liveMeshes() const;

    // First drawn to last drawn; a mesh destroyed from outside stays as a dead entry until the next update.
    std::vector<engine::Ref<qzMesh>> meshList;

    // The renderer a layer made from a document joins (appended to its list) when created; none leaves
    // the listing to whoever made the layer (qz2DRenderer::CreateLayer, InsertLayer, which set it). New
    // meshes are placed by this renderer, so a screen with two renderers keeps each layer at its own depth.
    engine::Ref<qz2DRenderer> renderer;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // ---- joining and leaving
    // Joins the layer as DoAddSprite does, after leaving any other layer; a member is left alone.
    void Join(qzLayeredSprite& sprite, bool newSprite);
    void DoAddSprite(qzLayeredSprite& sprite, bool newSprite);
    void AddToMesh(qzLayeredSprite& sprite, qzMesh& mesh);

    // ---- choosing, splitting, shifting meshes
    qzMesh& GetMeshToAdd(qzLayeredSprite& sprite);
    qzMesh& GetNewMesh(engine::Material* material, int index);
    qzMesh& CreateNewMesh(engine::Material* material, int index);
    int GetBelowVertexCountInMesh(int k, const qzLayeredSprite& sprite, int max, int& aboveSpriteIndex);
    void ShiftSpritesUp(int k, int newVertexCount, int max);
    void ShiftSpritesDown(int k, int newVertexCount, int max);
    qzMesh& GetShiftedMesh(int k, qzLayeredSprite& sprite, int max);
    int IndexOfLiveMesh(const qzMesh& mesh) const;

    // ---- depth
    static float ParentGlobalDepth(const engine::Object& object);
    void UpdateSpriteDepthRecursively(engine::Object& object, float parentGlobalDepth);
    void UpdateSpriteDepth(qzLayeredSprite& sprite, float globalDepth);
    void PlaceMovedSprites();
    // Whether the sprite lies between the nearest non-empty meshes below and above mesh k.
    bool WithinNeighbours(const qzLayeredSprite& sprite, int k);

    // ---- per frame
    void CleanUpMeshes();
    // Rewrites the pending parts of the listed sprites that are drawn and uploads each mesh, last first.
    void UpdateMeshes(bool transformsAndAlpha);

    // Every layered sprite on the object and its descendants, inactive ones included.
    static std::vector<qzLayeredSprite*> SpritesBelow(engine::Object& object);
    void ResortDepths(); // asks its renderer (else the world's) to re-place layers and meshes

    bool show_ = true;
    bool ordered_ = true;
    qzLayerType layerType_ = qzLayerType::Dynamic;
    float alpha_ = 1;
    float zMin_ = 0; // world z of the layer when the renderer lets layers choose it
    int nextSpriteUniqueId = 0;
    bool alphaHasChanged = false;
    // Sprites whose transform may have moved, or whose bits were raised, since they were last written
    // (qzLayeredSprite::movedSlot); holes are sprites that left. Only these are looked at per frame.
    std::vector<qzLayeredSprite*> movedSprites_;
    bool anyFontTextureRefreshed = false;
    std::vector<engine::Ref<engine::Object>> depthDirtyGoList; // subtrees whose depths must be recomputed
    std::vector<qzLayeredSprite*> movingSprites;               // scratch of the shifts, kept to reuse
    // Scratch of the depth update: the new global depths, the sprites whose global depth changed, where
    // each mesh starts in the layer's draw order, the moved sprites by position with the ends of their
    // runs, and the moved sprites that leave their place with their mesh.
    std::vector<std::pair<qzLayeredSprite*, float>> newDepths;
    std::vector<qzLayeredSprite*> depthMoved;
    std::vector<std::pair<int, qzMesh*>> meshOffsets;
    std::vector<std::pair<int, qzLayeredSprite*>> movedAt;
    std::vector<int> runEnds;
    std::vector<std::pair<qzLayeredSprite*, qzMesh*>> leaving;
    // Scratch of the overlap removal: each marked object with its first place in depthDirtyGoList, by
    // address.
    std::vector<std::pair<const engine::Object*, std::size_t>> depthDirtyByObject;
    void RemoveDepthDirtyOverlap();
};

} // namespace qz2D
