// qzMesh.cpp — one batch of a layer: engine meshes, double buffering and the upload of changed arrays.
#include "framework/render/qzMesh.h"

#include "framework/render/qzLayer.h"
#include "framework/render/qzLayeredSprite.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace qz2D {

namespace {

template <class T> std::span<const T> used(const qzList<T>& list) {
    return {list.buffer.data(), std::size_t(std::clamp(list.Count, 0, list.Capacity()))};
}

// The index list as the engine takes it: the same 32-bit values, seen unsigned.
std::span<const std::uint32_t> usedIndices(const qzList<int>& list) {
    const std::span<const int> s = used(list);
    return {reinterpret_cast<const std::uint32_t*>(s.data()), s.size()};
}

// The lists a flush fills, one set per world (World::local), grown when needed and then reused.
struct FlushScratch {
    qzList<engine::Vec3> normals; // every one (0, 0, −1)
    qzList<engine::Vec3> outVertices;
    qzList<engine::Vec2> outUvs;
    qzList<engine::Color32> outColors;
    qzList<int> outIndices;
};

// The world's mesh switches.
struct MeshSwitches {
    bool enableDoubleBuffer = true;
};

FlushScratch& flushScratch() {
    return engine::World::currentLocal<FlushScratch>();
}

// Every normal (0, 0, −1), as many as `count`.
std::span<const engine::Vec3> backNormals(int count) {
    qzList<engine::Vec3>& normals = flushScratch().normals;
    if (normals.Count < count) {
        normals.Clear();
        normals.AddRange(count);
        std::fill_n(normals.buffer.data(), count, engine::Vec3(0, 0, -1));
    }
    return {normals.buffer.data(), std::size_t(std::max(count, 0))};
}

constexpr std::size_t kPositions = 0, kUvs = 1, kColors = 2;
constexpr engine::MeshSpan kWhole{0, std::size_t(-1)};
constexpr std::array<qzUpdateFlags, 3> kSlotBits{qzUpdateFlags::Vertex | qzUpdateFlags::Index,
                                                 qzUpdateFlags::UV, qzUpdateFlags::Color};

// The spans that `flags` asks for: the marked slots, the whole array where nothing is marked, none where
// the bit is clear.
qzSlotSpans resolved(qzUpdateFlags flags, const qzSlotSpans& slots) {
    qzSlotSpans out{};
    for (std::size_t a = 0; a < out.size(); ++a)
        if (has(flags, kSlotBits[a]))
            out[a] = slots[a].empty() ? kWhole : slots[a];
    return out;
}

// A run costs about as much to hand over as this many slots of a plain copy.
constexpr std::size_t kSlotsPerRun = 16;

// The list into the engine array: only `span` when the array kept the list's length, else all of it.
// Within the span only the runs are written, when they are few enough to be cheaper than the span.
template <class T, class Set, class Write>
void put(engine::Mesh& mesh, std::span<const T> list, std::size_t current, engine::MeshSpan span,
         std::span<const engine::MeshSpan> runs, Set set, Write write) {
    if (span.empty())
        return;
    if (current != list.size() || span.end > list.size() || span.size() >= list.size()) {
        (mesh.*set)(list);
        return;
    }
    if (runs.empty() || runs.size() * kSlotsPerRun >= span.size()) {
        (mesh.*write)(span.first, list.subspan(span.first, span.size()));
        return;
    }
    for (const engine::MeshSpan& r : runs)
        if (r.end <= list.size())
            (mesh.*write)(r.first, list.subspan(r.first, r.size()));
}

const char* boolText(bool value) {
    return value ? "True" : "False";
}

} // namespace

// ---- making

qzMesh& qzMesh::Create(qzLayer& layer) {
    engine::Object& o = layer.world().createObject("");
    o.setHideFlags(engine::HideFlags::HideAndDontSave);
    o.addComponent<engine::MeshFilter>();
    o.addComponent<engine::MeshRenderer>();
    qzMesh& mesh = o.addComponent<qzMesh>();
    mesh.Initialise(); // OnCreate waits while a screen is being built; the layer needs the mesh now
    return mesh;
}

void qzMesh::OnCreate() {
    Initialise();
}

void qzMesh::Initialise() {
    if (!cachedFilter)
        cachedFilter = object().getComponent<engine::MeshFilter>();
    if (!cachedRenderer)
        cachedRenderer = object().getComponent<engine::MeshRenderer>();
    if (!mesh0)
        mesh0 = &CreateMesh();
    if (engine::MeshRenderer* r = cachedRenderer.get()) {
        r->castShadows = false;
        r->receiveShadows = false;
    }
}

engine::Mesh& qzMesh::CreateMesh() {
    engine::Mesh& mesh = world().createAsset<engine::Mesh>("qz2D Layered Mesh");
    mesh.setHideFlags(engine::HideFlags::DontSave);
    return mesh;
}

engine::Material* qzMesh::material() const {
    const engine::MeshRenderer* r = cachedRenderer.get();
    return r ? r->sharedMaterial.get() : nullptr;
}

void qzMesh::material(engine::Material* value) {
    engine::MeshRenderer* r = cachedRenderer.get();
    if (!r) {
        engine::log::error("The object " + object().name() + " has no mesh renderer.", this);
        return;
    }
    r->sharedMaterial = value;
}

// ---- buffers

engine::Mesh* qzMesh::currentBuffer() const {
    return isEvenMeshBuffer ? mesh0.get() : mesh1.get();
}

void qzMesh::SetDynamic(bool dynamic) {
    engine::log::info(std::string("[SetDynamic|qzMesh] _dynamic: ") + boolText(dynamic) +
                      " isDynamic: " + boolText(isDynamic()));
    if (isDynamic() == dynamic)
        return;
    if (!dynamic) {
        if (!isEvenMeshBuffer) {
            isEvenMeshBuffer = true;
            updateFlags |= lastUpdateFlags; // mesh0 missed what mesh1 got last
        }
        if (engine::Mesh* m = mesh1.get())
            world().destroyAsset(*m);
        mesh1.reset();
        GetMeshBuffer(); // the filter draws mesh0 from now on
        return;
    }
    if (!mesh0)
        mesh0 = &CreateMesh();
    if (!mesh1)
        mesh1 = &CreateMesh();
    mesh0->markDynamic();
    mesh1->markDynamic();
    lastUpdateFlags = qzUpdateFlags::All;
    lastDirtySlots = resolved(qzUpdateFlags::All, {});
    for (std::vector<engine::MeshSpan>& runs : lastDirtyRuns_)
        runs.clear();
    lastRunsOverflowed_ = {true, true, true};
}

engine::Mesh* qzMesh::GetMeshBuffer() {
    engine::Ref<engine::Mesh>& current = isEvenMeshBuffer ? mesh0 : mesh1;
    if (!current) {
        current = &CreateMesh();
        if (mesh0 && mesh1)
            current->markDynamic();
    }
    if (engine::MeshFilter* f = cachedFilter.get(); f && f->sharedMesh.get() != current.get())
        f->sharedMesh = current;
    return current.get();
}

engine::Mesh* qzMesh::SwapMeshBuffer() {
    if (enableDoubleBuffer(world())) {
        isEvenMeshBuffer = !isEvenMeshBuffer;
        const qzUpdateFlags now = updateFlags;
        const qzSlotSpans nowSlots = resolved(now, dirtySlots);
        updateFlags |= lastUpdateFlags; // what the other buffer missed last time
        dirtySlots = nowSlots;
        const qzSlotSpans missed = resolved(lastUpdateFlags, lastDirtySlots);
        for (std::size_t a = 0; a < dirtySlots.size(); ++a) {
            dirtySlots[a].add(missed[a]);
            // This buffer takes this upload's runs and those it missed; the other one will miss this
            // upload's.
            std::vector<engine::MeshSpan>& own = dirtyRuns_[a];
            std::vector<engine::MeshSpan>& last = lastDirtyRuns_[a];
            const bool ownComplete = !runsOverflowed_[a];
            const bool missedComplete = missed[a].empty() || !lastRunsOverflowed_[a];
            const std::size_t ownCount = own.size();
            if (ownCount + last.size() > 0) { // at the first upload with runs: warm frames do not allocate
                own.reserve(kMaxRuns);
                last.reserve(kMaxRuns);
            }
            if (ownComplete && missedComplete && ownCount + last.size() <= kMaxRuns)
                own.insert(own.end(), last.begin(), last.end());
            else
                runsOverflowed_[a] = true;
            last.assign(own.begin(), own.begin() + std::ptrdiff_t(std::min(ownCount, own.size())));
            lastRunsOverflowed_[a] = !ownComplete;
        }
        lastUpdateFlags = now;
        lastDirtySlots = nowSlots;
    }
    return GetMeshBuffer();
}

void qzMesh::MarkSlots(qzUpdateFlags written, int firstVertex, int vertexCount) {
    marked_ |= written;
    if (firstVertex < 0 || vertexCount <= 0)
        return;
    const engine::MeshSpan span{std::size_t(firstVertex),
                                std::size_t(firstVertex) + std::size_t(vertexCount)};
    for (std::size_t a = 0; a < dirtySlots.size(); ++a)
        if (has(written, kSlotBits[a])) {
            dirtySlots[a].add(span);
            // Neighbouring slots written one after the other make one run.
            std::vector<engine::MeshSpan>& runs = dirtyRuns_[a];
            if (runsOverflowed_[a])
                continue;
            if (!runs.empty() && runs.back().end >= span.first && runs.back().first <= span.end) {
                runs.back().add(span);
            } else if (runs.size() < kMaxRuns) {
                if (runs.capacity() < kMaxRuns)
                    runs.reserve(kMaxRuns); // once, so that warm frames do not allocate
                runs.push_back(span);
            } else {
                runsOverflowed_[a] = true; // too many: the span goes whole
                runs.clear();
            }
        }
}

void qzMesh::Apply(qzUpdateFlags additionalUpdateFlags) {
    static engine::log::HotLine line("Apply___");
    line.info();
    // The mesh's own changes moved slots: their arrays go whole. A sprite's new index slots shift the
    // index list, which always goes whole, and its positions with it.
    dirtySlots = resolved(additionalUpdateFlags, dirtySlots);
    for (std::size_t a = 0; a < dirtySlots.size(); ++a)
        if (has(updateFlags, kSlotBits[a]) ||
            (a == kPositions && has(additionalUpdateFlags, qzUpdateFlags::Index)))
            dirtySlots[a] = kWhole;
    updateFlags |= additionalUpdateFlags;
    engine::Mesh* mesh =
        (isDynamic() && updateFlags != qzUpdateFlags::None) ? SwapMeshBuffer() : GetMeshBuffer();
    if (mesh) {
        // Runs that do not cover their span are not handed over: the span goes as one.
        for (std::size_t a = 0; a < dirtyRuns_.size(); ++a)
            if (runsOverflowed_[a])
                dirtyRuns_[a].clear();
        FlushBuffers(*mesh, updateFlags, vertices, indices, uvs, colors32, &dirtySlots, &dirtyRuns_);
    }
    dirtySlots = {};
    for (std::vector<engine::MeshSpan>& runs : dirtyRuns_)
        runs.clear();
    runsOverflowed_ = {};

    // A mesh of more than 10 sprites stays active after a vertex upload even when all are hidden.
    engine::Object& o = object();
    bool active = o.activeSelf();
    if (has(updateFlags, qzUpdateFlags::Vertex)) {
        if (spriteCount() > 10) {
            active = true;
        } else {
            active = false;
            for (const qzLayeredSprite* sprite : spriteList)
                if (sprite && sprite->visible()) {
                    active = true;
                    break;
                }
        }
    } else if (has(updateFlags, qzUpdateFlags::Index)) {
        active = indices.Count > 0;
    }
    if (o.activeSelf() != active)
        o.setActive(active);
    updateFlags = qzUpdateFlags::None;
}

void qzMesh::FlushBuffers(engine::Mesh& mesh, qzUpdateFlags updateFlags, const qzList<engine::Vec3>& vertices,
                          const qzList<int>& indices, const qzList<engine::Vec2>& uvs,
                          const qzList<engine::Color32>& colors32, const qzSlotSpans* slots,
                          const qzSlotRuns* runs) {
    const bool index = has(updateFlags, qzUpdateFlags::Index);
    const bool vertex = has(updateFlags, qzUpdateFlags::Vertex);
    const qzSlotSpans spans = resolved(updateFlags, slots ? *slots : qzSlotSpans{});
    // Old triangles may name vertices the new list no longer has.
    if (index && vertex && mesh.vertexCount() != used(vertices).size())
        mesh.clearTriangles();
    // The engine keeps the bounds fitted to the positions on every vertex change, so no separate
    // recalculation follows.
    auto runsOf = [&](std::size_t a) {
        return runs ? std::span<const engine::MeshSpan>((*runs)[a]) : std::span<const engine::MeshSpan>();
    };
    put(mesh, used(vertices), mesh.vertexCount(), spans[kPositions], runsOf(kPositions),
        &engine::Mesh::setVertices, &engine::Mesh::writeVertices);
    // The engine draws an attribute only when it is as long as the positions: after the vertex count
    // changed (the last sprite left), the coordinates and colours go along even without their bits.
    const std::size_t n = mesh.vertexCount();
    put(mesh, used(uvs), mesh.uv().size(),
        mesh.uv().size() != n && used(uvs).size() == n ? kWhole : spans[kUvs], runsOf(kUvs),
        &engine::Mesh::setUVs, &engine::Mesh::writeUVs);
    put(mesh, used(colors32), mesh.colors().size(),
        mesh.colors().size() != n && used(colors32).size() == n ? kWhole : spans[kColors], runsOf(kColors),
        &engine::Mesh::setColors, &engine::Mesh::writeColors);
    if (index)
        mesh.setTriangles(usedIndices(indices));
    if (has(updateFlags, qzUpdateFlags::Normal))
        mesh.setNormals(backNormals(vertices.Count));
}

void qzMesh::FlushBuffersQZ(engine::Mesh& mesh, qzUpdateFlags updateFlags,
                            const qzList<engine::Vec3>& vertices, const qzList<int>& indices,
                            const qzList<engine::Vec2>& uvs, const qzList<engine::Color32>& colors32,
                            float sfactor, engine::Color32 outColor) {
    constexpr int kCopies = 9;
    static const std::array<engine::Vec2, kCopies - 1> kDirections = {
        engine::Vec2{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    FlushScratch& scratch = flushScratch();
    qzList<engine::Vec3>& outVertices = scratch.outVertices;
    qzList<engine::Vec2>& outUvs = scratch.outUvs;
    qzList<engine::Color32>& outColors = scratch.outColors;
    qzList<int>& outIndices = scratch.outIndices;

    const int n = std::clamp(vertices.Count, 0, vertices.Capacity());
    const int m = std::clamp(indices.Count, 0, indices.Capacity());
    const bool hasUvs = uvs.Count >= n;
    const bool hasColors = colors32.Count >= n;
    outVertices.Clear();
    outVertices.AddRange(n * kCopies);
    outUvs.Clear();
    outUvs.AddRange(hasUvs ? n * kCopies : 0);
    outColors.Clear();
    outColors.AddRange(hasColors ? n * kCopies : 0);
    outIndices.Clear();
    outIndices.AddRange(m * kCopies);
    for (int c = 0; c < kCopies; ++c) {
        const bool outline = c < kCopies - 1;
        const engine::Vec3 shift =
            outline ? engine::Vec3(kDirections[std::size_t(c)] * sfactor, 0) : engine::Vec3(0);
        for (int v = 0; v < n; ++v) {
            outVertices.buffer[c * n + v] = vertices.buffer[v] + shift;
            if (hasUvs)
                outUvs.buffer[c * n + v] = uvs.buffer[v];
            if (hasColors)
                outColors.buffer[c * n + v] = outline ? outColor : colors32.buffer[v];
        }
        for (int i = 0; i < m; ++i)
            outIndices.buffer[c * m + i] = indices.buffer[i] + c * n;
    }
    FlushBuffers(mesh, updateFlags, outVertices, outIndices, outUvs, outColors);
}

void qzMesh::RecalculateBounds() {
    if (engine::Mesh* m = currentBuffer())
        m->recalculateBounds();
}

void qzMesh::Compact() {
    Settle();
    spriteList.shrink_to_fit();
    vertices.TrimExcess();
    indices.TrimExcess();
    uvs.TrimExcess();
    colors32.TrimExcess();
    updateFlags |= qzUpdateFlags::UV | qzUpdateFlags::Color | qzUpdateFlags::Normal;
}

void qzMesh::releaseSprites() {
    for (qzLayeredSprite* s : spriteList)
        if (s && s->ownerMesh == this)
            s->ownerMesh = nullptr;
}

void qzMesh::Clear() {
    releaseSprites();
    resetLists();
    if (engine::Mesh* m = mesh0.get())
        m->clear();
    if (engine::Mesh* m = mesh1.get())
        m->clear();
    updateFlags = qzUpdateFlags::None;
    lastUpdateFlags = qzUpdateFlags::None;
    dirtySlots = {};
    lastDirtySlots = {};
}

void qzMesh::OutputDebugInfo() {
    const engine::Mesh* mesh = currentBuffer();
    if (!mesh) {
        engine::log::info("mesh is null");
        return;
    }
    char item[96];
    engine::log::info("qzMesh SpriteCount: " + std::to_string(spriteCount()) +
                      " Current mesh buffer: " + (isEvenMeshBuffer ? "0" : "1"));
    std::string line = "Mesh.vertices[" + std::to_string(mesh->vertexCount()) + "]: ";
    for (const engine::Vec3& v : mesh->vertices()) {
        std::snprintf(item, sizeof item, "(%.3f, %.3f, %.3f) ", double(v.x), double(v.y), double(v.z));
        line += item;
    }
    engine::log::info(line);
    line = "Mesh.indices[" + std::to_string(mesh->indexCount()) + "]: ";
    for (std::uint32_t i : mesh->triangles())
        line += std::to_string(i) + " ";
    engine::log::info(line);
    line = "Mesh.uvs: ";
    for (const engine::Vec2& uv : mesh->uv()) {
        std::snprintf(item, sizeof item, "(%.4f, %.4f) ", double(uv.x), double(uv.y));
        line += item;
    }
    engine::log::info(line);
    line = "Mesh.colors: ";
    for (const engine::Color32& c : mesh->colors()) {
        std::snprintf(item, sizeof item, "RGBA(%d, %d, %d, %d) ", c.r, c.g, c.b, c.a);
        line += item;
    }
    engine::log::info(line);
}

// ---- lifecycle

void qzMesh::OnDestroy() {
    releaseSprites();
    resetLists();
    spriteList = {};
    sortedSpriteList = {};
    joinedSpriteList = {};
    vertices = {};
    indices = {};
    uvs = {};
    colors32 = {};
    for (engine::Ref<engine::Mesh>* ref : {&mesh0, &mesh1}) {
        if (engine::Mesh* m = ref->get())
            world().destroyAsset(*m);
        ref->reset();
    }
    if (engine::MeshFilter* f = cachedFilter.get())
        f->sharedMesh.reset();
    if (engine::MeshRenderer* r = cachedRenderer.get())
        r->sharedMaterial.reset();
}

bool& qzMesh::enableDoubleBuffer(engine::World& world) {
    return world.local<MeshSwitches>().enableDoubleBuffer;
}

} // namespace qz2D
