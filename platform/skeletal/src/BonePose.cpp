// BonePose.cpp — pose to matrix and back, and the walk down the bone tree.
#include "platform/skeletal/BonePose.h"

#include <cmath>
#include <numbers>

namespace skeletal {

namespace {
// Turns poses into matrices and back, and chains them down the bone tree. In a matrix (a, b) is
// where the x axis goes, (c, d) the y axis and (tx, ty) the origin. A product applies its right
// side first, so parent * own needs the parent's entry finished before the child's.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
} // namespace

Affine2 Affine2::fromPose(const BonePose& pose) {
    const float r = pose.rotation / kDegrees;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * pose.scale.x, sn * pose.scale.x, -sn * pose.scale.y,
            cs * pose.scale.y, pose.position.x,   pose.position.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

engine::Vec2 Affine2::apply(engine::Vec2 p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

BonePose Affine2::toPose() const {
    BonePose pose;
    pose.position = {tx, ty};
    const float sx = std::sqrt(a * a + b * b);
    pose.rotation = sx > 0 ? std::atan2(b, a) * kDegrees : 0;
    // The determinant over sx keeps a mirror as a negative y scale: scale (-1, 1) comes back as
    // half a turn with scale (1, -1), the same matrix. Shear is lost.
    pose.scale = {sx, sx > 0 ? (a * d - b * c) / sx : std::sqrt(c * c + d * d)};
    return pose;
}

void composeBones(std::span<const int> parents, std::span<const BonePose> local, std::span<Affine2> world) {
    for (std::size_t i = 0; i < local.size(); ++i) {
        const Affine2 own = Affine2::fromPose(local[i]);
        const int parent = parents[i];
        world[i] = parent >= 0 ? world[std::size_t(parent)] * own : own;
    }
}

} // namespace skeletal
