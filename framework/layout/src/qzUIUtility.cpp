// qzUIUtility.cpp — anchor offsets of planes.
#include "framework/layout/qzUIUtility.h"

namespace qz2D {

// Gives the vector from a plane's centre to its anchor point, with y pointing up: a 40 by 20 plane
// anchored TopLeft gives (-20, 10, 0).
engine::Vec3 qzUIUtility::GetOffset(const qzPlane& plane) {
    const float w = plane.width() / 2, h = plane.height() / 2;
    switch (plane.anchor()) {
    case Anchor::TopLeft:
        return {-w, h, 0};
    case Anchor::TopCenter:
        return {0, h, 0};
    case Anchor::TopRight:
        return {w, h, 0};
    case Anchor::MidLeft:
        return {-w, 0, 0};
    case Anchor::MidRight:
        return {w, 0, 0};
    case Anchor::BotLeft:
        return {-w, -h, 0};
    case Anchor::BotCenter:
        return {0, -h, 0};
    case Anchor::BotRight:
        return {w, -h, 0};
    // MidCenter, Hotspot and values outside the enumeration all count as the centre.
    default:
        return {0, 0, 0};
    }
}

} // namespace qz2D
