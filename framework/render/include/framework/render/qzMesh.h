// qzMesh.h — one batch of a layer: a component on a hidden object that also carries the engine's mesh
// filter and mesh renderer, holding the vertex, texture-coordinate, colour and index lists of every layered
// sprite assigned to it, drawn with one material.
//
// Upload: Apply hands the engine mesh exactly the arrays its gathered flags name (Vertex or Index:
// positions; UV; Color; Index: triangles; Normal: normals), each at exactly the list's count; the engine
// then uploads only those. No GL call happens here. Within an array whose length stayed, only the vertex
// slots the layer marked (MarkSlots: the sprites that rewrote them this frame) are written, so the engine
// uploads just that span; the mesh's own changes (slots removed, order changed) write the whole array.
//
// Double buffering: in dynamic mode the mesh alternates two engine meshes on every upload with changes, so
// the mesh being drawn is not the one being written; the flags of the previous upload are merged into the
// next one so that both buffers catch up.
//
// Lists: spriteList holds every sprite of the mesh in vertex-slot order; sortedSpriteList the sprites that
// have index slots, in draw order, their index ranges lying in the index list in that same order. The layer
// (qzLayer) decides where sprites go; the mesh keeps the lists, each join and leave costing only the
// sprite's own slots: a sprite that leaves becomes a none entry (its slots dead), and one given index slots
// is appended to joinedSpriteList with its index range at the end of the index list. Settle() then packs
// the slots and merges the joined sprites into draw order, once per layer update, before the upload; until
// then the counts and firstDrawn/lastDrawn answer for the mesh as if settled. The entries are plain
// pointers: a sprite leaves its mesh as it is destroyed, and a destroyed mesh lets go of its sprites, so no
// entry outlives its sprite.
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

#include <array>
#include <utility>
#include <vector>

namespace qz2D {

// Vertex slots rewritten since the last upload, per array: positions, texture coordinates, colours. An
// empty span under a set bit means the whole array.
using qzSlotSpans = std::array<engine::MeshSpan, 3>;
// The same slots as the runs they were written in, per array, neighbours merged.
using qzSlotRuns = std::array<std::vector<engine::MeshSpan>, 3>;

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
    bool hasTriangle() const { return drawnSprites_ > 0; }
    bool isDynamic() const { return mesh0.alive() && mesh1.alive(); }
    // The sprites of the mesh and their vertex count, none entries left out.
    int spriteCount() const { return liveSprites_; }
    int vertexCount() const { return liveVertices_; }
    // The vertex count of the sprites that have index slots.
    int drawnVertexCount() const { return drawnVertices_; }

    // Dynamic: two engine meshes, alternated. Switching on makes both and marks the next uploads All.
    void SetDynamic(bool dynamic);
    // The layer's once-per-frame upload: the mesh's own flags plus `additionalUpdateFlags`; then the mesh
    // object's active state follows its sprites; the flags are cleared.
    void Apply(qzUpdateFlags additionalUpdateFlags);
    // The slots [firstVertex, firstVertex + vertexCount) were rewritten for the arrays `written` names
    // (Vertex, UV, Color); the next Apply writes only the marked slots of those arrays.
    void MarkSlots(qzUpdateFlags written, int firstVertex, int vertexCount);
    // Apply with what the marked slots wrote since the last Apply.
    void ApplyMarked() { Apply(std::exchange(marked_, qzUpdateFlags::None)); }

    // Hands `mesh` the arrays `updateFlags` names (see the banner); with `slots`, only those slots of an
    // array whose length stayed, and with `runs` (covering `slots`) only the runs, when they are few. The
    // index list's values must name vertices of the list.
    static void FlushBuffers(engine::Mesh& mesh, qzUpdateFlags updateFlags,
                             const qzList<engine::Vec3>& vertices, const qzList<int>& indices,
                             const qzList<engine::Vec2>& uvs, const qzList<engine::Color32>& colors32,
                             const qzSlotSpans* slots = nullptr, const qzSlotRuns* runs = nullptr);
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

    // ---- slots and draw order (called by the layer)
    // Appends the sprite to spriteList (its vertex slots are the layer's to fill).
    void AddSprite(qzLayeredSprite& sprite);
    // Makes the sprite's spriteList entry none, leaving its slots dead until Settle(); false when the mesh
    // does not list it. Taking the last sprite empties every list at once.
    bool RemoveSprite(qzLayeredSprite& sprite);
    // Gives the sprite index slots at the end of the index list and sets its Index bit; it joins the draw
    // order at the next Settle(). Nothing when it has index slots.
    void AddIndices(qzLayeredSprite& sprite);
    // Takes the sprite's index slots away (they are dropped at the next Settle()); nothing without slots.
    void RemoveIndices(qzLayeredSprite& sprite);
    // The first and the last sprite in draw order among those with index slots; none when there are none.
    qzLayeredSprite* firstDrawn();
    qzLayeredSprite* lastDrawn();
    // Packs the vertex slots (the later sprites' data and index values move down over the dead ones),
    // merges the joined sprites into sortedSpriteList and rewrites the index list in draw order, setting the
    // upload bits of what moved. O(the mesh) when anything changed since the last settle, else nothing.
    void Settle();
    bool settled() const { return !slotsDirty_ && !indicesDirty_; }
    // Only the draw order: the joined sprites merge into sortedSpriteList (every entry then at its
    // sortedIndexInMesh), leaving the slots and the index list for Settle().
    void SettleOrder();

    bool isOutLine = false;                           // outline mode of the whole mesh (layers never set it)
    engine::Color32 outLineColor{255, 255, 255, 255}; // outline colour of the whole mesh
    engine::Ref<engine::MeshRenderer> cachedRenderer;
    engine::Ref<engine::MeshFilter> cachedFilter;
    std::vector<qzLayeredSprite*> spriteList;       // every sprite, in vertex-slot order
    std::vector<qzLayeredSprite*> sortedSpriteList; // sprites with index slots, in draw order
    // The sprites given index slots since the last settle: a heap, the last drawn on top.
    std::vector<qzLayeredSprite*> joinedSpriteList;
    engine::Ref<engine::Mesh> mesh0;
    engine::Ref<engine::Mesh> mesh1; // only in dynamic mode
    bool isEvenMeshBuffer = true;    // mesh0 is the current buffer
    qzList<engine::Vec3> vertices;
    qzList<int> indices{6};
    qzList<engine::Vec2> uvs;
    qzList<engine::Color32> colors32;
    qzUpdateFlags updateFlags = qzUpdateFlags::None;     // changes of the mesh itself (slots removed, order)
    qzUpdateFlags lastUpdateFlags = qzUpdateFlags::None; // the flags of the previous upload
    qzSlotSpans dirtySlots{};                            // marked since the last upload
    qzSlotSpans lastDirtySlots{};                        // what the previous upload wrote

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Initialise();
    engine::Mesh* currentBuffer() const;
    void releaseSprites(); // every listed sprite forgets this mesh
    void resetLists();     // empties the sprite and buffer lists and the counts
    struct SettleScratch;
    void mergeJoined(SettleScratch& scratch);
    static void placeSorted(qzLayeredSprite& sprite, std::size_t i);

    qzUpdateFlags marked_ = qzUpdateFlags::None; // what MarkSlots was told since the last Apply
    // dirtySlots and lastDirtySlots as written, run by run, at most kMaxRuns per array; an overflowed
    // list no longer covers its span, which then goes as one.
    static constexpr std::size_t kMaxRuns = 512;
    qzSlotRuns dirtyRuns_;
    qzSlotRuns lastDirtyRuns_;
    std::array<bool, 3> runsOverflowed_{};
    std::array<bool, 3> lastRunsOverflowed_{true, true, true};
    int liveSprites_ = 0;
    int liveVertices_ = 0;
    int drawnSprites_ = 0;
    int drawnVertices_ = 0;
    bool slotsDirty_ = false;                       // spriteList has none entries
    bool sortedHoles_ = false;                      // sortedSpriteList has none entries
    bool indicesDirty_ = false;                     // the index list is not the drawn ranges in draw order
    std::size_t sortedFront_ = 0;                   // sortedSpriteList's entries before it are none
    std::vector<qzLayeredSprite*> joinedFirstHeap_; // the joined sprites, the first drawn on top
};

} // namespace qz2D
