// qzGeometryUtility.h — rectangle containment and overlap, flooring, bounding rectangles and the offset
// that keeps a rectangle inside a bound. Rectangles are engine::Rect (x, y is the minimum corner).
#pragma once

#include "platform/engine/Types.h"

#include <span>

namespace qz2D {

class qzGeometryUtility {
public:
    // 1 when _a contains _b (edges included, so equal rectangles give 1), −1 when _b contains _a, else 0.
    static int RectRect_Contains(const engine::Rect& _a, const engine::Rect& _b);
    // True when the x ranges and the y ranges both overlap; touching edges count.
    static bool RectRect_Intersect(const engine::Rect& _a, const engine::Rect& _b);
    // x, y, width and height each floored to a whole number.
    static engine::Rect Rect_FloorToInt(const engine::Rect& _rect);
    // The rectangle around the x and y of every vertex (z ignored); (0, 0, 0, 0) for none.
    static engine::Rect GetAABoundingRect(std::span<const engine::Vec3> _vertices);
    // How far to move _bound so that it stays within _rect: where _bound is larger than _rect on an axis,
    // _rect first widens by the difference on each side of that axis.
    static engine::Vec2 GetConstrainOffset(const engine::Rect& _rect, const engine::Rect& _bound);
};

} // namespace qz2D
