// qzLayer.cpp — packing a layer's sprites into batched meshes: joining and leaving, choosing, splitting and
// shifting meshes, depth re-sorting, showing and hiding, and the per-frame update.
//
// Invariants kept here for every mesh once it has settled (qzMesh::Settle, run by every update before the
// upload; between settles joins and leaves cost only the sprite's own slots, see qzMeshSprites.cpp):
// - spriteList is in vertex-slot order and the slots are packed: sprite i owns
//   [vertexBufferIndex, vertexBufferIndex + vertexCount), and the next sprite starts where it ends.
// - sortedSpriteList is in draw order (qzLayeredSprite::CompareTo) and the index list is the concatenation
//   of its sprites' index ranges in that order.
// And at all times:
// - meshList is in draw order too: every drawn sprite of a mesh (one with index slots) is at or after every
//   drawn sprite of the non-empty meshes before it.
#include "framework/render/qzLayer.h"

#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzMesh.h"
#include "framework/util/qzSetter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <string>

namespace qz2D {

namespace {

using SpriteList = std::vector<qzLayeredSprite*>;

IFriendOfLayer& friendOf(qzLayeredSprite& sprite) {
    return sprite;
}

float globalDepthOf(const qzLayeredSprite& sprite) {
    return static_cast<const IFriendOfLayer&>(sprite).globalDepth();
}

// A pending slot-count or material change, applied when the sprite is re-added during a depth update.
// One per world (World::local).
struct UpdateSpriteWhileRecreating {
    engine::Ref<qzLayeredSprite> spriteNeedsToSetBufferSize;
    int newVertexCount = 0;
    int newIndexCount = 0;
    engine::Ref<qzLayeredSprite> spriteNeedsToSetMaterialDirty;
};

// The world's layer limits.
struct LayerLimits {
    int maxDynamicMeshVertex = 90000;
};

// Applies the sprite's registered change, if any, and clears that registration.
void TryUpdate(qzLayeredSprite& sprite) {
    UpdateSpriteWhileRecreating& recreating = sprite.world().local<UpdateSpriteWhileRecreating>();
    if (recreating.spriteNeedsToSetBufferSize.get() == &sprite) {
        friendOf(sprite).DoSetBufferSize(recreating.newVertexCount, recreating.newIndexCount);
        recreating.spriteNeedsToSetBufferSize.reset();
    }
    if (recreating.spriteNeedsToSetMaterialDirty.get() == &sprite) {
        friendOf(sprite).SetMaterialDirty();
        recreating.spriteNeedsToSetMaterialDirty.reset();
    }
}

// The first position in `list` whose sprite is not before `sprite`.
std::size_t lowerBound(const SpriteList& list, const qzLayeredSprite& sprite) {
    const auto it =
        std::lower_bound(list.begin(), list.end(), sprite,
                         [](const qzLayeredSprite* e, const qzLayeredSprite& s) { return *e < s; });
    return std::size_t(it - list.begin());
}

bool sameMaterial(const qzMesh* a, const qzMesh* b) {
    return a && b && a->material() == b->material();
}

} // namespace

// ---- properties

void qzLayer::show(bool value) {
    if (show_ == value)
        return;
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get())
            mesh->object().setActive(value && mesh->hasTriangle());
    show_ = value;
}

void qzLayer::layerType(qzLayerType value) {
    if (!setIfChanged(layerType_, value))
        return;
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get())
            mesh->SetDynamic(value == qzLayerType::Dynamic);
    if (value == qzLayerType::Static)
        Compact();
}

void qzLayer::alpha(float value) {
    if (setIfChanged(alpha_, value))
        alphaHasChanged = true;
}

void qzLayer::customZ(float value) {
    if (setIfChanged(zMin_, value))
        SetWorldBoundsMinZ(value);
}

int qzLayer::maxVertexCount() const {
    return layerType_ == qzLayerType::Dynamic ? maxDynamicMeshVertex(world()) : kMaxStaticMeshVertex;
}

int& qzLayer::maxDynamicMeshVertex(engine::World& world) {
    return world.local<LayerLimits>().maxDynamicMeshVertex;
}

// ---- joining and leaving

std::vector<qzLayeredSprite*> qzLayer::SpritesBelow(engine::Object& object) {
    return object.getComponentsInChildren<qzLayeredSprite>(true);
}

void qzLayer::Add(qzLayeredSprite& sprite, bool recursively) {
    if (!recursively) {
        Join(sprite, true);
        return;
    }
    if (sprite.layer() == this)
        return;
    if (qzLayer* other = sprite.layer())
        other->Remove(sprite, true);
    Add(sprite.object());
}

void qzLayer::Add(engine::Object& object) {
    for (qzLayeredSprite* s : SpritesBelow(object))
        Join(*s, true);
    if (!object.transform().isChildOf(transform()))
        object.transform().setParent(&transform());
}

void qzLayer::Join(qzLayeredSprite& sprite, bool newSprite) {
    // A sprite in two layers would own slots in both; one already here would be given a second set.
    if (sprite.layer() == this)
        return;
    if (qzLayer* other = sprite.layer())
        other->Remove(sprite, false);
    DoAddSprite(sprite, newSprite);
}

void qzLayer::DoAddSprite(qzLayeredSprite& sprite, bool newSprite) {
    if (!sprite.material())
        return;
    friendOf(sprite).DoSetLayer(this);
    if ((ordered_ && newSprite) || sprite.spriteIdInLayer == -1)
        sprite.spriteIdInLayer = nextSpriteUniqueId++;
    else
        nextSpriteUniqueId = std::max(nextSpriteUniqueId, sprite.spriteIdInLayer + 1);
    friendOf(sprite).globalDepth(ParentGlobalDepth(sprite.object()) + sprite.depth());
    AddToMesh(sprite, GetMeshToAdd(sprite));
}

void qzLayer::AddToMesh(qzLayeredSprite& sprite, qzMesh& mesh) {
    if (sprite.ownerMesh) // still listed in a mesh it was detached from: one set of slots only
        RemoveFromMesh(sprite, *sprite.ownerMesh);
    sprite.updateFlags(qzUpdateFlags::None);
    sprite.FillBuffers(mesh.vertices, mesh.uvs, &mesh.colors32);
    mesh.AddSprite(sprite);
    const bool visible = sprite.visible();
    if (qzLayeredSprite::enableFastShowHide(world()) || visible)
        mesh.AddIndices(sprite);
    // Without fast show/hide a hidden sprite simply has no indices; a shown one must not read as collapsed.
    sprite.transparent(!visible);
}

void qzLayer::RemoveFromMesh(qzLayeredSprite& sprite, qzMesh& mesh) {
    if (sprite.indexBufferIndex != -1 && sprite.indexBufferIndex + sprite.indexCount() > mesh.indices.Count)
        engine::log::info("[RemoveFromMesh|qzLayer] index: " + std::to_string(sprite.indexBufferIndex) +
                          " _mesh.indices.Count: " + std::to_string(mesh.indices.Count));
    mesh.RemoveSprite(sprite);
}

void qzLayer::Remove(qzLayeredSprite& sprite, bool recursively) {
    if (recursively) {
        Remove(sprite.object(), true);
        return;
    }
    if (sprite.layer() != this) {
        engine::log::warning("Sprite not in this layer.", &sprite);
        return;
    }
    const int k = IndexOfMesh(sprite);
    if (k >= 0) {
        RemoveFromMesh(sprite, *meshList[std::size_t(k)]);
        friendOf(sprite).DoSetLayer(nullptr);
    } else {
        friendOf(sprite).DoSetLayer(nullptr);
        sprite.indexBufferIndex = -1;
    }
    if (nextSpriteUniqueId > 0 && nextSpriteUniqueId == sprite.spriteIdInLayer + 1)
        nextSpriteUniqueId = sprite.spriteIdInLayer;
    sprite.spriteIdInLayer = 0;
}

void qzLayer::Remove(engine::Object& object, bool recursively) {
    if (recursively) {
        for (qzLayeredSprite* s : SpritesBelow(object))
            Remove(*s, false);
    } else if (qzLayeredSprite* s = object.getComponent<qzLayeredSprite>()) {
        Remove(*s, false);
    }
}

// ---- showing and hiding

void qzLayer::ShowSprite(qzLayeredSprite& sprite) {
    if (sprite.indexBufferIndex == -1) {
        const int k = IndexOfMesh(sprite);
        if (k < 0)
            return;
        qzMesh* mesh = meshList[std::size_t(k)].get();
        // While hidden the sprite was out of the draw order: meshes may have been split or opened around
        // its own since. It is drawn where its depth falls.
        if (!WithinNeighbours(sprite, k)) {
            RemoveFromMesh(sprite, *mesh);
            mesh = &GetMeshToAdd(sprite);
            AddToMesh(sprite, *mesh);
        }
        mesh->AddIndices(sprite);
        sprite.transparent(false);
    } else if (sprite.transparent()) {
        sprite.transparent(false);
    }
}

void qzLayer::HideSprite(qzLayeredSprite& sprite) {
    if (sprite.indexBufferIndex == -1)
        return;
    if (qzMesh* mesh = MeshOf(sprite))
        mesh->RemoveIndices(sprite);
}

void qzLayer::FastShowSprite(qzLayeredSprite& sprite) {
    if (sprite.indexBufferIndex == -1)
        ShowSprite(sprite);
    else if (sprite.transparent())
        sprite.transparent(false);
}

void qzLayer::FastHideSprite(qzLayeredSprite& sprite) {
    if (!sprite.transparent())
        sprite.transparent(true);
}

// ---- queries

int qzLayer::IndexOfMesh(qzLayeredSprite& sprite) {
    const engine::Material* material = sprite.material();
    const int at = sprite.spriteIndexInMesh;
    for (std::size_t k = 0; k < meshList.size(); ++k) {
        const qzMesh* mesh = meshList[k].get();
        if (mesh && mesh->material() == material && at >= 0 && std::size_t(at) < mesh->spriteList.size() &&
            mesh->spriteList[std::size_t(at)] == &sprite)
            return int(k);
    }
    return -1;
}

qzMesh* qzLayer::MeshOf(qzLayeredSprite& sprite) {
    const int k = IndexOfMesh(sprite);
    return k >= 0 ? meshList[std::size_t(k)].get() : nullptr;
}

std::vector<qzMesh*> qzLayer::liveMeshes() const {
    std::vector<qzMesh*> out;
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get())
            out.push_back(mesh);
    return out;
}

int qzLayer::IndexOfLiveMesh(const qzMesh& mesh) const {
    for (std::size_t k = 0; k < meshList.size(); ++k)
        if (meshList[k].get() == &mesh)
            return int(k);
    return -1;
}

// ---- choosing meshes

qzMesh& qzLayer::GetMeshToAdd(qzLayeredSprite& sprite) {
    engine::Material* m = sprite.material();
    const int max = maxVertexCount();
    const int room = max - sprite.vertexCount();
    for (int k = int(meshList.size()) - 1; k >= 0; --k) {
        qzMesh* mesh = meshList[std::size_t(k)].get();
        if (!mesh || !mesh->hasTriangle())
            continue;
        const qzLayeredSprite& first = *mesh->firstDrawn();
        const qzLayeredSprite& last = *mesh->lastDrawn();
        if (sprite >= last) {
            if (mesh->material() == m && mesh->vertexCount() <= room)
                return *mesh;
            return GetNewMesh(m, k + 1);
        }
        if (sprite > first) {
            // The sprite falls inside this mesh's range.
            if (mesh->material() == m)
                return mesh->vertexCount() <= room ? *mesh : GetShiftedMesh(k, sprite, max);
            // Another material: split the mesh around the sprite. The drawn sprites above its place move
            // up; hidden ones without index slots stay (they find their place when shown).
            int above = 0;
            const int below = GetBelowVertexCountInMesh(k, sprite, max, above);
            ShiftSpritesUp(k, mesh->vertexCount() - (mesh->drawnVertexCount() - below), max);
            const int at = IndexOfLiveMesh(*mesh);
            return GetNewMesh(m, at + 1);
        }
    }
    if (meshList.empty())
        return GetNewMesh(m, 0);
    qzMesh* bottom = meshList.front().get();
    if (bottom && bottom->material() == m && bottom->vertexCount() <= room)
        return *bottom;
    qzMesh& made = GetNewMesh(m, 0);
    if (bottom && bottom != &made && bottom->material() == m)
        ShiftSpritesDown(0, room, max);
    return made;
}

qzMesh& qzLayer::GetNewMesh(engine::Material* material, int index) {
    for (std::size_t j = 0; j < meshList.size(); ++j) {
        qzMesh* mesh = meshList[j].get();
        if (!mesh || mesh->spriteCount() != 0)
            continue;
        mesh->material(material);
        const int from = int(j);
        if (from != index) {
            const int to = from < index ? index - 1 : index;
            if (from != to) {
                engine::Ref<qzMesh> moving = std::move(meshList[j]);
                meshList.erase(meshList.begin() + from);
                meshList.insert(meshList.begin() + std::clamp(to, 0, int(meshList.size())),
                                std::move(moving));
            }
        }
        ResortDepths();
        return *mesh;
    }
    return CreateNewMesh(material, index);
}

qzMesh& qzLayer::CreateNewMesh(engine::Material* material, int index) {
    qzMesh& mesh = qzMesh::Create(*this);
    mesh.material(material);
    mesh.SetDynamic(layerType_ == qzLayerType::Dynamic);
    if (!show_)
        mesh.object().setActive(false);
    meshList.emplace(meshList.begin() + std::clamp(index, 0, int(meshList.size())), mesh);
    ResortDepths();
    return mesh;
}

int qzLayer::GetBelowVertexCountInMesh(int k, const qzLayeredSprite& sprite, int /*max*/,
                                       int& aboveSpriteIndex) {
    qzMesh& mesh = *meshList[std::size_t(k)];
    mesh.Settle();
    const SpriteList& sorted = mesh.sortedSpriteList;
    std::size_t p = lowerBound(sorted, sprite);
    if (p < sorted.size() && sorted[p]->CompareTo(sprite) == 0)
        ++p; // found: the place above it
    aboveSpriteIndex = int(p);
    if (p >= sorted.size())
        return mesh.vertexCount();
    int sum = 0;
    for (std::size_t i = 0; i < p; ++i)
        sum += sorted[i]->vertexCount();
    return sum;
}

void qzLayer::ShiftSpritesUp(int k, int newVertexCount, int max) {
    qzMesh* source = meshList[std::size_t(k)].get();
    if (!source)
        return;
    const int needed = source->vertexCount() - newVertexCount;
    if (needed <= 0 || source->drawnVertexCount() < needed)
        return; // nothing to free, or the drawn sprites cannot free that much
    // Counting from the top: the top sprite alone is the common case and needs no settled order.
    qzLayeredSprite* top = source->lastDrawn();
    int sum = std::max(top->vertexCount(), 0);
    std::size_t count = 1;
    if (sum < needed) {
        source->Settle();
        const SpriteList& sorted = source->sortedSpriteList;
        sum = 0;
        count = 0;
        while (sum < needed && count < sorted.size()) {
            ++count;
            sum += sorted[sorted.size() - count]->vertexCount();
        }
    }
    qzMesh* target = nullptr;
    qzMesh* next = std::size_t(k + 1) < meshList.size() ? meshList[std::size_t(k + 1)].get() : nullptr;
    if (sameMaterial(next, source)) {
        if (next->vertexCount() + sum > max)
            ShiftSpritesUp(k + 1, max - sum, max);
        target = next;
    } else {
        target = &GetNewMesh(source->material(), k + 1);
    }
    movingSprites.clear();
    if (count == 1) {
        movingSprites.push_back(top);
    } else {
        const SpriteList& sorted = source->sortedSpriteList; // settled above, untouched since
        for (std::size_t i = 0; i < count; ++i)
            movingSprites.push_back(sorted[sorted.size() - 1 - i]);
    }
    for (qzLayeredSprite* s : movingSprites) {
        RemoveFromMesh(*s, *source);
        AddToMesh(*s, *target);
    }
    movingSprites.clear();
}

void qzLayer::ShiftSpritesDown(int k, int newVertexCount, int max) {
    for (std::size_t i = std::size_t(k) + 1; i < meshList.size(); ++i) {
        qzMesh* lower = meshList[i - 1].get();
        qzMesh* upper = meshList[i].get();
        if (!sameMaterial(lower, upper))
            break;
        const int limit = i == std::size_t(k) + 1 ? newVertexCount : max;
        while (upper->hasTriangle()) {
            qzLayeredSprite& s = *upper->firstDrawn();
            if (lower->vertexCount() + s.vertexCount() > limit)
                break;
            RemoveFromMesh(s, *upper);
            AddToMesh(s, *lower);
        }
    }
}

qzMesh& qzLayer::GetShiftedMesh(int k, qzLayeredSprite& sprite, int max) {
    qzMesh& mesh = *meshList[std::size_t(k)];
    // The top sprite lies above the sprite's place (it falls inside the mesh): moving it alone is tried
    // first, without a settled order.
    if (const int remainder = mesh.vertexCount() - mesh.lastDrawn()->vertexCount();
        remainder + sprite.vertexCount() <= max) {
        ShiftSpritesUp(k, remainder, max);
        return mesh;
    }
    int above = 0;
    GetBelowVertexCountInMesh(k, sprite, max, above);
    int remainder = mesh.vertexCount();
    const SpriteList& sorted = mesh.sortedSpriteList;
    for (int i = int(sorted.size()) - 1; i >= above; --i) {
        remainder -= sorted[std::size_t(i)]->vertexCount();
        if (remainder + sprite.vertexCount() <= max) {
            ShiftSpritesUp(k, remainder, max);
            return mesh;
        }
    }
    if (std::size_t(k + 1) >= meshList.size() || !meshList[std::size_t(k + 1)])
        return mesh;
    ShiftSpritesUp(k + 1, max + remainder - sprite.vertexCount() - mesh.vertexCount(), max);
    ShiftSpritesUp(IndexOfLiveMesh(mesh), remainder, max);
    const std::size_t next = std::size_t(IndexOfLiveMesh(mesh) + 1);
    if (next < meshList.size() && meshList[next])
        return *meshList[next];
    return mesh;
}

// ---- depth

float qzLayer::ParentGlobalDepth(const engine::Object& object) {
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        if (const qzLayeredSprite* s = t->object().getComponent<qzLayeredSprite>())
            return globalDepthOf(*s);
    return 0;
}

void qzLayer::SetDepthDirty(engine::Object& object) {
    depthDirtyGoList.emplace_back(object);
}

// Keeps, in marking order, the first mark of each object that has no marked ancestor: the subtrees the
// update walks, each once.
void qzLayer::RemoveDepthDirtyOverlap() {
    if (depthDirtyGoList.size() < 2)
        return;
    depthDirtyByObject.clear();
    for (std::size_t i = 0; i < depthDirtyGoList.size(); ++i)
        if (const engine::Object* o = depthDirtyGoList[i].get())
            depthDirtyByObject.emplace_back(o, i);
    std::sort(depthDirtyByObject.begin(), depthDirtyByObject.end());
    auto firstMark = [&](const engine::Object* o) -> std::size_t {
        auto it = std::lower_bound(depthDirtyByObject.begin(), depthDirtyByObject.end(),
                                   std::pair<const engine::Object*, std::size_t>(o, 0));
        return it != depthDirtyByObject.end() && it->first == o ? it->second : depthDirtyGoList.size();
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < depthDirtyGoList.size(); ++i) {
        const engine::Object* o = depthDirtyGoList[i].get();
        if (!o || firstMark(o) != i)
            continue;
        bool covered = false;
        for (const engine::Transform* t = o->transform().parent(); t && !covered; t = t->parent())
            covered = firstMark(&t->object()) < depthDirtyGoList.size();
        if (!covered)
            depthDirtyGoList[kept++] = depthDirtyGoList[i];
    }
    depthDirtyGoList.resize(kept);
}

void qzLayer::UpdateAllSpritesDepth() {
    if (depthDirtyGoList.empty())
        return;
    RemoveDepthDirtyOverlap();
    newDepths.clear();
    for (std::size_t i = 0; i < depthDirtyGoList.size(); ++i)
        if (engine::Object* o = depthDirtyGoList[i].get())
            UpdateSpriteDepthRecursively(*o, ParentGlobalDepth(*o));
    depthDirtyGoList.clear();
    if (newDepths.empty())
        return;
    // The sprites joined since the last settle take their places under the old depths; then the new
    // depths apply and the sprites that moved are placed.
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get())
            mesh->SettleOrder();
    depthMoved.clear();
    for (const auto& [s, depth] : newDepths)
        UpdateSpriteDepth(*s, depth);
    newDepths.clear();
    if (!depthMoved.empty())
        PlaceMovedSprites();
}

// Gathers the new global depths of the subtree's sprites in this layer, without storing them yet.
void qzLayer::UpdateSpriteDepthRecursively(engine::Object& object, float parentGlobalDepth) {
    if (qzLayeredSprite* s = object.getComponent<qzLayeredSprite>()) {
        if (s->layer() == this) {
            const float depth = s->depth() + parentGlobalDepth;
            if (depth != globalDepthOf(*s))
                newDepths.emplace_back(s, depth);
            parentGlobalDepth = depth;
        } else {
            parentGlobalDepth = globalDepthOf(*s);
        }
    }
    for (engine::Transform* child : object.transform().children())
        UpdateSpriteDepthRecursively(child->object(), parentGlobalDepth);
}

void qzLayer::UpdateSpriteDepth(qzLayeredSprite& sprite, float globalDepth) {
    friendOf(sprite).globalDepth(globalDepth);
    if (sprite.globalDepthMoved || IndexOfMesh(sprite) < 0)
        return;
    sprite.globalDepthMoved = true;
    depthMoved.push_back(&sprite);
}

bool qzLayer::WithinNeighbours(const qzLayeredSprite& sprite, int k) {
    for (std::size_t i = std::size_t(k) + 1; i < meshList.size(); ++i)
        if (qzMesh* m = meshList[i].get(); m && m->hasTriangle()) {
            if (sprite > *m->firstDrawn())
                return false;
            break;
        }
    for (int i = k - 1; i >= 0; --i)
        if (qzMesh* m = meshList[std::size_t(i)].get(); m && m->hasTriangle())
            return !(sprite < *m->lastDrawn());
    return true;
}

// All sprites whose global depth changed are placed at once: a look at their neighbours in the draw
// order finds those that may keep their slots, the others leave together and join again, and each mesh
// sorts its joined sprites in when it settles.
void qzLayer::PlaceMovedSprites() {
    // Positions in the layer's draw order (the meshes' sorted lists one after the other, none entries
    // merged away): the moved sprites with index slots, by position.
    meshOffsets.clear();
    int total = 0;
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get()) {
            meshOffsets.emplace_back(total, mesh);
            total += int(mesh->sortedSpriteList.size());
        }
    auto at = [&](int position) -> qzLayeredSprite* {
        auto it = std::upper_bound(meshOffsets.begin(), meshOffsets.end(), position,
                                   [](int p, const std::pair<int, qzMesh*>& e) { return p < e.first; });
        const auto& [offset, mesh] = *std::prev(it);
        return mesh->sortedSpriteList[std::size_t(position - offset)];
    };
    movedAt.clear();
    leaving.clear();
    for (qzLayeredSprite* s : depthMoved) {
        if (!s->isInIndexBuffer())
            continue;
        int position = -1;
        for (const auto& [offset, mesh] : meshOffsets)
            if (mesh == s->ownerMesh)
                position = offset + s->sortedIndexInMesh;
        if (position >= 0 && position < total && at(position) == s)
            movedAt.emplace_back(position, s);
        else
            leaving.emplace_back(s, s->ownerMesh); // not where its mesh says: placed afresh
    }
    std::sort(movedAt.begin(), movedAt.end());

    // A moved sprite keeps its place when it still lies between the last sprite kept before it and the
    // next unmoved one after it; the unmoved sprites are in order already, so the kept ones stay in order.
    // Only the moved sprites and their neighbours are read.
    const std::size_t n = movedAt.size();
    runEnds.resize(n); // the position of the last moved sprite in each one's run of adjacent ones
    for (std::size_t i = n; i-- > 0;)
        runEnds[i] =
            i + 1 < n && movedAt[i + 1].first == movedAt[i].first + 1 ? runEnds[i + 1] : movedAt[i].first;
    const qzLayeredSprite* lastKept = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const auto [position, s] = movedAt[i];
        if (i == 0 || movedAt[i - 1].first != position - 1) // an unmoved sprite, or none, lies just before
            lastKept = position > 0 ? at(position - 1) : nullptr;
        const int next = runEnds[i] + 1;
        const qzLayeredSprite* upper = next < total ? at(next) : nullptr;
        if ((!lastKept || *lastKept <= *s) && (!upper || *s <= *upper))
            lastKept = s;
        else
            leaving.emplace_back(s, s->ownerMesh);
    }
    movedAt.clear();

    // The others leave together, so that what stays is in draw order across the meshes. Each then joins
    // its own mesh again when it still falls between that mesh's neighbours, or else the mesh that
    // GetMeshToAdd chooses; a pending buffer-size or material change is applied on the way.
    for (const auto& [s, mesh] : leaving)
        RemoveFromMesh(*s, *mesh);
    for (auto& [s, mesh] : leaving) {
        const int k = IndexOfLiveMesh(*mesh);
        if (k < 0 || !WithinNeighbours(*s, k))
            continue;
        TryUpdate(*s);
        AddToMesh(*s, *mesh);
        s = nullptr;
    }
    for (const auto& [s, mesh] : leaving)
        if (s) {
            TryUpdate(*s);
            AddToMesh(*s, GetMeshToAdd(*s));
        }
    leaving.clear();

    // Moved sprites without index slots (hidden with fast show/hide off) change mesh only when they fall
    // outside its neighbours.
    for (qzLayeredSprite* s : depthMoved) {
        s->globalDepthMoved = false;
        if (s->isInIndexBuffer())
            continue;
        const int k = IndexOfMesh(*s);
        if (k < 0 || WithinNeighbours(*s, k))
            continue;
        RemoveFromMesh(*s, *meshList[std::size_t(k)]);
        TryUpdate(*s);
        AddToMesh(*s, GetMeshToAdd(*s));
    }
    depthMoved.clear();
}

void qzLayer::SettleMeshes() {
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get())
            mesh->Settle();
}

// ---- resizing and re-materialling

void qzLayer::SetSpriteBufferSize(qzLayeredSprite& sprite, int vertexCount, int indexCount) {
    UpdateSpriteWhileRecreating& recreating = world().local<UpdateSpriteWhileRecreating>();
    recreating.spriteNeedsToSetBufferSize = sprite;
    recreating.newVertexCount = vertexCount;
    recreating.newIndexCount = indexCount;
    UpdateAllSpritesDepth();
    if (!recreating.spriteNeedsToSetBufferSize && !recreating.spriteNeedsToSetMaterialDirty)
        return; // applied while the sprite was re-added
    recreating = {};
    if (qzMesh* mesh = MeshOf(sprite))
        RemoveFromMesh(sprite, *mesh);
    friendOf(sprite).DoSetBufferSize(vertexCount, indexCount);
    if (sprite.material())
        AddToMesh(sprite, GetMeshToAdd(sprite));
}

void qzLayer::RefreshSpriteMaterial(qzLayeredSprite& sprite) {
    UpdateSpriteWhileRecreating& recreating = world().local<UpdateSpriteWhileRecreating>();
    recreating.spriteNeedsToSetMaterialDirty = sprite;
    UpdateAllSpritesDepth();
    if (!recreating.spriteNeedsToSetBufferSize && !recreating.spriteNeedsToSetMaterialDirty)
        return;
    recreating = {};
    if (qzMesh* mesh = MeshOf(sprite)) // found under the old material
        RemoveFromMesh(sprite, *mesh);
    friendOf(sprite).SetMaterialDirty();
    if (sprite.material())
        AddToMesh(sprite, GetMeshToAdd(sprite));
}

// ---- meshes

float qzLayer::SetWorldBoundsMinZ(float z) {
    for (std::size_t k = meshList.size(); k-- > 0;)
        if (qzMesh* mesh = meshList[k].get()) {
            mesh->transform().setPosition({0, 0, z});
            z += 0.01f;
        }
    return z;
}

void qzLayer::GenerateMeshes() {
    engine::log::info("GenerateMeshes=");
    const std::vector<qzLayeredSprite*> sprites = SpritesBelow(object());
    for (qzLayeredSprite* s : sprites)
        Join(*s, false);
    engine::log::info("GenerateMeshes=" + std::to_string(sprites.size()));
}

void qzLayer::DestroyMeshes() {
    for (qzLayeredSprite* s : SpritesBelow(object())) {
        qzLayer* l = s->layer();
        if (l && l != this) {
            engine::log::error("Sprite's hierarchy is invalid!", s);
            l->Remove(*s, false); // detached all the same, without leaving its slots behind there
        } else if (l) {
            s->ResetLayerProperties();
        }
    }
    // Members that left the layer's object lose their slots with the meshes too.
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get())
            for (qzLayeredSprite* s : mesh->spriteList)
                if (s && s->layer() == this)
                    s->ResetLayerProperties();
    for (std::size_t k = meshList.size(); k-- > 0;)
        if (qzMesh* mesh = meshList[k].get())
            world().destroyImmediate(mesh->object());
    meshList.clear();
    nextSpriteUniqueId = 0;
}

void qzLayer::Compact() {
    float z = 0;
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get()) {
            z = mesh->transform().position().z;
            break;
        }
    DestroyMeshes();
    GenerateMeshes();
    meshList.shrink_to_fit();
    for (const engine::Ref<qzMesh>& ref : meshList)
        if (qzMesh* mesh = ref.get())
            mesh->transform().setPosition({0, 0, z});
}

void qzLayer::ResortDepths() {
    // The world's registered renderer may be another camera's, which does not place this layer.
    if (qz2DRenderer* r = renderer ? renderer.get() : qz2DRenderer::instance(world()))
        r->ResortLayerDepth();
}

// ---- per frame

void qzLayer::CleanUpMeshes() {
    const int max = maxVertexCount();
    std::size_t p = 0;
    while (p < meshList.size()) {
        qzMesh* mesh = meshList[p].get();
        if (mesh && mesh->spriteCount() != 0) {
            ++p;
            continue;
        }
        if (mesh)
            world().destroyImmediate(mesh->object());
        meshList.erase(meshList.begin() + std::ptrdiff_t(p));
        // Refill the mesh below from above when it has room.
        if (p > 0 && p < meshList.size())
            if (qzMesh* lower = meshList[p - 1].get(); lower && lower->vertexCount() < max)
                ShiftSpritesDown(int(p - 1), max, max);
    }
}

void qzLayer::NoteMoved(qzLayeredSprite& sprite) {
    if (sprite.movedSlot >= 0)
        return;
    sprite.movedSlot = int(movedSprites_.size());
    movedSprites_.push_back(&sprite);
}

void qzLayer::ForgetMoved(qzLayeredSprite& sprite) {
    const auto slot = std::size_t(sprite.movedSlot);
    if (sprite.movedSlot >= 0 && slot < movedSprites_.size() && movedSprites_[slot] == &sprite)
        movedSprites_[slot] = nullptr;
    sprite.movedSlot = -1;
}

namespace {

// Whether the sprite is in its mesh's settled draw list, where the mesh pass rewrites it.
bool drawnInMesh(const qzLayeredSprite& s) {
    const qzMesh* mesh = s.ownerMesh;
    const auto i = std::size_t(s.sortedIndexInMesh);
    return mesh && s.sortedIndexInMesh >= 0 && !s.joinedUnsorted && i < mesh->sortedSpriteList.size() &&
           mesh->sortedSpriteList[i] == &s;
}

} // namespace

// Only the listed sprites are looked at: those whose transform or bits changed since they were last
// written. The drawn ones take their new matrix and rewrite their pending parts; the others wait in the
// list until they are drawn. A sprite keeps its place while it is written, so bits it raises meanwhile do
// not list it twice; sprites listed during the pass are written in the same pass.
void qzLayer::UpdateMeshes(bool transformsAndAlpha) {
    if (transformsAndAlpha && alphaHasChanged)
        for (const engine::Ref<qzMesh>& ref : meshList)
            if (qzMesh* mesh = ref.get())
                for (qzLayeredSprite* s : mesh->spriteList)
                    if (s)
                        s->updateFlags(s->updateFlags() | qzUpdateFlags::Color);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < movedSprites_.size(); ++i) {
        qzLayeredSprite* s = movedSprites_[i];
        if (!s || s->layer() != this)
            continue;
        if (drawnInMesh(*s)) {
            s->UpdateTransform();
            s->cachedTransform().localToWorld(); // an up-to-date matrix, so the next change is told
            if (s->updateFlags() != qzUpdateFlags::None) {
                qzMesh& mesh = *s->ownerMesh;
                const qzUpdateFlags written =
                    s->UpdateBuffers(mesh.vertices, mesh.uvs, &mesh.colors32, &mesh.indices);
                mesh.MarkSlots(written, s->vertexBufferIndex, s->vertexCount());
            }
            if (s->movedSlot != int(i) || movedSprites_[i] != s)
                continue; // it left the list, or the layer, while it was written
            if (s->updateFlags() == qzUpdateFlags::None) {
                s->movedSlot = -1;
                continue;
            }
        }
        s->movedSlot = int(kept);
        movedSprites_[kept++] = s;
    }
    movedSprites_.resize(kept);
    for (std::size_t k = meshList.size(); k-- > 0;)
        if (qzMesh* mesh = meshList[k].get())
            mesh->ApplyMarked();
}

void qzLayer::UpdateSprites() {
    if (!show_)
        return;
    CleanUpMeshes();
    UpdateAllSpritesDepth();
    SettleMeshes();
    UpdateMeshes(true);
    alphaHasChanged = false;
    if (anyFontTextureRefreshed) {
        anyFontTextureRefreshed = false;
        UpdateMeshes(false);
    }
}

// ---- lifecycle

void qzLayer::OnCreate() {
    if (qz2DRenderer* r = renderer.get(); r && std::find(r->layerList.begin(), r->layerList.end(),
                                                         engine::Ref<qzLayer>(*this)) == r->layerList.end())
        r->InsertLayer(int(r->layerList.size()), *this);
}

void qzLayer::OnEnable() {
    // The meshes exist while the layer is enabled: coming back, it takes its sprites again.
    GenerateMeshes();
}

void qzLayer::OnDisable() {
    DestroyMeshes();
}

} // namespace qz2D
