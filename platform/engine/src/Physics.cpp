#include "platform/engine/Physics.h"

#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// ---------------------------------------------------------------- Collider

void Collider::OnEnable() {
    world().registerCollider(*this);
}

void Collider::OnDisable() {
    world().unregisterCollider(*this);
}

Vec3 Collider::normalAt(const Ray& ray, float) const {
    return -ray.direction;
}

// ---------------------------------------------------------------- BoxCollider

namespace {
// Edges shorter than this part of the longest edge count as flattened by a zero scale.
constexpr float kFlatEdge = 1e-6f;
} // namespace

// The box is the image of [center − size/2, center + size/2] under the local-to-world matrix. Its edge
// frame (the matrix columns) carries the ray into box coordinates, where the box is axis aligned; a
// distance along the carried ray equals the world distance because the map is affine. A column flattened
// to zero by the scale gets a stand-in at right angles to the other two with no thickness, so the box stays
// a plane that rays can cross.
std::optional<BoxCollider::Entry> BoxCollider::enter(const Ray& ray) const {
    const Mat4& m = transform().localToWorld();
    Vec3 axes[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
    Vec3 half = glm::abs(size) * 0.5f;

    float longest = std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
    if (!(longest > 0))
        return std::nullopt;
    int flat = -1;
    for (int i = 0; i < 3; ++i)
        if (glm::length(axes[i]) <= kFlatEdge * longest) {
            if (flat >= 0)
                return std::nullopt; // a line or a point: no area for a ray to cross
            flat = i;
        }
    if (flat >= 0) {
        Vec3 across = glm::cross(axes[(flat + 1) % 3], axes[(flat + 2) % 3]);
        if (glm::length(across) == 0)
            return std::nullopt;
        axes[flat] = glm::normalize(across);
        half[flat] = 0;
    }

    glm::mat3 frame(axes[0], axes[1], axes[2]);
    float volume = std::abs(glm::determinant(frame));
    if (!(volume > kFlatEdge * glm::length(axes[0]) * glm::length(axes[1]) * glm::length(axes[2])))
        return std::nullopt; // flattened by a parent's shear: no face frame to cast in
    glm::mat3 toBox = glm::inverse(frame);
    Vec3 origin = toBox * (ray.origin - Vec3(m * Vec4(center, 1)));
    Vec3 direction = toBox * ray.direction;

    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (direction[i] == 0) {
            // Parallel to this pair of faces: inside the slab throughout, or never.
            if (std::abs(origin[i]) > half[i])
                return std::nullopt;
            continue;
        }
        float t1 = (-half[i] - origin[i]) / direction[i];
        float t2 = (half[i] - origin[i]) / direction[i];
        if (t1 > t2)
            std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit)
            return std::nullopt;
    }
    if (enterAxis < 0 || tEnter < 0)
        return std::nullopt; // behind the ray, or the ray starts inside and only leaves

    // The entered face's outward normal is the gradient of that box coordinate, against the ray.
    Vec3 gradient{toBox[0][enterAxis], toBox[1][enterAxis], toBox[2][enterAxis]};
    Vec3 normal = glm::normalize(direction[enterAxis] > 0 ? -gradient : gradient);
    return Entry{tEnter, normal};
}

std::optional<float> BoxCollider::intersect(const Ray& ray) const {
    if (auto e = enter(ray))
        return e->distance;
    return std::nullopt;
}

Vec3 BoxCollider::normalAt(const Ray& ray, float distance) const {
    if (auto e = enter(ray))
        return e->normal;
    return Collider::normalAt(ray, distance);
}

// The box's image is a parallelepiped around the image of its centre; each world axis reaches as far as the
// absolute edge columns add up.
Bounds BoxCollider::bounds() const {
    const Mat4& m = transform().localToWorld();
    Vec3 half = glm::abs(size) * 0.5f;
    Vec3 extents =
        glm::abs(Vec3(m[0])) * half.x + glm::abs(Vec3(m[1])) * half.y + glm::abs(Vec3(m[2])) * half.z;
    return {Vec3(m * Vec4(center, 1)), extents};
}

// ---------------------------------------------------------------- SphereCollider

Vec3 SphereCollider::worldCenter() const {
    return transform().transformPoint(center);
}

float SphereCollider::worldRadius() const {
    Vec3 s = glm::abs(transform().lossyScale());
    return std::abs(radius) * std::max({s.x, s.y, s.z});
}

std::optional<float> SphereCollider::intersect(const Ray& ray) const {
    float r = worldRadius();
    if (!(r > 0))
        return std::nullopt;
    Vec3 m = ray.origin - worldCenter();
    float b = glm::dot(m, ray.direction);
    float c = glm::dot(m, m) - r * r;
    if (c > 0 && b > 0)
        return std::nullopt; // outside and heading away
    float discriminant = b * b - c;
    if (discriminant < 0)
        return std::nullopt;
    float t = -b - std::sqrt(discriminant);
    if (t < 0)
        return std::nullopt; // starts inside: the ray only leaves
    return t;
}

Vec3 SphereCollider::normalAt(const Ray& ray, float distance) const {
    Vec3 out = ray.pointAt(distance) - worldCenter();
    return glm::length(out) > 0 ? glm::normalize(out) : Collider::normalAt(ray, distance);
}

Bounds SphereCollider::bounds() const {
    return {worldCenter(), Vec3(worldRadius())};
}

// ---------------------------------------------------------------- casts

namespace physics {
namespace {

template <class Fn>
void forEachHit(const World& world, const Ray& ray, float maxDistance, std::uint32_t layerMask, Fn&& fn) {
    float length = glm::length(ray.direction);
    if (!(length > 0))
        return;
    Ray unit{ray.origin, ray.direction / length};
    for (Collider* c : world.colliders()) {
        if (!c->isActiveAndEnabled() || !(layerMask & layerBit(c->object().layer())))
            continue;
        std::optional<float> d = c->intersect(unit);
        if (d && *d <= maxDistance)
            fn(*c, unit, *d);
    }
}

RaycastHit makeHit(Collider& c, const Ray& ray, float distance) {
    return {&c, &c.object(), ray.pointAt(distance), distance, c.normalAt(ray, distance)};
}

} // namespace

std::optional<RaycastHit> raycast(const World& world, const Ray& ray, float maxDistance,
                                  std::uint32_t layerMask) {
    Collider* best = nullptr;
    Ray bestRay;
    float bestDistance = 0;
    forEachHit(world, ray, maxDistance, layerMask, [&](Collider& c, const Ray& unit, float d) {
        if (!best || d < bestDistance) { // strict: an equal later hit keeps the earlier collider
            best = &c;
            bestRay = unit;
            bestDistance = d;
        }
    });
    if (!best)
        return std::nullopt;
    return makeHit(*best, bestRay, bestDistance);
}

std::vector<RaycastHit> raycastAll(const World& world, const Ray& ray, float maxDistance,
                                   std::uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    forEachHit(world, ray, maxDistance, layerMask,
               [&](Collider& c, const Ray& unit, float d) { hits.push_back(makeHit(c, unit, d)); });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

} // namespace physics
} // namespace engine
