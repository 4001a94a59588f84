#include "platform/engine/Mesh.h"

#include "platform/engine/Log.h"

#include <algorithm>

namespace engine {

namespace {
Bounds fit(std::span<const Vec3> points) {
    if (points.empty())
        return {};
    Vec3 lo = points.front();
    Vec3 hi = points.front();
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::fromMinMax(lo, hi);
}
} // namespace

Mesh::Mesh(std::string name) : EngineObject(std::move(name)) {}

void Mesh::changed(MeshArrays arrays) {
    dirty_ |= arrays;
    ++version_;
}

void Mesh::setVertices(std::span<const Vec3> positions) {
    positions_.assign(positions.begin(), positions.end());
    bounds_ = fit(positions_);
    MeshArrays touched = MeshArrays::Positions;
    if (referenced_ > positions_.size()) {
        triangles_.clear();
        referenced_ = 0;
        touched |= MeshArrays::Triangles;
    }
    changed(touched);
}

void Mesh::setUVs(std::span<const Vec2> uv) {
    uv_.assign(uv.begin(), uv.end());
    changed(MeshArrays::UVs);
}

void Mesh::setColors(std::span<const Color32> colors) {
    colors_.assign(colors.begin(), colors.end());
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
    bounds_ = {};
    changed(MeshArrays::All);
}

void Mesh::setBounds(const Bounds& bounds) {
    bounds_ = bounds;
    ++version_;
}

void Mesh::recalculateBounds() {
    bounds_ = fit(positions_);
    ++version_;
}

void Mesh::markDynamic() {
    if (dynamic_)
        return;
    dynamic_ = true;
    ++version_;
}

} // namespace engine
