// qzPlane.cpp — the anchored rectangle and its vertex queries.
#include "framework/render/qzPlane.h"

#include "framework/render/qzSpriteBase.h"
#include "framework/util/qzGeometryUtility.h"
#include "platform/engine/Object.h"

namespace qz2D {

bool qzPlane::hasSprite() const {
    for (qzSpriteBase* sprite : object().getComponents<qzSpriteBase>())
        if (static_cast<const qzPlane*>(sprite) != this)
            return true;
    return false;
}

std::array<engine::Vec3, 4> qzPlane::GetRectVertices(engine::Space space) const {
    const float c = width_ / 2.0f;
    const float a = height_ / 2.0f;
    // The rectangle's centre sits opposite the anchor: the anchor's factors run 0…1 from left to right and
    // bottom to top, so the centre is (1 − 2·factor) half sizes away.
    const engine::Vec2 f = anchorFactors(anchor_);
    const float x = (1.0f - 2.0f * f.x) * c + offset_.x;
    const float y = (1.0f - 2.0f * f.y) * a + offset_.y;
    std::array<engine::Vec3, 4> corners = {
        engine::Vec3{x - c, y - a, 0},
        engine::Vec3{x - c, y + a, 0},
        engine::Vec3{x + c, y + a, 0},
        engine::Vec3{x + c, y - a, 0},
    };
    if (space == engine::Space::World) {
        const engine::Mat4& m = transform().localToWorld();
        for (engine::Vec3& p : corners)
            p = engine::Vec3(m * engine::Vec4(p, 1.0f));
    }
    return corners;
}

std::vector<engine::Vec3> qzPlane::GetVertices(engine::Space space) {
    const auto corners = GetRectVertices(space);
    return {corners.begin(), corners.end()};
}

std::vector<engine::Vec3> qzPlane::GetLocalVertices() {
    return GetVertices(engine::Space::Self);
}

std::vector<engine::Vec3> qzPlane::GetWorldVertices() {
    return GetVertices(engine::Space::World);
}

engine::Rect qzPlane::GetWorldAABoundingRect() {
    return qzGeometryUtility::GetAABoundingRect(GetWorldVertices());
}

engine::Rect qzPlane::GetLocalAABoundingRect() {
    return qzGeometryUtility::GetAABoundingRect(GetLocalVertices());
}

} // namespace qz2D
