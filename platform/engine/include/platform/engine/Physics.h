// Physics.h — box and sphere colliders and ray casts against them. No dynamics: colliders only answer rays.
//
// Colliders read their object's transform at every query, so moving, turning and scaling objects (scaling
// up from 0 too) are followed with nothing to refresh. A ray hits a collider only where it enters it: a
// ray that starts inside a collider passes out of it unseen. Distances are in world units along the ray.
//
// An enabled collider on an active object is listed by World::colliders(), in the order enabled; casts
// skip colliders that are not active and enabled and objects whose layer is not in the mask. Subclasses
// that override OnEnable/OnDisable call these. Copies (World::instantiate) take the shape.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Object;
class World;

class Collider : public Component {
public:
    // The distance along `ray` (world space, unit direction) to where it enters this collider; none when
    // it misses or starts inside.
    virtual std::optional<float> intersect(const Ray& ray) const = 0;
    // The outward unit normal where `ray` enters at `distance` (a distance intersect gave for that ray).
    virtual Vec3 normalAt(const Ray& ray, float distance) const;
    // The smallest world-space axis-aligned box around the shape as its transform places it now.
    virtual Bounds bounds() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A box around `center` with edges `size` along the object's local axes, both in local units; the whole
// local-to-world matrix applies, parents' shear included. A zero edge makes a flat box that still catches
// rays crossing its plane (a sprite's (w, h, 0) box); so does a zero scale on one axis. A box flattened
// on two or three axes, or sheared flat by a turned parent's zero scale, catches nothing.
class BoxCollider : public Copyable<BoxCollider, Collider> {
public:
    Vec3 center{0};
    Vec3 size{1}; // negative edges count as their length

    std::optional<float> intersect(const Ray& ray) const override;
    Vec3 normalAt(const Ray& ray, float distance) const override;
    Bounds bounds() const override;

private:
    struct Entry {
        float distance;
        Vec3 normal;
    };
    std::optional<Entry> enter(const Ray& ray) const;
};

// A sphere around `center` (local units); the radius scales by the largest absolute axis of the lossy scale.
class SphereCollider : public Copyable<SphereCollider, Collider> {
public:
    Vec3 center{0};
    float radius = 0.5f;

    Vec3 worldCenter() const;
    float worldRadius() const;

    std::optional<float> intersect(const Ray& ray) const override;
    Vec3 normalAt(const Ray& ray, float distance) const override;
    Bounds bounds() const override;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr; // the collider's object
    Vec3 point{0};            // where the ray enters, world space
    float distance = 0;       // from the ray's origin, world units
    Vec3 normal{0};           // outward unit normal of the surface at point
};

namespace physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr std::uint32_t kAllLayers = ~std::uint32_t{0};

constexpr std::uint32_t layerBit(int layer) {
    return std::uint32_t{1} << (layer & 31);
}

// The nearest hit no farther than maxDistance (a hit exactly there counts). Among hits at the same distance
// the collider enabled first wins. The ray's direction need not be unit length; a zero direction hits
// nothing.
std::optional<RaycastHit> raycast(const World& world, const Ray& ray, float maxDistance = kInfinity,
                                  std::uint32_t layerMask = kAllLayers);
// Every hit no farther than maxDistance, nearest first (equal distances in enabling order).
std::vector<RaycastHit> raycastAll(const World& world, const Ray& ray, float maxDistance = kInfinity,
                                   std::uint32_t layerMask = kAllLayers);

} // namespace physics
} // namespace engine
