// Anchor.h — which point of a sized rectangle lies at its object's origin.
//
// The nine named points cover the corners, edge centres and centre. `Hotspot` places the region's own pivot
// (qzTextureInfo::center) at the origin; only textured sprites know it, everything else treats it, and any
// value outside the enumeration, as `MidCenter`.
#pragma once

#include "platform/engine/Types.h"

#include <cstdint>

namespace qz2D {

enum class Anchor : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MidLeft = 3,
    MidCenter = 4,
    MidRight = 5,
    BotLeft = 6,
    BotCenter = 7,
    BotRight = 8,
    Hotspot = 9,
};

// Where the anchor lies across the rectangle: x is 0 at the left edge, ½ at the centre, 1 at the right
// edge; y is 0 at the bottom, ½ in the middle, 1 at the top. Hotspot and unknown values give (½, ½).
constexpr engine::Vec2 anchorFactors(Anchor anchor) {
    switch (anchor) {
    case Anchor::TopLeft:
        return {0.0f, 1.0f};
    case Anchor::TopCenter:
        return {0.5f, 1.0f};
    case Anchor::TopRight:
        return {1.0f, 1.0f};
    case Anchor::MidLeft:
        return {0.0f, 0.5f};
    case Anchor::MidRight:
        return {1.0f, 0.5f};
    case Anchor::BotLeft:
        return {0.0f, 0.0f};
    case Anchor::BotCenter:
        return {0.5f, 0.0f};
    case Anchor::BotRight:
        return {1.0f, 0.0f};
    default:
        return {0.5f, 0.5f};
    }
}

} // namespace qz2D
