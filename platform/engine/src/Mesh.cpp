/*
 * Stores vertex arrays and triangle indices, and records which arrays, and which span of each,
 * changed since clearDirty. Whole-array setters and ranged writes both end in a changed overload,
 * which updates the span, the dirty bits and version_. The bounding box and the value counts are
 * derived from the arrays and must be kept in step with them. Vertices have to be set before the
 * triangles that refer to them, since indices are checked against the current vertex count.
 */
#include "platform/engine/Mesh.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <bit>

namespace engine {

namespace {
Bounds fit(std::span<const Vec3> points) {
    // No points give a default box, which also keeps front() off an empty span.
    if (points.empty())
        return {};
    // Per axis in plain floats: the compiler keeps the six running values in registers.
    float lx = points.front().x, ly = points.front().y, lz = points.front().z;
    float hx = lx, hy = ly, hz = lz;
    for (const Vec3& p : points) {
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        lz = std::min(lz, p.z);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
        hz = std::max(hz, p.z);
    }
    return Bounds::fromMinMax({lx, ly, lz}, {hx, hy, hz});
}
// The slot of an array bit in the span table.
std::size_t spanIndex(MeshArrays bit) {
    // Expects exactly one bit: the value 4 has two trailing zeros and gives slot 2.
    return std::size_t(std::countr_zero(unsigned(bit)));
}

float zOf(const Vec3& p) {
    return p.z;
}
Color32 itself(const Color32& c) {
    return c;
}

// A point on a face of the box: rewriting it may shrink the box.
bool onBox(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    return p.x <= lo.x || p.y <= lo.y || p.z <= lo.z || p.x >= hi.x || p.y >= hi.y || p.z >= hi.z;
}
} // namespace

Mesh::Mesh(std::string name) : EngineObject(std::move(name)) {}

// For arrays replaced as a whole: the span becomes the full array, even if a narrower one was
// pending.
void Mesh::changed(MeshArrays arrays) {
    // The order must follow the bits of MeshArrays, because slot i is tested against bit 1 << i.
    const std::size_t sizes[kSpanCount] = {positions_.size(), uv_.size(), colors_.size(), normals_.size(),
                                           triangles_.size()};
    for (std::size_t i = 0; i < kSpanCount; ++i)
        if (any(arrays & MeshArrays(1u << i)))
            spans_[i] = {0, sizes[i]};
    dirty_ |= arrays;
    ++version_;
}

void Mesh::changed(MeshArrays array, std::size_t first, std::size_t end) {
    // Adds to the span already pending, so earlier writes since clearDirty are not forgotten.
    spans_[spanIndex(array)].add({first, end});
    dirty_ |= array;
    ++version_;
}

MeshSpan Mesh::dirtySpan(MeshArrays array) const {
    return any(dirty_ & array) ? spans_[spanIndex(array)] : MeshSpan{};
}

void Mesh::clearDirty() {
    dirty_ = MeshArrays::None;
    spans_ = {};
}

template <class T>
bool Mesh::write(std::vector<T>& array, MeshArrays bit, std::size_t first, std::span<const T> values,
                 const char* what) {
    // Comparing with the room left avoids overflow in first + size, and the first test keeps the
    // subtraction from wrapping. With 10 elements and first at 8, three values exceed the 2 places
    // left.
    if (first > array.size() || values.size() > array.size() - first) {
        log::error(std::string("Mesh.") + what + ": elements " + std::to_string(first) + "…" +
                       std::to_string(first + values.size()) + " lie outside the " +
                       std::to_string(array.size()) + " there are; nothing is written",
                   this);
        return false;
    }
    // An empty write in range succeeds without marking anything dirty or raising the version.
    if (values.empty())
        return true;
    std::copy(values.begin(), values.end(), array.begin() + std::ptrdiff_t(first));
    changed(bit, first, first + values.size());
    return true;
}

bool Mesh::writeVertices(std::size_t first, std::span<const Vec3> values) {
    // A bad range goes straight to write, which reports it, before the box or the count is
    // touched.
    if (first > positions_.size() || values.size() > positions_.size() - first)
        return write(positions_, MeshArrays::Positions, first, values, "writeVertices");
    // The box stays exact: it grows around the new points, and shrinks (at the next bounds()) only when a
    // point that is overwritten lay on it.
    if (!boundsStale_ && !values.empty()) {
        const Vec3 lo = bounds_.min(), hi = bounds_.max();
        for (std::size_t i = 0; i < values.size() && !boundsStale_; ++i)
            boundsStale_ = onBox(positions_[first + i], lo, hi);
        if (!boundsStale_) {
            // Joins the new points with the old box. If x spans 0 to 10, moving a point from 4 to
            // 12 widens it to 0 to 12, while moving one from 10 makes the box stale instead.
            Bounds grown = fit(values);
            grown.encapsulate(lo);
            grown.encapsulate(hi);
            bounds_ = grown;
        }
    }
    // Needs the old values as well as the new, so it must run before write copies over them.
    zCount_.replace(std::span<const Vec3>(positions_).subspan(first, values.size()), values, zOf);
    return write(positions_, MeshArrays::Positions, first, values, "writeVertices");
}

bool Mesh::writeUVs(std::size_t first, std::span<const Vec2> values) {
    return write(uv_, MeshArrays::UVs, first, values, "writeUVs");
}

bool Mesh::writeColors(std::size_t first, std::span<const Color32> values) {
    // The same range test as in write, made early because subspan must not be given a range
    // outside the array.
    if (first <= colors_.size() && values.size() <= colors_.size() - first)
        colorCount_.replace(std::span<const Color32>(colors_).subspan(first, values.size()), values, itself);
    return write(colors_, MeshArrays::Colors, first, values, "writeColors");
}

const Bounds& Mesh::bounds() const {
    // This const call may refit and store the box, but it does not raise version_.
    if (boundsStale_) {
        bounds_ = fit(positions_);
        boundsStale_ = false;
    }
    return bounds_;
}

void Mesh::setVertices(std::span<const Vec3> positions) {
    positions_.assign(positions.begin(), positions.end());
    zCount_.reset(positions, zOf);
    // Fitted when someone asks: a mesh rewritten every frame pays the walk only where it is read.
    boundsStale_ = true;
    MeshArrays touched = MeshArrays::Positions;
    // referenced_ is one past the highest index used. With a highest index of 9 it is 10, so 10
    // vertices keep the triangles and 9 drop them all.
    if (referenced_ > positions_.size()) {
        triangles_.clear();
        referenced_ = 0;
        touched |= MeshArrays::Triangles;
    }
    // Comes last because it reads the array sizes, including that of triangles just cleared.
    changed(touched);
}

void Mesh::setUVs(std::span<const Vec2> uv) {
    uv_.assign(uv.begin(), uv.end());
    changed(MeshArrays::UVs);
}

void Mesh::setColors(std::span<const Color32> colors) {
    colors_.assign(colors.begin(), colors.end());
    colorCount_.reset(colors, itself);
    changed(MeshArrays::Colors);
}

void Mesh::setNormals(std::span<const Vec3> normals) {
    normals_.assign(normals.begin(), normals.end());
    changed(MeshArrays::Normals);
}

bool Mesh::setTriangles(std::span<const std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        log::error("Mesh.setTriangles: the index count " + std::to_string(indices.size()) +
                       " is not a multiple of 3; the triangles are unchanged",
                   this);
        return false;
    }
    std::size_t referenced = 0;
    // Every index is checked before anything is stored, so a failure leaves the old triangles
    // whole.
    for (std::uint32_t i : indices) {
        if (i >= positions_.size()) {
            log::error("Mesh.setTriangles: index " + std::to_string(i) + " is out of range for " +
                           std::to_string(positions_.size()) + " vertices; the triangles are unchanged",
                       this);
            return false;
        }
        referenced = std::max(referenced, std::size_t(i) + 1);
    }
    triangles_.assign(indices.begin(), indices.end());
    referenced_ = referenced;
    changed(MeshArrays::Triangles);
    return true;
}

void Mesh::clearTriangles() {
    triangles_.clear();
    referenced_ = 0;
    changed(MeshArrays::Triangles);
}

void Mesh::clear() {
    positions_.clear();
    uv_.clear();
    colors_.clear();
    normals_.clear();
    triangles_.clear();
    referenced_ = 0;
    colorCount_ = {};
    zCount_ = {};
    bounds_ = {};
    // The default box is already right for an empty mesh, so nothing is left to fit.
    boundsStale_ = false;
    changed(MeshArrays::All);
}

void Mesh::setBounds(const Bounds& bounds) {
    // The given box holds until setVertices, recalculateBounds or clear replaces it, or
    // writeVertices changes it. Overwriting a vertex on or outside it brings back a fitted box.
    bounds_ = bounds;
    boundsStale_ = false;
    // Only the version rises: no array has changed, so nothing is marked dirty.
    ++version_;
}

void Mesh::recalculateBounds() {
    bounds_ = fit(positions_);
    boundsStale_ = false;
    ++version_;
}

void Mesh::markDynamic() {
    // There is no way back to static here, and repeated calls leave the version alone.
    if (dynamic_)
        return;
    dynamic_ = true;
    ++version_;
}

} // namespace engine
