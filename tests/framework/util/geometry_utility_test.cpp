// qzGeometryUtility: containment, overlap with touching edges, flooring, bounding rectangles, and the
// offset that keeps a bound inside a rectangle.
#include "framework/util/qzGeometryUtility.h"

#include <gtest/gtest.h>
#include <vector>

namespace qz2D {
namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

TEST(QzGeometryUtility, RectRectContains) {
    struct Case {
        Rect a, b;
        int want;
    };
    const std::vector<Case> cases{
        {{0, 0, 10, 10}, {2, 2, 3, 3}, 1},   {{2, 2, 3, 3}, {0, 0, 10, 10}, -1},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, 0}, {{0, 0, 10, 10}, {0, 0, 10, 10}, 1},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, 0}, {{0, 0, 10, 10}, {0, 2, 10, 3}, 1},
        {{0, 0, 10, 10}, {-1, 2, 10, 3}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qzGeometryUtility::RectRect_Contains(c.a, c.b), c.want)
            << c.b.x << "," << c.b.y << " " << c.b.width << "x" << c.b.height;
}

TEST(QzGeometryUtility, RectRectIntersect) {
    struct Case {
        Rect a, b;
        bool want;
    };
    const std::vector<Case> cases{
        {{0, 0, 10, 10}, {10, 0, 5, 5}, true},  // touching edge
        {{0, 0, 10, 10}, {10, 10, 5, 5}, true}, // touching corner
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},   // nested
        {{2, 2, 3, 3}, {0, 0, 10, 10}, true},   // nested, swapped
        {{0, 0, 10, 10}, {-5, 5, 8, 20}, true}, // crossing
        {{0, 0, 10, 10}, {10.5f, 0, 5, 5}, false},
        {{0, 0, 10, 10}, {0, -6, 5, 5}, false}, // x overlaps, y does not
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qzGeometryUtility::RectRect_Intersect(c.a, c.b), c.want) << c.b.x << "," << c.b.y;
        EXPECT_EQ(qzGeometryUtility::RectRect_Intersect(c.b, c.a), c.want)
            << "swapped " << c.b.x << "," << c.b.y;
    }
}

TEST(QzGeometryUtility, RectFloorToInt) {
    EXPECT_EQ(qzGeometryUtility::Rect_FloorToInt({1.7f, -0.2f, 3.9f, 2.0f}), (Rect{1, -1, 3, 2}));
}

TEST(QzGeometryUtility, AABoundingRect) {
    const std::vector<Vec3> three{{1, 1, 0}, {-2, 3, 0}, {4, -1, 0}};
    EXPECT_EQ(qzGeometryUtility::GetAABoundingRect(three), (Rect{-2, -1, 6, 4}));
    const std::vector<Vec3> one{{5, 6, 9}};
    EXPECT_EQ(qzGeometryUtility::GetAABoundingRect(one), (Rect{5, 6, 0, 0}));
    const std::vector<Vec3> farZ{{3, 4, -100}, {5, 8, 100}};
    EXPECT_EQ(qzGeometryUtility::GetAABoundingRect(farZ), (Rect{3, 4, 2, 4}));
    EXPECT_EQ(qzGeometryUtility::GetAABoundingRect({}), (Rect{0, 0, 0, 0}));
}

TEST(QzGeometryUtility, ConstrainOffset) {
    struct Case {
        Rect rect, bound;
        Vec2 want;
    };
    const Rect r{0, 0, 100, 100};
    const std::vector<Case> cases{
        {r, {10, 10, 20, 20}, {0, 0}},   // inside
        {r, {90, 10, 20, 20}, {-10, 0}}, // out at the right
        {r, {10, 95, 20, 20}, {0, -15}}, // out at the top
        {r, {-5, -7, 20, 20}, {5, 7}},   // out at the left and the bottom
        {r, {-10, 0, 150, 50}, {0, 0}},  // wider: the rectangle widens by 50 on each side
        {r, {-60, 0, 150, 50}, {10, 0}}, // wider and past the widened left edge
        {r, {0, -70, 50, 150}, {0, 20}}, // taller and past the widened bottom edge
    };
    for (const Case& c : cases) {
        const Vec2 got = qzGeometryUtility::GetConstrainOffset(c.rect, c.bound);
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.bound.x << "," << c.bound.y;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.bound.x << "," << c.bound.y;
    }
}

} // namespace
} // namespace qz2D
