// qzGeometryUtility.cpp — rectangle tests and bounds.
#include "framework/util/qzGeometryUtility.h"

#include <algorithm>
#include <cmath>

namespace qz2D {
namespace {

// Shared edges count as inside, so two equal rectangles contain each other.
bool contains(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() <= b.xMin() && a.xMax() >= b.xMax() && a.yMin() <= b.yMin() && a.yMax() >= b.yMax();
}

// [aMin, aMax] and [bMin, bMax] share a point.
bool overlaps(float aMin, float aMax, float bMin, float bMax) {
    // Touching ends count: 0..2 and 2..5 overlap because 2 lies in both. Both ranges must run from
    // low to high.
    return (aMin <= bMin && bMin <= aMax) || (bMin <= aMin && aMin <= bMax);
}

} // namespace

// Equal rectangles give 1 because _a is tested first; 0 covers partial overlap as well as no
// contact.
int qzGeometryUtility::RectRect_Contains(const engine::Rect& _a, const engine::Rect& _b) {
    if (contains(_a, _b))
        return 1;
    if (contains(_b, _a))
        return -1;
    return 0;
}

bool qzGeometryUtility::RectRect_Intersect(const engine::Rect& _a, const engine::Rect& _b) {
    return overlaps(_a.xMin(), _a.xMax(), _b.xMin(), _b.xMax()) &&
           overlaps(_a.yMin(), _a.yMax(), _b.yMin(), _b.yMax());
}

engine::Rect qzGeometryUtility::Rect_FloorToInt(const engine::Rect& _rect) {
    return {std::floor(_rect.x), std::floor(_rect.y), std::floor(_rect.width), std::floor(_rect.height)};
}

// Works in x and y and ignores z; a single vertex gives a zero-sized rectangle at its position.
engine::Rect qzGeometryUtility::GetAABoundingRect(std::span<const engine::Vec3> _vertices) {
    if (_vertices.empty())
        return {};
    float xMin = _vertices[0].x, xMax = xMin, yMin = _vertices[0].y, yMax = yMin;
    for (const engine::Vec3& v : _vertices) {
        xMin = std::min(xMin, v.x);
        xMax = std::max(xMax, v.x);
        yMin = std::min(yMin, v.y);
        yMax = std::max(yMax, v.y);
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

engine::Vec2 qzGeometryUtility::GetConstrainOffset(const engine::Rect& _rect, const engine::Rect& _bound) {
    engine::Vec2 offset{0, 0};
    engine::Rect rect = _rect;
    // A bound wider than the rectangle can't fit inside it, so the limits grow by the difference
    // on both sides and the bound is kept covering the rectangle instead. With limits 0..6 and a
    // bound at 2..12, d is 4, the limits become -4..10 and the offset is -2, which moves the bound
    // to 0..10.
    if (_bound.width > rect.width) {
        const float d = _bound.width - rect.width;
        rect.setXMin(rect.xMin() - d);
        rect.setXMax(rect.xMax() + d);
    }
    if (_bound.height > rect.height) {
        const float d = _bound.height - rect.height;
        rect.setYMin(rect.yMin() - d);
        rect.setYMax(rect.yMax() + d);
    }
    if (_bound.xMin() < rect.xMin())
        offset.x += rect.xMin() - _bound.xMin();
    if (_bound.xMax() > rect.xMax())
        offset.x -= _bound.xMax() - rect.xMax();
    if (_bound.yMin() < rect.yMin())
        offset.y += rect.yMin() - _bound.yMin();
    if (_bound.yMax() > rect.yMax())
        offset.y -= _bound.yMax() - rect.yMax();
    return offset;
}

} // namespace qz2D
