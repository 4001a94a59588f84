// BonePose.h — a bone's placement in the plane and the composition of a bone tree.
//
// A pose is translation, rotation (degrees, counter-clockwise) and scale, applied as scale first, then
// rotation, then translation, relative to the parent bone. Affine2 is the same placement as a 2 x 3
// matrix, so that poses compose exactly, with the shear a rotated child of a non-uniformly scaled parent
// gets. Plain values; no allocation.
#pragma once

#include "platform/engine/Types.h"

#include <span>

namespace skeletal {

struct BonePose {
    engine::Vec2 position{0, 0};
    float rotation = 0; // degrees
    engine::Vec2 scale{1, 1};

    friend bool operator==(const BonePose&, const BonePose&) = default;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static Affine2 fromPose(const BonePose& pose);
    // This placement after `child`'s: (this ∘ child).
    Affine2 operator*(const Affine2& child) const;
    engine::Vec2 apply(engine::Vec2 point) const;

    // Back to a pose: the position, the rotation of the x axis, the x axis's length and the y scale that
    // keeps the area and the handedness. Shear is dropped.
    BonePose toPose() const;
};

// World placement of every bone: world[i] = world[parent[i]] · local[i], with parent[i] < i or −1 for a
// root (the order the skeleton file guarantees). All three spans have the same length.
void composeBones(std::span<const int> parents, std::span<const BonePose> local, std::span<Affine2> world);

} // namespace skeletal
