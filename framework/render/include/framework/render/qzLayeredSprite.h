// qzLayeredSprite.h — the base of every sprite drawn batched in a layer (qzSprite, the text sprite): its
// depth, its place in the layer and in one of the layer's meshes, and its shown/hidden state.
//
// Slots. In a layer the sprite owns vertexCount() consecutive vertex slots from vertexBufferIndex (in the
// vertex, texture-coordinate and colour lists of its mesh) and, while it is in the mesh's index list,
// indexCount() consecutive index slots from indexBufferIndex. The slots stay where they are until the
// sprite is removed, resized, given another material or moves past a neighbour in depth; every other
// change rewrites only its own slots. The layer (qzLayer) is the only writer of the placement fields below.
//
// Order. Sprites are drawn by global depth (depth_ plus the global depth of the nearest layered sprite
// above it in the object tree), ties broken by the order in which they joined the layer (spriteIdInLayer).
//
// Hiding. With enableFastShowHide (the default) a hidden sprite keeps its slots and indices and has its
// vertices collapsed onto its first vertex, so its triangles draw nothing; without it a hidden sprite's
// index range is cut out of the index list.
//
// Lifetime: the sprite holds its layer by reference (Ref); a destroyed sprite leaves its layer (and its
// clipping rectangle) in OnDestroy, and its mesh in any case, so no mesh ever lists a destroyed sprite.
//
// Clipping: a layered sprite may only be clipped by a clipping rectangle inside its own layer.
#pragma once

#include "framework/render/qzSpriteBase.h"
#include "framework/render/qzUpdateFlags.h"
#include "framework/util/qzList.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Types.h"

#include <vector>

namespace qz2D {

class qzLayer;
class qzMesh;

// The layer's private access to a sprite. qzLayeredSprite implements it privately; the layer reaches it
// through a reference of this type.
class IFriendOfLayer {
public:
    virtual float globalDepth() const = 0;
    virtual void globalDepth(float value) = 0;
    // Stores the layer; a sprite that had none and gets one runs OnPreAddToLayer() first.
    virtual void DoSetLayer(qzLayer* layer) = 0;
    virtual void DoSetBufferSize(int vertexCount, int indexCount) = 0;
    // Drops the cached material so the next material() looks it up again.
    virtual void SetMaterialDirty() = 0;

protected:
    ~IFriendOfLayer() = default;
};

class qzLayeredSprite : public qzSpriteBase, public IFriendOfLayer {
public:
    // Whether sprites of `world` hide by collapsing vertices (slots and indices kept) rather than by
    // removing indices (on unless switched off).
    static bool& enableFastShowHide(engine::World& world);

    // A sprite destroyed without OnDestroy (never created) still leaves its mesh.
    ~qzLayeredSprite() override;

    // ---- depth and order
    float depth() const { return depth_; }
    // In a layer, a new depth marks the object's subtree for re-sorting at the next layer update.
    void depth(float value);
    // −1 before, 1 after, 0 when both global depth and join order are equal.
    int CompareTo(const qzLayeredSprite& other) const;
    friend bool operator<(const qzLayeredSprite& a, const qzLayeredSprite& b) { return a.CompareTo(b) < 0; }
    friend bool operator>(const qzLayeredSprite& a, const qzLayeredSprite& b) { return a.CompareTo(b) > 0; }
    friend bool operator<=(const qzLayeredSprite& a, const qzLayeredSprite& b) { return a.CompareTo(b) <= 0; }
    friend bool operator>=(const qzLayeredSprite& a, const qzLayeredSprite& b) { return a.CompareTo(b) >= 0; }

    // ---- layer membership
    qzLayer* layer() const { return layer_.get(); }
    // Same layer: nothing; a layer: joins it with the whole subtree (layer->Add(*this, true)); none: leaves
    // the current layer with the whole subtree.
    void SetLayer(qzLayer* layer);
    bool isInIndexBuffer() const { return indexBufferIndex != -1; }
    // Only false is taken (indexBufferIndex = −1); true logs an error and changes nothing.
    void isInIndexBuffer(bool value);
    // Hidden: the vertices are collapsed. Setting a new value sets the Transparent bit.
    bool transparent() const { return transparent_; }
    void transparent(bool value);
    // Forgets the layer and the index slots, without touching any mesh.
    void ResetLayerProperties();

    // ---- qzSpriteBase
    // In a layer: FastShowSprite with fast show/hide, else ShowSprite.
    void Show() override;
    // In a layer: HideSprite without fast show/hide; otherwise marks the sprite hidden (Transparent bit).
    void Hide() override;
    // In a layer the layer re-files the sprite under its new material; outside, the cached one is dropped.
    void UpdateMaterial() override;
    // Local space: the transform's local scale; world space: the length of the cached world matrix's x
    // (or y) axis.
    float GetScaleX(engine::Space space) const override;
    float GetScaleY(engine::Space space) const override;
    // The shown/hidden pass every layered sprite runs before its own building (call it first from the
    // override). Answers Vertex | Transparent when the shown state changed (a newly hidden sprite has its
    // slots collapsed onto its first vertex here), else None; a hidden sprite loses its Vertex bit.
    // Outside a layer there is nothing to show or hide in: it answers None and changes nothing.
    qzUpdateFlags UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                qzList<engine::Color32>* colors32, qzList<int>* indices) override;

    // ---- qzPlane
    // The world vertices as drawn: GetVertices(World), then through the mesh object's matrix (its depth)
    // when the sprite sits in one of its layer's meshes.
    std::vector<engine::Vec3> GetWorldVertices() override;

    // ---- clipping
    // False (and the error "Can not add to clip which not in current layer!") when the sprite is in a
    // layer and `clipTransform` does not lie inside the layer's object.
    bool ClipInLayer(const engine::Transform& clipTransform) const;
    // A clip outside the sprite's layer is refused (ClipInLayer); otherwise as qzSpriteBase::SetClip.
    void SetClip(qzClipping* clip) override;

    // ---- what the layer calls
    // The transform, cached on first use together with its local-to-world matrix.
    engine::Transform& cachedTransform();
    // When the transform moved since the last look: takes the new local-to-world matrix and sets Vertex.
    void UpdateTransform();
    // Appends the sprite's vertexCount() empty slots to the vertex, colour (when given) and
    // texture-coordinate lists, from vertexBufferIndex = the current vertex count; sets every bit but
    // Index.
    virtual void FillBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                             qzList<engine::Color32>* colors32);
    // Just before the sprite first joins a layer: sprites fix their vertex and index counts here.
    virtual void OnPreAddToLayer() {}

    // ---- placement, kept by the layer (read freely; write only from qzLayer)
    int spriteIdInLayer = -1;    // order of joining the layer; breaks ties of equal depth
    int spriteIndexInMesh = -1;  // position in the mesh's spriteList
    int vertexBufferIndex = -1;  // first vertex slot in the mesh
    int indexBufferIndex = -1;   // first index slot in the mesh; −1: not in the index list
    qzMesh* ownerMesh = nullptr; // the mesh whose lists hold the sprite; none when in none
    // With index slots: the position in the mesh's sortedSpriteList, or, while `joinedUnsorted` (given
    // index slots since the mesh last settled), in its joinedSpriteList and its heap of the first drawn.
    int sortedIndexInMesh = -1;
    int joinedFirstSlot = -1;
    bool joinedUnsorted = false;
    bool globalDepthMoved = false; // scratch of the layer's depth update
    int movedSlot = -1; // position in the layer's list of moved or changed sprites; −1: not listed

protected:
    // Leaves the clipping rectangle, then the layer; a sprite still listed in a mesh leaves it too.
    void OnDestroy() override;

    // ---- the layer as the sprite's own building sees it (virtual so a test can stand in for a layer)
    virtual bool inLayer() const { return layer_.alive(); }
    // The layer's alpha (1 outside a layer), multiplied into the vertex colours.
    virtual float layerAlpha() const;
    virtual int firstVertexSlot() const { return vertexBufferIndex; }
    virtual int firstIndexSlot() const { return indexBufferIndex; }
    // The layer gives the sprite slots for these counts; outside a layer the counts are simply stored.
    virtual void resizeLayerSlots(int vertexCount, int indexCount);
    // Lists the sprite with its layer for the next update.
    void bitsRaised() override;

    float depth_ = 0;         // relative to the nearest layered sprite above in the object tree
    bool transparent_ = true; // hidden: vertices collapsed
    engine::Ref<qzLayer> layer_;
    float globalDepth_ = 0; // depth_ + the global depth of the nearest layered sprite above
    engine::Transform* cachedTransform_ = nullptr; // the component's transform, once used

private:
    // The transform tells the layer of this sprite's moves; an object with two layered sprites tells
    // both through the object.
    void listenToTransform();
    void stopListening();
    static void transformChanged(void* sprite);
    static void objectChanged(void* object);
    void leaveMovedList();

private:
    // ---- IFriendOfLayer
    float globalDepth() const override { return globalDepth_; }
    void globalDepth(float value) override { globalDepth_ = value; }
    void DoSetLayer(qzLayer* layer) override;
    void DoSetBufferSize(int vertexCount, int indexCount) override;
    void SetMaterialDirty() override;
};

} // namespace qz2D
