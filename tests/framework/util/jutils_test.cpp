// JUtils: degree trigonometry, lengths, digits, arc sweeps, centred-box overlap, and the screen-space tests
// through a camera (orthographic size 240 on the 320 × 480 screen: one world unit per pixel, the camera's
// axis at the screen centre (160, 240)).
#include "framework/util/JUtils.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace qz2D {
namespace {

using engine::Rect;
using engine::Vec3;

TEST(JUtilsTrig, DegreesInBothArgumentTypes) {
    struct Case {
        int degrees;
        float sin, cos;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{30, 0.5f, 0.8660254f}, Case{90, 1, 0}, Case{180, 0, -1},
                          Case{-90, -1, 0}, Case{270, -1, 0}}) {
        EXPECT_NEAR(JUtils::Sin(c.degrees), c.sin, 1e-5f) << c.degrees;
        EXPECT_NEAR(JUtils::Cos(c.degrees), c.cos, 1e-5f) << c.degrees;
        EXPECT_NEAR(JUtils::Sin(float(c.degrees)), c.sin, 1e-5f) << c.degrees;
        EXPECT_NEAR(JUtils::Cos(float(c.degrees)), c.cos, 1e-5f) << c.degrees;
    }
    // The half degree would be lost if the float overload went through an integer.
    EXPECT_NEAR(JUtils::Sin(45.5f), std::sin(45.5f * 3.14159265f / 180), 1e-6f);
}

TEST(JUtilsLength, IntegerAndFloat) {
    struct Case {
        int x, y, want;
    };
    // The integer form drops the fraction: (1, 1) has length 1.41 and gives 1. For (50000, 50000)
    // the squares add up to 5,000,000,000, more than a 32-bit int holds, yet the result must be
    // 70710.
    for (const Case& c : {Case{3, 4, 5}, Case{-3, -4, 5}, Case{1, 1, 1}, Case{0, 0, 0}, Case{7, 0, 7},
                          Case{50000, 50000, 70710}})
        EXPECT_EQ(JUtils::checkLen(c.x, c.y), c.want) << c.x << "," << c.y;
    const int big = std::numeric_limits<int>::max();
    // The true length is about 1.41 times the largest int, so the result stops at that largest
    // value instead of wrapping.
    EXPECT_EQ(JUtils::checkLen(big, big), big);
    EXPECT_FLOAT_EQ(JUtils::checkLen(3.0f, 4.0f), 5.0f);
    EXPECT_FLOAT_EQ(JUtils::checkLen(1.0f, 1.0f), std::sqrt(2.0f));
}

TEST(JUtilsDigits, NumberOfDecimal) {
    struct Case {
        int z, want;
    };
    // Zero counts as one digit, and a negative number gives 1 whatever its length, as −123456
    // shows.
    for (const Case& c :
         {Case{0, 1}, Case{9, 1}, Case{10, 2}, Case{99, 2}, Case{1000, 4}, Case{999999999, 9},
          Case{1000000000, 10}, Case{std::numeric_limits<int>::max(), 10}, Case{-5, 1}, Case{-123456, 1}})
        EXPECT_EQ(JUtils::getNumberOfDecimal(c.z), c.want) << c.z;
}

// Digits come most significant first, and zeros inside or at the end are kept. A negative number
// is not split: −7 comes back as one element. The ten-digit rows reach 1000000000, the largest
// power of ten a 32-bit int can hold.
TEST(JUtilsDigits, NumberArray) {
    struct Case {
        int score;
        std::vector<int> want;
    };
    const std::vector<Case> cases{
        {9, {9}},
        {0, {0}},
        {-7, {-7}},
        {10, {1, 0}},
        {305, {3, 0, 5}},
        {1000000000, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2147483647, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JUtils::getNumberArray(c.score), c.want) << c.score;
}

// The arguments are time, duration, sweep in degrees and length. The time is held between 0 and
// the duration, its share of the sweep is the angle, and the length is scaled by that angle's sine
// or cosine: 0.25 of 180 is 45 degrees, and 100 × 0.7071 = 70.71.
TEST(JUtilsArc, SineAndCosineSweeps) {
    EXPECT_NEAR(JUtils::getLenSin(0.5f, 1, 180, 100), 100, 1e-4f); // halfway through a half circle
    EXPECT_NEAR(JUtils::getLenSin(0.25f, 1, 180, 100), 70.710678f, 1e-3f);
    EXPECT_EQ(JUtils::getLenSin(0, 1, 180, 100), 0);
    EXPECT_EQ(JUtils::getLenSin(-1, 1, 180, 100), 0);
    EXPECT_NEAR(JUtils::getLenSin(3, 1, 90, 10), 10, 1e-5f); // past the end holds the end
    EXPECT_EQ(JUtils::getLenCos(0, 1, 90, 7), 7);
    EXPECT_NEAR(JUtils::getLenCos(1, 1, 90, 7), 0, 1e-5f);
    EXPECT_NEAR(JUtils::getLenCos(2, 4, 120, 10), 5, 1e-4f);

    // A vector is scaled component by component with its signs kept. In the last check 2 of 4 is
    // half of 120 degrees, and cos 60 = 0.5 turns z 6 into 3.
    const Vec3 len{2, -4, 6};
    EXPECT_EQ(JUtils::getLenSin(0, 1, 90, len), Vec3(0, 0, 0));
    EXPECT_EQ(JUtils::getLenCos(0, 1, 90, len), len);
    const Vec3 s = JUtils::getLenSin(1, 1, 90, len);
    EXPECT_NEAR(s.x, 2, 1e-5f);
    EXPECT_NEAR(s.y, -4, 1e-5f);
    const Vec3 c = JUtils::getLenCos(2, 4, 120, len);
    EXPECT_NEAR(c.z, 3, 1e-4f);
}

// Here x and y are centres. Boxes overlap when the distance on both axes is below half the summed
// sizes, so at size 10 centres 9 apart overlap and 10 apart do not. In the last row the distance 3
// is below the widths' half sum 6 but not the heights' 2, so only the box test passes.
TEST(JUtilsOverlap, CentredBoxes) {
    struct Case {
        Rect a, b;
        bool rect, round;
    };
    const std::vector<Case> cases{
        {{0, 0, 10, 10}, {9, 0, 10, 10}, true, true},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false, false}, // exactly touching is no overlap
        {{0, 0, 10, 10}, {7, 7, 10, 10}, true, true},    // distance 9.9
        {{0, 0, 10, 10}, {8, 8, 10, 10}, true, false},   // boxes overlap, distance 11.3 does not
        {{0, 0, 10, 2}, {0, 1.5f, 10, 2}, true, true},
        {{0, 0, 10, 2}, {0, 3, 10, 2}, false, false},
        {{0, 0, 10, 2}, {3, 0, 2, 2}, true, false}, // round needs the distance below both half sums
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JUtils::CalcRect(c.a, c.b), c.rect) << c.b.x << "," << c.b.y;
        EXPECT_EQ(JUtils::CalcRound(c.a, c.b), c.round) << c.b.x << "," << c.b.y;
    }
}

class JUtilsScreen : public ::testing::Test {
protected:
    engine::testkit::TestWorld t;
    engine::World& world = t.world();
    engine::Camera* camera = nullptr;

    void SetUp() override {
        engine::Object& o = world.createObject("camera");
        o.transform().setLocalPosition({0, 0, -10});
        camera = &o.addComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 240;
    }
    // An object with a mesh of the given local extent, placed at `position`.
    engine::Object& boxObject(const char* name, Vec3 position, Vec3 lo, Vec3 hi) {
        engine::Mesh& mesh = world.createAsset<engine::Mesh>();
        // Two opposite corners are enough to give the mesh its bounds.
        const std::vector<Vec3> corners{lo, hi};
        mesh.setVertices(corners);
        engine::Object& o = world.createObject(name);
        o.transform().setLocalPosition(position);
        o.addComponent<engine::MeshFilter>().sharedMesh = &mesh;
        o.addComponent<engine::MeshRenderer>();
        return o;
    }
};

// The bounds run from −4 to 16 in x, so their middle is 6 away from the pivot. The expected x is
// 160 + 20 = 180, the pivot, not 186; only the size, 20 × 10, comes from the bounds.
TEST_F(JUtilsScreen, ObjectToRectSitsAtThePivotWithTheBoundsScreenSize) {
    engine::Object& o = boxObject("box", {20, 30, 0}, {-4, -5, -1}, {16, 5, 1});
    const Rect r = JUtils::ObjectToRect(o, *camera);
    EXPECT_NEAR(r.x, 180, 1e-3f);
    EXPECT_NEAR(r.y, 270, 1e-3f);
    EXPECT_NEAR(r.width, 20, 1e-3f);
    EXPECT_NEAR(r.height, 10, 1e-3f);
}

TEST_F(JUtilsScreen, ObjectWithoutRendererGetsAZeroSizeAndAWarning) {
    engine::Object& o = world.createObject("bare");
    o.transform().setLocalPosition({-10, 0, 0});
    const Rect r = JUtils::ObjectToRect(o, *camera);
    // The place is still worked out from the pivot, 160 − 10 = 150; only the size falls back to
    // zero.
    EXPECT_EQ(r, (Rect{150, 240, 0, 0}));
    EXPECT_TRUE(t.loggedProblem("has no renderer"));
}

TEST_F(JUtilsScreen, ObjectsOverlapOnScreen) {
    engine::Object& a = boxObject("a", {0, 0, 0}, {-10, -10, 0}, {10, 10, 0});
    engine::Object& near = boxObject("b", {15, 0, 0}, {-10, -10, 0}, {10, 10, 0});
    engine::Object& far = boxObject("c", {25, 0, 0}, {-10, -10, 0}, {10, 10, 0});
    // The boxes are 20 wide, so they overlap while their centres are less than 20 px apart: 15 is,
    // 25 is not.
    EXPECT_TRUE(JUtils::CalcRectObjectByCam(a, near, *camera));
    EXPECT_FALSE(JUtils::CalcRectObjectByCam(a, far, *camera));
}

// The point lies 15 units in front of the camera, z 5 against −10, and the last argument is the
// greatest distance accepted. The rectangle is centred on (160, 240), so the point must also be
// close enough to that centre on screen.
TEST_F(JUtilsScreen, WorldToScreenRect) {
    const Rect around{160, 240, 10, 10};
    EXPECT_TRUE(JUtils::WorldToScreenRect(*camera, {0, 0, 5}, around, 20));
    EXPECT_TRUE(JUtils::WorldToScreenRect(*camera, {0, 0, 5}, around, 15)); // exactly at the distance
    EXPECT_FALSE(JUtils::WorldToScreenRect(*camera, {0, 0, 5}, around, 14.9f));
    EXPECT_TRUE(JUtils::WorldToScreenRect(*camera, {5, 0, 5}, around, 20));  // 5 px < 5.5
    EXPECT_FALSE(JUtils::WorldToScreenRect(*camera, {6, 0, 5}, around, 20)); // 6 px
}

} // namespace
} // namespace qz2D
