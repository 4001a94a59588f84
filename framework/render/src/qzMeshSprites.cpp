// qzMeshSprites.cpp — a mesh's sprite lists: joins and leaves that cost only the sprite's own slots, and
// the settle that packs the slots and puts the index list in draw order once per layer update.
//
// Between settles:
// - spriteList may hold none entries (sprites that left); the live sprites keep their slots and
//   spriteIndexInMesh, and the vertex lists still hold the dead slots.
// - sortedSpriteList is in draw order with none entries; every live entry's sortedIndexInMesh is its
//   position. The sprites given index slots since, each with its index range appended at the end of the
//   index list, are kept in two binary heaps, joinedSpriteList with the last drawn on top and
//   joinedFirstHeap_ with the first drawn on top (their places in sortedIndexInMesh and joinedFirstSlot),
//   so the mesh's first and last drawn sprites are known at every moment and a join or leave costs
//   O(log of the joined count).
// - Every sprite with index slots owns its own range of the index list, whose values name only its own
//   vertex slots once written.
#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzMesh.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <iterator>

namespace qz2D {

// The scratch of a settle, one per world (World::local), grown when needed and then reused.
struct qzMesh::SettleScratch {
    std::vector<qzLayeredSprite*> joined;
    std::vector<qzLayeredSprite*> merged;
    qzList<int> indices;
};

namespace {

int countOf(int n) {
    return std::max(n, 0);
}

bool drawnBefore(const qzLayeredSprite* a, const qzLayeredSprite* b) {
    return *a < *b;
}
bool drawnAfter(const qzLayeredSprite* a, const qzLayeredSprite* b) {
    return *a > *b;
}

// A binary heap of sprites that know their own place in it (`slot`); `top(a, b)`: a belongs nearer the
// top than b.
using Heap = std::vector<qzLayeredSprite*>;
using Slot = int qzLayeredSprite::*;
using Top = bool (*)(const qzLayeredSprite*, const qzLayeredSprite*);

void place(Heap& heap, std::size_t i, qzLayeredSprite* s, Slot slot) {
    heap[i] = s;
    s->*slot = int(i);
}

void siftUp(Heap& heap, std::size_t i, Slot slot, Top top) {
    qzLayeredSprite* s = heap[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!top(s, heap[parent]))
            break;
        place(heap, i, heap[parent], slot);
        i = parent;
    }
    place(heap, i, s, slot);
}

void siftDown(Heap& heap, std::size_t i, Slot slot, Top top) {
    qzLayeredSprite* s = heap[i];
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= heap.size())
            break;
        if (child + 1 < heap.size() && top(heap[child + 1], heap[child]))
            ++child;
        if (!top(heap[child], s))
            break;
        place(heap, i, heap[child], slot);
        i = child;
    }
    place(heap, i, s, slot);
}

void push(Heap& heap, qzLayeredSprite& s, Slot slot, Top top) {
    heap.push_back(&s);
    siftUp(heap, heap.size() - 1, slot, top);
}

// False when the heap does not hold the sprite at its slot.
bool erase(Heap& heap, qzLayeredSprite& s, Slot slot, Top top) {
    const std::size_t i = std::size_t(std::max(s.*slot, 0));
    if (i >= heap.size() || heap[i] != &s)
        return false;
    qzLayeredSprite* last = heap.back();
    heap.pop_back();
    if (i < heap.size()) {
        place(heap, i, last, slot);
        siftUp(heap, i, slot, top);
        siftDown(heap, std::size_t(last->*slot), slot, top);
    }
    return true;
}

} // namespace

void qzMesh::AddSprite(qzLayeredSprite& sprite) {
    sprite.spriteIndexInMesh = int(spriteList.size());
    spriteList.push_back(&sprite);
    sprite.ownerMesh = this;
    ++liveSprites_;
    liveVertices_ += countOf(sprite.vertexCount());
}

bool qzMesh::RemoveSprite(qzLayeredSprite& sprite) {
    std::size_t at = std::size_t(std::max(sprite.spriteIndexInMesh, 0));
    if (at >= spriteList.size() || spriteList[at] != &sprite)
        at = std::size_t(std::find(spriteList.begin(), spriteList.end(), &sprite) - spriteList.begin());
    if (sprite.ownerMesh == this)
        sprite.ownerMesh = nullptr;
    if (at >= spriteList.size())
        return false;
    RemoveIndices(sprite);
    const int vc = countOf(sprite.vertexCount());
    spriteList[at] = nullptr;
    --liveSprites_;
    liveVertices_ -= vc;
    updateFlags |= qzUpdateFlags::VertexAndIndex;
    if (liveSprites_ == 0) {
        resetLists();
        return true;
    }
    // The last slots simply go; a gap waits for the settle.
    if (at + 1 == spriteList.size() && sprite.vertexBufferIndex + vc == vertices.Count) {
        spriteList.pop_back();
        vertices.Count -= vc;
        uvs.Count = std::min(uvs.Count, vertices.Count);
        colors32.Count = std::min(colors32.Count, vertices.Count);
        while (!spriteList.empty() && !spriteList.back())
            spriteList.pop_back(); // earlier gaps keep the slots dirty; their dead slots go with the settle
    } else {
        slotsDirty_ = true;
    }
    return true;
}

void qzMesh::AddIndices(qzLayeredSprite& sprite) {
    if (sprite.indexBufferIndex != -1)
        return;
    const int count = countOf(sprite.indexCount());
    sprite.indexBufferIndex = indices.Count;
    indices.AddRange(count);
    sprite.updateFlags(sprite.updateFlags() | qzUpdateFlags::Index);
    sprite.joinedUnsorted = true;
    push(joinedSpriteList, sprite, &qzLayeredSprite::sortedIndexInMesh, drawnAfter);
    push(joinedFirstHeap_, sprite, &qzLayeredSprite::joinedFirstSlot, drawnBefore);
    ++drawnSprites_;
    drawnVertices_ += countOf(sprite.vertexCount());
    indicesDirty_ = true;
}

void qzMesh::RemoveIndices(qzLayeredSprite& sprite) {
    if (sprite.indexBufferIndex == -1)
        return;
    updateFlags |= qzUpdateFlags::Index;
    bool listed = false;
    if (sprite.joinedUnsorted) {
        listed = erase(joinedSpriteList, sprite, &qzLayeredSprite::sortedIndexInMesh, drawnAfter);
        erase(joinedFirstHeap_, sprite, &qzLayeredSprite::joinedFirstSlot, drawnBefore);
    } else {
        std::size_t at = std::size_t(std::max(sprite.sortedIndexInMesh, 0));
        if (at >= sortedSpriteList.size() || sortedSpriteList[at] != &sprite)
            at = std::size_t(std::find(sortedSpriteList.begin(), sortedSpriteList.end(), &sprite) -
                             sortedSpriteList.begin());
        listed = at < sortedSpriteList.size();
        if (listed) {
            sortedSpriteList[at] = nullptr;
            sortedHoles_ = true;
        }
        while (!sortedSpriteList.empty() && !sortedSpriteList.back())
            sortedSpriteList.pop_back();
        sortedFront_ = std::min(sortedFront_, sortedSpriteList.size());
    }
    if (listed) {
        --drawnSprites_;
        drawnVertices_ -= countOf(sprite.vertexCount());
    }
    sprite.indexBufferIndex = -1;
    sprite.sortedIndexInMesh = -1;
    sprite.joinedFirstSlot = -1;
    sprite.joinedUnsorted = false;
    indicesDirty_ = true;
}

qzLayeredSprite* qzMesh::firstDrawn() {
    while (sortedFront_ < sortedSpriteList.size() && !sortedSpriteList[sortedFront_])
        ++sortedFront_;
    qzLayeredSprite* sorted =
        sortedFront_ < sortedSpriteList.size() ? sortedSpriteList[sortedFront_] : nullptr;
    qzLayeredSprite* joined = joinedFirstHeap_.empty() ? nullptr : joinedFirstHeap_.front();
    if (!joined)
        return sorted;
    return !sorted || *joined <= *sorted ? joined : sorted; // a joined sprite goes before its equals
}

qzLayeredSprite* qzMesh::lastDrawn() {
    qzLayeredSprite* sorted = sortedSpriteList.empty() ? nullptr : sortedSpriteList.back();
    qzLayeredSprite* joined = joinedSpriteList.empty() ? nullptr : joinedSpriteList.front();
    if (!joined)
        return sorted;
    return !sorted || *joined > *sorted ? joined : sorted;
}

void qzMesh::Settle() {
    if (settled())
        return;
    SettleScratch& scratch = world().local<SettleScratch>();
    if (slotsDirty_) {
        // Each live sprite's data moves down over the dead slots, its index values with it.
        std::size_t kept = 0;
        int next = 0;
        bool moved = false;
        for (qzLayeredSprite* s : spriteList) {
            if (!s)
                continue;
            const int vc = countOf(s->vertexCount());
            const int vb = s->vertexBufferIndex;
            if (vb != next && vb >= 0 && vb + vc <= vertices.Count) {
                std::copy_n(vertices.buffer.data() + vb, vc, vertices.buffer.data() + next);
                std::copy_n(uvs.buffer.data() + vb, vc, uvs.buffer.data() + next);
                std::copy_n(colors32.buffer.data() + vb, vc, colors32.buffer.data() + next);
                if (const int ib = s->indexBufferIndex; ib >= 0) {
                    const int delta = next - vb;
                    int* first = indices.buffer.data() + ib;
                    const int n = std::min(countOf(s->indexCount()), indices.Count - ib);
                    for (int i = 0; i < n; ++i)
                        first[i] += delta;
                }
                moved = true;
            }
            s->vertexBufferIndex = next;
            s->spriteIndexInMesh = int(kept);
            spriteList[kept++] = s;
            next += vc;
        }
        spriteList.resize(kept);
        vertices.Count = next;
        uvs.Count = std::min(uvs.Count, next);
        colors32.Count = std::min(colors32.Count, next);
        updateFlags |= qzUpdateFlags::VertexAndIndex;
        if (moved)
            updateFlags |= qzUpdateFlags::UV | qzUpdateFlags::Color | qzUpdateFlags::Normal;
        slotsDirty_ = false;
    }
    if (indicesDirty_) {
        mergeJoined(scratch);
        // The index list becomes the ranges in draw order; dead ranges drop out.
        qzList<int>& out = scratch.indices;
        out.Clear();
        out.GrowIfNeeded(indices.Count);
        int next = 0;
        for (std::size_t i = 0; i < sortedSpriteList.size(); ++i) {
            qzLayeredSprite* s = sortedSpriteList[i];
            const int ib = s->indexBufferIndex;
            const int n =
                ib < 0 ? 0 : std::clamp(countOf(s->indexCount()), 0, std::max(indices.Count - ib, 0));
            std::copy_n(indices.buffer.data() + ib, n, out.buffer.data() + next);
            s->indexBufferIndex = next;
            placeSorted(*s, i);
            next += n;
        }
        std::copy_n(out.buffer.data(), next, indices.buffer.data());
        indices.Count = next;
        updateFlags |= qzUpdateFlags::Index;
        indicesDirty_ = false;
    }
}

void qzMesh::SettleOrder() {
    if (joinedSpriteList.empty() && !sortedHoles_)
        return;
    mergeJoined(world().local<SettleScratch>());
    for (std::size_t i = 0; i < sortedSpriteList.size(); ++i)
        placeSorted(*sortedSpriteList[i], i);
}

void qzMesh::placeSorted(qzLayeredSprite& sprite, std::size_t i) {
    sprite.sortedIndexInMesh = int(i);
    sprite.joinedFirstSlot = -1;
    sprite.joinedUnsorted = false;
}

// The joined sprites, sorted, go into sortedSpriteList before the equal ones already there; each finds its
// place by a binary search after the one before it, so the sprites already in order are not read.
void qzMesh::mergeJoined(SettleScratch& scratch) {
    if (sortedHoles_)
        std::erase(sortedSpriteList, nullptr);
    sortedHoles_ = false;
    sortedFront_ = 0;
    if (joinedSpriteList.empty())
        return;
    std::vector<qzLayeredSprite*>& joined = scratch.joined;
    joined.assign(joinedSpriteList.begin(), joinedSpriteList.end());
    std::sort(joined.begin(), joined.end(), drawnBefore);
    std::vector<qzLayeredSprite*>& merged = scratch.merged;
    merged.clear();
    auto from = sortedSpriteList.begin();
    for (qzLayeredSprite* j : joined) {
        const auto at = std::lower_bound(from, sortedSpriteList.end(), j, drawnBefore);
        merged.insert(merged.end(), from, at);
        merged.push_back(j);
        from = at;
    }
    merged.insert(merged.end(), from, sortedSpriteList.end());
    sortedSpriteList.assign(merged.begin(), merged.end());
    joinedSpriteList.clear();
    joinedFirstHeap_.clear();
}

void qzMesh::resetLists() {
    spriteList.clear();
    sortedSpriteList.clear();
    joinedSpriteList.clear();
    joinedFirstHeap_.clear();
    vertices.Clear();
    indices.Clear();
    uvs.Clear();
    colors32.Clear();
    liveSprites_ = liveVertices_ = drawnSprites_ = drawnVertices_ = 0;
    slotsDirty_ = sortedHoles_ = indicesDirty_ = false;
    sortedFront_ = 0;
}

} // namespace qz2D
