// qzLayeredSprite.cpp — the layer side of a sprite: depth and order, membership, the shown/hidden pass.
#include "framework/render/qzLayeredSprite.h"

#include "framework/render/qzClipping.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzMesh.h"
#include "framework/util/qzSetter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace qz2D {

namespace {
// The world's switch for how sprites hide.
struct ShowHideSwitch {
    // On by default, so Show and Hide take the fast path until someone switches it off for this
    // world.
    bool enableFastShowHide = true;
};
} // namespace

// Returns a reference, so assigning through the call changes the value that Show and Hide read
// next.
bool& qzLayeredSprite::enableFastShowHide(engine::World& world) {
    return world.local<ShowHideSwitch>().enableFastShowHide;
}

// ---- depth and order

void qzLayeredSprite::depth(float value) {
    if (!setIfChanged(depth_, value))
        return;
    if (qzLayer* l = layer_.get())
        l->SetDepthDirty(object());
}

// Orders by globalDepth_ rather than depth_, with spriteIdInLayer breaking ties. Two sprites at
// depth 2 with ids 5 and 9 give -1, so equal depths still have a stable order.
int qzLayeredSprite::CompareTo(const qzLayeredSprite& other) const {
    if (globalDepth_ < other.globalDepth_)
        return -1;
    if (globalDepth_ > other.globalDepth_)
        return 1;
    if (spriteIdInLayer < other.spriteIdInLayer)
        return -1;
    if (spriteIdInLayer > other.spriteIdInLayer)
        return 1;
    return 0;
}

// ---- membership

void qzLayeredSprite::SetLayer(qzLayer* layer) {
    qzLayer* current = layer_.get();
    if (current == layer)
        return;
    // A null layer means leave the current one. The equality test above has already returned when
    // both are null, so current can't be null in the else branch.
    if (layer)
        layer->Add(*this, true);
    else
        current->Remove(*this, true);
}

// Accepts only false, which forgets the index slot by setting it to -1; true is logged and changes
// nothing.
void qzLayeredSprite::isInIndexBuffer(bool value) {
    if (value) {
        engine::log::error("isInIndexBuffer can not set to true, use SetLayer instead.");
        return;
    }
    indexBufferIndex = -1;
}

void qzLayeredSprite::transparent(bool value) {
    setRaising(transparent_, value, qzUpdateFlags::Transparent);
}

void qzLayeredSprite::ResetLayerProperties() {
    // Must come before the reset, because leaveMovedList reaches the list through layer_.
    leaveMovedList();
    layer_.reset();
    indexBufferIndex = -1;
}

void qzLayeredSprite::DoSetLayer(qzLayer* layer) {
    // Runs only when going from no layer to a layer, and while layer_ is still null; a move
    // between two layers skips it.
    if (!layer_ && layer)
        OnPreAddToLayer();
    // Has to run while layer_ is still the old layer, or the old layer's moved list would keep
    // this sprite.
    leaveMovedList();
    layer_ = layer;
    if (layer) {
        listenToTransform();
        layer->NoteMoved(*this);
    }
}

void qzLayeredSprite::leaveMovedList() {
    if (qzLayer* l = layer_.get())
        l->ForgetMoved(*this);
    // A slot of 0 or more means listed. If an old value stayed here, transformChanged would return
    // early and the sprite would never be listed again.
    movedSlot = -1;
}

void qzLayeredSprite::transformChanged(void* sprite) {
    auto& s = *static_cast<qzLayeredSprite*>(sprite);
    // A sprite moves and raises its bits several times a frame; once listed it stays listed.
    if (s.movedSlot >= 0)
        return;
    if (qzLayer* l = s.layer_.get())
        l->NoteMoved(s);
}

void qzLayeredSprite::bitsRaised() {
    transformChanged(this);
}

// Used when several sprites share one object: the context is the object, and its sprites are
// looked up at call time, so later additions are covered too.
void qzLayeredSprite::objectChanged(void* object) {
    static_cast<engine::Object*>(object)->forEachComponent<qzLayeredSprite>(
        [](qzLayeredSprite& s) { transformChanged(&s); });
}

// The transform holds a single listener, so sprites on one object must share it. The first sprite
// registers itself, the second finds transformChanged and swaps in objectChanged for the whole
// object, and a third finds that and returns.
void qzLayeredSprite::listenToTransform() {
    engine::Transform& t = transform();
    if (t.changeListener() == &objectChanged || t.changeListenerContext() == this)
        return;
    if (t.changeListener() == &transformChanged)
        t.setChangeListener(&objectChanged, &object());
    else
        t.setChangeListener(&transformChanged, this);
}

// Clears the listener only if it is this sprite's own. The object-wide one stays, since other
// sprites on the object may depend on it.
void qzLayeredSprite::stopListening() {
    engine::Transform& t = transform();
    if (t.changeListener() == &transformChanged && t.changeListenerContext() == this)
        t.setChangeListener(nullptr, nullptr);
}

void qzLayeredSprite::DoSetBufferSize(int vertexCount, int indexCount) {
    vertexCount_ = vertexCount;
    indexCount_ = indexCount;
}

void qzLayeredSprite::SetMaterialDirty() {
    material_.reset();
}

float qzLayeredSprite::layerAlpha() const {
    const qzLayer* l = layer_.get();
    return l ? l->alpha() : 1.0f;
}

void qzLayeredSprite::resizeLayerSlots(int vertexCount, int indexCount) {
    if (qzLayer* l = layer_.get())
        l->SetSpriteBufferSize(*this, vertexCount, indexCount);
    else
        DoSetBufferSize(vertexCount, indexCount);
}

// ---- showing and hiding

void qzLayeredSprite::Show() {
    qzLayer* l = layer_.get();
    if (!l)
        return;
    if (enableFastShowHide(world()))
        l->FastShowSprite(*this);
    else
        l->ShowSprite(*this);
}

void qzLayeredSprite::Hide() {
    qzLayer* l = layer_.get();
    // Without a layer, or in fast mode, hiding just sets the transparent flag, and UpdateBuffers
    // collapses the vertices later.
    if (l && !enableFastShowHide(world())) {
        l->HideSprite(*this);
        return;
    }
    transparent(true);
}

// Applies a pending change of the transparent flag to the vertex slots and returns which data
// changed. Only the vertices are touched here.
qzUpdateFlags qzLayeredSprite::UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& /*uvs*/,
                                             qzList<engine::Color32>* /*colors32*/,
                                             qzList<int>* /*indices*/) {
    if (!layer_)
        return qzUpdateFlags::None;
    if (!has(updateFlags_, qzUpdateFlags::Transparent)) {
        if (transparent_)
            updateFlags_ = without(updateFlags_, qzUpdateFlags::Vertex); // collapsed vertices stay collapsed
        return qzUpdateFlags::None;
    }
    updateFlags_ = without(updateFlags_, qzUpdateFlags::Transparent);
    if (!transparent_) {
        // Hiding overwrote the real positions, so showing again needs the Vertex bit to have them
        // rebuilt; nothing is written here.
        raise(qzUpdateFlags::Vertex);
        return qzUpdateFlags::Vertex | qzUpdateFlags::Transparent;
    }
    // Newly hidden: every slot takes the first slot's position, so the triangles shrink to nothing.
    const int vb = firstVertexSlot();
    // Skips sprites without a valid range in this buffer. With vb 8, 4 vertices and a Count of 12,
    // 8 + 4 fits, and slots 9 to 11 take the position in slot 8.
    if (vb >= 0 && vertexCount_ > 0 && vb + vertexCount_ <= vertices.Count) {
        engine::Vec3* first = vertices.buffer.data() + vb;
        std::fill(first + 1, first + vertexCount_, *first);
    }
    // A Vertex bit left set would ask for the real positions again and undo the collapse.
    updateFlags_ = without(updateFlags_, qzUpdateFlags::Vertex);
    return qzUpdateFlags::Vertex | qzUpdateFlags::Transparent;
}

// ---- placement

float qzLayeredSprite::GetScaleX(engine::Space space) const {
    if (space == engine::Space::Self)
        return transform().localScale().x;
    // The length of the matrix's first column is the scale along x whatever the rotation, but it
    // loses the sign: a scale of -2 gives 2. The matrix is as fresh as the last UpdateTransform.
    return glm::length(engine::Vec3(cachedWorldMatrix_[0]));
}

float qzLayeredSprite::GetScaleY(engine::Space space) const {
    if (space == engine::Space::Self)
        return transform().localScale().y;
    return glm::length(engine::Vec3(cachedWorldMatrix_[1]));
}

// The first call also fills cachedWorldMatrix_; after that only UpdateTransform refreshes it.
engine::Transform& qzLayeredSprite::cachedTransform() {
    if (!cachedTransform_) {
        cachedTransform_ = &transform();
        cachedWorldMatrix_ = cachedTransform_->localToWorld();
    }
    return *cachedTransform_;
}

void qzLayeredSprite::UpdateTransform() {
    engine::Transform& t = cachedTransform();
    if (!t.hasChanged())
        return;
    // Clearing the flag keeps the next call from recomputing the matrix and raising Vertex when
    // nothing has moved.
    t.setHasChanged(false);
    cachedWorldMatrix_ = t.localToWorld();
    raise(qzUpdateFlags::Vertex);
}

void qzLayeredSprite::UpdateMaterial() {
    if (qzLayer* l = layer_.get())
        l->RefreshSpriteMaterial(*this);
    else
        material_.reset();
}

std::vector<engine::Vec3> qzLayeredSprite::GetWorldVertices() {
    std::vector<engine::Vec3> out = GetVertices(engine::Space::World);
    qzLayer* l = layer_.get();
    if (!l)
        return out;
    // Only a sprite with a mesh in its layer gets the mesh's matrix applied; otherwise the points
    // are returned as GetVertices gave them. The w of 1 lets the matrix's translation take effect.
    if (const qzMesh* mesh = l->MeshOf(*this)) {
        const engine::Mat4& m = mesh->transform().localToWorld();
        for (engine::Vec3& p : out)
            p = engine::Vec3(m * engine::Vec4(p, 1.0f));
    }
    return out;
}

bool qzLayeredSprite::ClipInLayer(const engine::Transform& clipTransform) const {
    const qzLayer* l = layer_.get();
    // A sprite without a layer accepts any clip, as there is nothing to check against.
    if (!l || clipTransform.isChildOf(l->transform()))
        return true;
    engine::log::error("Can not add to clip which not in current layer!");
    return false;
}

void qzLayeredSprite::SetClip(qzClipping* clip) {
    // Null skips the check, so a clip can be removed at any time. A refused clip leaves the
    // current one in place.
    if (clip && !ClipInLayer(clip->transform()))
        return;
    qzSpriteBase::SetClip(clip);
}

void qzLayeredSprite::FillBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                  qzList<engine::Color32>* colors32) {
    // Taken before the lists grow, so it is the sprite's first slot: with Count 12 and 4 vertices
    // it is 12, and the next sprite starts at 16. All lists grow by the same n to keep one index
    // valid for each of them.
    vertexBufferIndex = vertices.Count;
    const int n = std::max(vertexCount_, 0);
    vertices.AddRange(n);
    if (colors32)
        colors32->AddRange(n);
    uvs.AddRange(n);
    // The new slots hold no sprite data yet; these bits ask for it to be written.
    raise(qzUpdateFlags::AllExcludeIndex);
}

void qzLayeredSprite::OnDestroy() {
    qzSpriteBase::OnDestroy();
    if (qzLayer* l = layer_.get())
        l->Remove(*this, false);
    if (ownerMesh) // detached from its layer without leaving the mesh
        qzLayer::RemoveFromMesh(*this, *ownerMesh);
    leaveMovedList();
    // The transform may hold a raw pointer to this sprite as listener context, so it must be
    // dropped before the sprite goes away.
    stopListening();
}

qzLayeredSprite::~qzLayeredSprite() {
    if (ownerMesh) // destroyed without OnDestroy (never created)
        qzLayer::RemoveFromMesh(*this, *ownerMesh);
    // Repeating these two steps after OnDestroy is harmless: the slot is simply set to -1 again,
    // and stopListening finds no listener of its own.
    leaveMovedList();
    stopListening();
}

} // namespace qz2D
