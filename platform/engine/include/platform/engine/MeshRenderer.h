// MeshRenderer.h — puts a mesh into the world: MeshFilter names the mesh, MeshRenderer the material and
// how it takes part in drawing. The backend reads the enabled renderers from World::meshRenderers(), where
// each one is listed while enabled on an active object; subclasses that override OnEnable/OnDisable call
// these.
//
// Both refer to their mesh and material without owning them (Ref): a destroyed mesh or material reads as
// none and the renderer draws nothing. A renderer draws only while Component::enabled() on an active object,
// with a live mesh from a MeshFilter on the same object. Copies (World::instantiate) share the mesh and
// material of the original.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Types.h"

namespace engine {

class MeshFilter : public Copyable<MeshFilter> {
public:
    Ref<Mesh> sharedMesh;
};

class MeshRenderer : public Copyable<MeshRenderer> {
public:
    Ref<Material> sharedMaterial;
    bool castShadows = true;
    bool receiveShadows = true;

    // The live mesh of the MeshFilter on this object; none without one. The filter found is kept until the
    // object's components change, so a frame's lookups cost no type checks.
    Mesh* mesh() const;
    // The mesh's local bounds carried through the object's local-to-world matrix (the box around the eight
    // moved corners); without a mesh, an empty box at the object's position.
    Bounds worldBounds() const;
    // The same for a mesh already looked up (mesh()).
    Bounds worldBounds(const Mesh& mesh) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable const MeshFilter* filter_ = nullptr;
    mutable std::uint64_t filterStamp_ = 0; // the object's componentsStamp() filter_ was found at; 0 never
};

} // namespace engine
