/*
 * Registers the renderer while enabled, finds its mesh through the object's MeshFilter, and turns
 * the mesh's local box into a world box.
 */
#include "platform/engine/MeshRenderer.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace engine {

void MeshRenderer::OnEnable() {
    world().registerMeshRenderer(*this);
}

void MeshRenderer::OnDisable() {
    world().unregisterMeshRenderer(*this);
}

Mesh* MeshRenderer::mesh() const {
    const Object& o = object();
    // The lookup is repeated only when the component stamp differs; a missing filter is remembered
    // too.
    if (filterStamp_ != o.componentsStamp()) {
        filter_ = o.getComponent<MeshFilter>();
        filterStamp_ = o.componentsStamp();
    }
    return filter_ ? filter_->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
    const Mesh* m = mesh();
    return m ? worldBounds(*m) : Bounds{transform().position(), Vec3(0)};
}

Bounds MeshRenderer::worldBounds(const Mesh& mesh) const {
    const Mat4& toWorld = transform().localToWorld();
    const Bounds& local = mesh.bounds();
    Vec3 lo = local.min();
    Vec3 hi = local.max();
    Bounds out{Vec3(toWorld * Vec4(lo, 1)), Vec3(0)};
    // Bits pick the corner: 5 is binary 101, giving hi.x, lo.y, hi.z. Corner 0 already seeded the
    // box.
    for (int corner = 1; corner < 8; ++corner) {
        Vec3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        out.encapsulate(Vec3(toWorld * Vec4(p, 1)));
    }
    return out;
}

} // namespace engine
