/*
 * Checks the engine's float maths: interpolation, wrapping, stepping, rounding, angles and
 * rotations. Most tests loop over a table of inputs with results worked out by hand. Results that
 * must come out exactly are compared with EXPECT_EQ, while those that may carry rounding get a
 * tolerance. Rotations are compared either by the vectors they turn or by expectSameRotation,
 * which ignores the quaternion's sign. The rotation tests build on one another: quatToEuler is fed
 * from eulerToQuat, and the lookRotation table takes its expected values from angleAxis and
 * eulerToQuat, so an error in those two can surface there as well.
 */
#include "platform/engine/EngineMath.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace engine::math {
namespace {

// Sine and cosine of 45°, which turn up here both for 45° turns and for the half angle of 90°
// quaternions.
constexpr float kHalfRoot2 = 0.70710678f;

// The tolerance is absolute and applies to each component. Callers comparing angles in degrees
// pass a wider one, since those numbers are much larger than unit vector components.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// q and −q are the same rotation.
void expectSameRotation(Quat a, Quat b) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so its magnitude is 1 when they agree. A deviation of 1e-6 corresponds to about 0.16°. Both
    // arguments must have unit length, or the value means nothing.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-6f)
        << "a = (" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << "), b = (" << b.w << ", " << b.x
        << ", " << b.y << ", " << b.z << ")";
}

TEST(Lerp, ClampsTAndHitsTheEndsExactly) {
    struct Case {
        float t, clamped, unclamped;
    };
    // The products here are exact in float, which allows plain equality. At t = 2 the clamped form
    // stops at 6, while the unclamped one gives 2 + 4 · 2 = 10.
    const Case cases[] = {
        {-1.0f, 2, -2}, {0.0f, 2, 2}, {0.25f, 3, 3}, {0.5f, 4, 4}, {1.0f, 6, 6}, {2.0f, 6, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lerp(2.0f, 6.0f, c.t), c.clamped) << "t = " << c.t;
        EXPECT_EQ(lerpUnclamped(2.0f, 6.0f, c.t), c.unclamped) << "t = " << c.t;
    }
    // An end that a + (b − a) · 1 would miss by rounding.
    EXPECT_EQ(lerp(0.1f, 0.7f, 1.0f), 0.7f);
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
    EXPECT_EQ(clamp01(0.5f), 0.5f);
    EXPECT_EQ(clamp01(1.5f), 1.0f);
}

TEST(Lerp, WorksPerComponentForVectorsAndColours) {
    // A quarter of the way from 0 to 4 is 1 and from 10 to 20 is 12.5, each component on its own.
    EXPECT_EQ(lerp(Vec2(0, 10), Vec2(4, 20), 0.25f), Vec2(1, 12.5f));
    EXPECT_EQ(lerp(Vec3(0, 10, -4), Vec3(4, 20, 4), 0.75f), Vec3(3, 17.5f, 2));
    EXPECT_EQ(lerp(Vec4(0, 0, 0, 0), Vec4(8, 4, 2, 1), 2.0f), Vec4(8, 4, 2, 1));
    EXPECT_EQ(lerpUnclamped(Vec3(0, 0, 0), Vec3(1, 2, 3), -1.0f), Vec3(-1, -2, -3));
    EXPECT_EQ(lerp(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 0.5f), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(lerp(Color::black(), Color::white(), -3.0f), Color::black());
    // The unclamped form lets colour channels leave the 0 to 1 range too, here reaching 2.
    EXPECT_EQ(lerpUnclamped(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 2.0f), (Color{2, 2, 2, 2}));
}

TEST(InverseLerp, GivesTheClampedFraction) {
    struct Case {
        float a, b, value, expected;
    };
    // A reversed range works without a special case: (5 − 6) / (2 − 6) = 0.25. When both ends are
    // equal the answer is 0 for whatever value is given, where the plain formula would divide by
    // zero.
    const Case cases[] = {
        {2, 6, 3, 0.25f}, {2, 6, 6, 1}, {2, 6, 10, 1}, {2, 6, 0, 0},
        {6, 2, 5, 0.25f}, {3, 3, 3, 0}, {3, 3, 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(inverseLerp(c.a, c.b, c.value), c.expected) << c.a << ", " << c.b << ", " << c.value;
}

TEST(Slerp, TurnsTheDirectionAndInterpolatesTheLength) {
    struct Case {
        Vec3 a, b;
        float t;
        Vec3 expected;
    };
    // The cosine of 30°; the matching sine is the 0.5 in the rows below.
    const float c30 = std::sqrt(3.0f) / 2.0f;
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0.5f, {kHalfRoot2, kHalfRoot2, 0}},
        // 45° of a quarter turn, length halfway from 1 to 2.
        {{1, 0, 0}, {0, 2, 0}, 0.5f, {1.5f * kHalfRoot2, 1.5f * kHalfRoot2, 0}},
        // A third of 90° is 30°; the length goes 2 → 1, so 5/3 at a third.
        {{2, 0, 0}, {0, 1, 0}, 1.0f / 3.0f, {5.0f / 3.0f * c30, 5.0f / 3.0f * 0.5f, 0}},
        {{0, 0, 1}, {1, 0, 0}, 1.0f / 3.0f, {0.5f, 0, c30}},
        // t is clamped and the ends are exact.
        {{1, 0, 0}, {0, 1, 0}, -1.0f, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, 0.0f, {1, 0, 0}},
        {{1, 0, 0}, {0, 3, 0}, 1.0f, {0, 3, 0}},
        {{1, 0, 0}, {0, 3, 0}, 5.0f, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectNear(slerp(c.a, c.b, c.t), c.expected);
    }
}

// These inputs leave the turn undefined: a zero vector has no direction, and parallel or opposite
// vectors span no single plane to turn in. The function must still give a definite result without
// NaN.
TEST(Slerp, DegenerateCasesFollowTheDocumentedChoices) {
    struct Case {
        Vec3 a, b;
        float t;
        Vec3 expected;
    };
    const Case cases[] = {
        // Zero-length ends: linear, so a scale can grow out of nothing.
        {{0, 0, 0}, {2, 2, 2}, 0.25f, {0.5f, 0.5f, 0.5f}},
        {{4, 0, 0}, {0, 0, 0}, 0.25f, {3, 0, 0}},
        // Parallel: linear.
        {{1, 0, 0}, {3, 0, 0}, 0.5f, {2, 0, 0}},
        // Opposite: through the part of +y perpendicular to a, or +x when a lies along y.
        {{1, 0, 0}, {-1, 0, 0}, 0.5f, {0, 1, 0}},
        {{0, 0, 2}, {0, 0, -2}, 0.5f, {0, 2, 0}},
        {{0, 1, 0}, {0, -1, 0}, 0.5f, {1, 0, 0}},
        {{0, -1, 0}, {0, 1, 0}, 0.5f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        expectNear(slerp(c.a, c.b, c.t), c.expected);
    }
}

TEST(Slerp, ScaleFromFlatToUniform) {
    const Vec3 from{0, 0, 1}, to{1, 1, 1};
    // At t = 1 the target itself has to come back, bit for bit, so an animation ends on its exact
    // final scale.
    EXPECT_EQ(slerp(from, to, 1.0f), to);
    Vec3 mid = slerp(from, to, 0.5f);
    // Half of the angle between +z and the diagonal, on the plane they span, at the average length.
    const float fullAngle = std::acos(1.0f / std::sqrt(3.0f));
    // The lengths are 1 and √3, so the midpoint has length of about 1.366.
    EXPECT_NEAR(glm::length(mid), (1.0f + std::sqrt(3.0f)) / 2.0f, 1e-5f);
    // The z component of a unit vector is the cosine of its angle to +z. The full angle is about
    // 54.7°, so about 27.4° is expected here.
    EXPECT_NEAR(std::acos(glm::normalize(mid).z), fullAngle / 2.0f, 1e-5f);
    // The plane through +z and the diagonal is the one where x equals y.
    EXPECT_NEAR(mid.x, mid.y, 1e-6f);
}

TEST(Repeat, WrapsIntoTheHalfOpenRange) {
    struct Case {
        float t, length, expected;
    };
    // Unlike fmod, a negative input wraps upwards: −1 over 3 gives 2, not −1. The upper end
    // belongs to the next round, so 6 over 3 gives 0, and a zero or negative length gives 0.
    const Case cases[] = {
        {5, 3, 2}, {-1, 3, 2}, {6, 3, 0}, {-3, 3, 0}, {7.5f, 2.5f, 0}, {0.5f, 1, 0.5f}, {1, 0, 0}, {1, -2, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(repeat(c.t, c.length), c.expected) << c.t << " over " << c.length;
}

TEST(PingPong, IsATriangleWave) {
    struct Case {
        float t, length, expected;
    };
    // The wave repeats after twice the length. With length 2, 5.5 wraps to 1.5 on the rising side,
    // and −1 wraps to 3 on the falling side, which gives 4 − 3 = 1. A zero length gives 0.
    const Case cases[] = {
        {0, 2, 0},       {1, 2, 1},  {2, 2, 2},  {3, 2, 1}, {4, 2, 0},
        {5.5f, 2, 1.5f}, {-1, 2, 1}, {-3, 2, 1}, {3, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(pingPong(c.t, c.length), c.expected) << c.t << " over " << c.length;
}

TEST(MoveTowards, StepsWithoutPassingTheTarget) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    // A negative step moves away from the target: from 0 towards 1 with −1 ends at −1.
    const Case cases[] = {
        {0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {0, 1, -1, -1}, {-2, -4, 0.5f, -2.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(moveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " → " << c.target;

    // The vector form limits the distance, not each component: (3, 4, 0) is 5 away, so a step of
    // 2.5 covers half of it.
    EXPECT_EQ(moveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0));
    EXPECT_EQ(moveTowards(Vec3(1, 1, 1), Vec3(3, 4, 7), 100.0f), Vec3(3, 4, 7));
    // Start and target coincide, so dividing by the distance would give NaN.
    EXPECT_EQ(moveTowards(Vec3(1, 1, 1), Vec3(1, 1, 1), 0.0f), Vec3(1, 1, 1));
}

TEST(RoundToEven, TiesGoToTheEvenNeighbour) {
    struct Case {
        float in, out;
    };
    // Two rows catch the shortcut of adding 0.5 and taking the floor: 0.49999997 + 0.5 rounds up
    // to 1 in float, and 8388609 is already whole but would become 8388610. The result for −0.5
    // may be negative zero, since that compares equal to 0.
    const Case cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {-3.5f, -4},
        {0.5f, 0},
        {1.5f, 2},
        {-0.5f, 0},
        {2.4f, 2},
        {2.6f, 3},
        {-2.6f, -3},
        {0.49999997f, 0},
        {7, 7},
        {8388609.0f, 8388609.0f},
        {1e30f, 1e30f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundToEven(c.in), c.out) << c.in;
        // Leaves out 1e30, because converting a float beyond the int range is undefined in C++.
        if (std::fabs(c.out) < 1e9f) {
            EXPECT_EQ(roundToInt(c.in), int(c.out)) << c.in;
        }
    }
}

TEST(RoundToEven, IgnoresTheRoundingMode) {
    // The rounding mode belongs to the thread, so it is saved here and put back before the checks
    // run; otherwise the test framework and later tests would work under a changed mode.
    const int saved = std::fegetround();
    std::fesetround(FE_UPWARD);
    // The inputs are ties that a mode-dependent rounding would get wrong: upward turns 2.5 into 3
    // and −3.5 into −3, and downward turns 3.5 into 3.
    const float up = roundToEven(2.5f);
    const int upInt = roundToInt(-3.5f);
    std::fesetround(FE_DOWNWARD);
    const float down = roundToEven(3.5f);
    std::fesetround(saved);
    EXPECT_EQ(up, 2.0f);
    EXPECT_EQ(upInt, -4);
    EXPECT_EQ(down, 4.0f);
}

// A plain cast of these values would be undefined, so the function has to catch them first: too
// large or too small goes to the nearest int limit, and NaN becomes 0.
TEST(RoundToInt, SaturatesOutsideTheIntRange) {
    EXPECT_EQ(roundToInt(3e9f), INT_MAX);
    EXPECT_EQ(roundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(roundToInt(std::numeric_limits<float>::infinity()), INT_MAX);
    EXPECT_EQ(roundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(DeltaAngle, IsTheShortestSignedTurn) {
    struct Case {
        float a, b, expected;
    };
    // Results lie above −180 and up to 180 inclusive, so a half turn reads as +180 in either
    // direction. From 0 to 190 is 190 − 360 = −170, and from 350 to 10 is −340 + 360 = 20.
    const Case cases[] = {
        {0, 90, 90},    {90, 0, -90},  {10, 350, -20}, {350, 10, 20},    {0, 180, 180},  {180, 0, 180},
        {0, -180, 180}, {0, 540, 180}, {0, 720, 0},    {-170, 170, -20}, {0, 190, -170}, {720, 45, 45},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(deltaAngle(c.a, c.b), c.expected) << c.a << " → " << c.b;
}

// Worked by hand with Rx = [[1,0,0],[0,c,−s],[0,s,c]], Ry = [[c,0,s],[0,1,0],[−s,0,c]],
// Rz = [[c,−s,0],[s,c,0],[0,0,1]] and rotation = Ry · Rx · Rz.
TEST(EulerToQuat, TurnsAxesAsTheMatricesSay) {
    struct Case {
        Vec3 euler, in, out;
    };
    // The z turn is applied first, then x, then y. For {90, 90, 0} acting on +y, the x turn takes
    // it to +z and the y turn takes that to +x; with y first, +y would stay put and end at +z.
    const Case cases[] = {
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
        // The order matters: these differ from any other order of the same turns.
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        {{0, 90, 90}, {0, 0, 1}, {1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        {{-45, 0, 0}, {0, 0, 1}, {0, kHalfRoot2, kHalfRoot2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        expectNear(eulerToQuat(c.euler) * c.in, c.out);
    }
}

TEST(EulerToQuat, KnownQuaternions) {
    Quat q = eulerToQuat({90, 0, 0});
    // A quaternion stores the half angle, so a 90° turn has the cosine and sine of 45° in w and x.
    EXPECT_FLOAT_EQ(q.w, kHalfRoot2);
    EXPECT_FLOAT_EQ(q.x, kHalfRoot2);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    // Whole half turns are exact: no stray rounding terms.
    EXPECT_EQ(eulerToQuat({0, 180, 0}), Quat(0, 0, 1, 0));
    EXPECT_EQ(eulerToQuat({0, 0, 0}), kIdentityRotation);
}

TEST(QuatToEuler, ReadsBackInTheCanonicalRanges) {
    struct Case {
        Vec3 in, readBack;
    };
    // The read-back keeps x within −90 to 90 and y and z above −180 up to 180, so −180 returns as
    // 180. In the locked row {90, 0, 30}, y − z is −30, which becomes y = −30 with z = 0; in {-90,
    // 20, 30} the sum 50 goes to y.
    const Case cases[] = {
        {{-10, 0, 0}, {-10, 0, 0}},
        {{10, 0, 0}, {10, 0, 0}},
        {{0, -90, 0}, {0, -90, 0}},
        {{0, 270, 0}, {0, -90, 0}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0, -180, 0}, {0, 180, 0}},
        {{0, 0, -180}, {0, 0, 180}},
        {{350, 0, 0}, {-10, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-45, -135, 170}, {-45, -135, 170}},
        {{-89, 179, -179}, {-89, 179, -179}},
        // Past the pole: Rx(100) = Ry(180) · Rx(80) · Rz(180).
        {{100, 0, 0}, {80, 180, 180}},
        // Gimbal lock: z reads 0. At x = 90, y − z is what counts; at x = −90, y + z.
        {{90, 0, 0}, {90, 0, 0}},
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 0, 30}, {90, -30, 0}},
        {{-90, 0, 30}, {-90, 30, 0}},
        {{-90, 20, 30}, {-90, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        expectNear(quatToEuler(eulerToQuat(c.in)), c.readBack, 1e-4f);
    }
}

TEST(QuatToEuler, RoundTripsOverAGrid) {
    // Inside the canonical ranges (away from the poles) the angles come back; anywhere, the rotation does.
    for (float x = -85; x <= 85; x += 17)
        for (float y = -175; y <= 180; y += 35)
            for (float z = -175; z <= 180; z += 35) {
                // Steps of 35 from −175 end at 175, so this grid misses ±180, where the sign would
                // flip on reading back. The wider tolerance covers x = ±85, where y and z become
                // hard to tell apart near the pole.
                Vec3 e{x, y, z};
                Vec3 back = quatToEuler(eulerToQuat(e));
                SCOPED_TRACE(testing::Message() << "euler (" << x << ", " << y << ", " << z << ")");
                expectNear(back, e, 2e-3f);
            }
    for (float x = -270; x <= 270; x += 45)
        for (float y = -360; y <= 360; y += 60)
            for (float z = -360; z <= 360; z += 90) {
                // This grid passes through the poles and beyond full turns, where many angle
                // triples describe one rotation, so only the ranges and the rotation itself can be
                // compared.
                Quat q = eulerToQuat({x, y, z});
                Vec3 back = quatToEuler(q);
                SCOPED_TRACE(testing::Message() << "euler (" << x << ", " << y << ", " << z << ")");
                EXPECT_GE(back.x, -90.0f);
                EXPECT_LE(back.x, 90.0f);
                // The lower limit is strict and the upper one is not, so a half turn has just one
                // reading.
                EXPECT_GT(back.y, -180.0f);
                EXPECT_LE(back.y, 180.0f);
                EXPECT_GT(back.z, -180.0f);
                EXPECT_LE(back.z, 180.0f);
                expectSameRotation(eulerToQuat(back), q);
            }
}

TEST(QuatToEuler, NormalisesFirst) {
    Quat q = eulerToQuat({20, -30, 40});
    // Scaling all four components by 3 keeps the rotation, so the same angles must return.
    expectNear(quatToEuler(Quat(q.w * 3, q.x * 3, q.y * 3, q.z * 3)), {20, -30, 40}, 1e-4f);
    // A zero quaternion cannot be normalised; it reads as no rotation instead of giving NaN.
    EXPECT_EQ(quatToEuler(Quat(0, 0, 0, 0)), Vec3(0));
}

TEST(AngleAxis, TurnsByTheRightHandRule) {
    struct Case {
        float degrees;
        Vec3 axis, in, out;
    };
    // A half turn about the diagonal (1, 1, 0) swaps x and y, which checks an axis that is not a
    // coordinate axis.
    const Case cases[] = {
        {90, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   {90, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {-90, {0, 0, 2}, {1, 0, 0}, {0, -1, 0}}, // the axis need not be unit length
        {180, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},  {45, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}}, // no axis, no turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        expectNear(angleAxis(c.degrees, c.axis) * c.in, c.out);
    }
    // Ties the two ways of building a rotation together, so that they agree on the sense of a
    // turn.
    expectSameRotation(angleAxis(30, {0, 1, 0}), eulerToQuat({0, 30, 0}));
    expectSameRotation(angleAxis(-70, {1, 0, 0}), eulerToQuat({-70, 0, 0}));
}

TEST(LookRotation, TurnsForwardOntoTheDirection) {
    struct Case {
        Vec3 forward, up;
        Quat expected;
    };
    // The up vector counts only through its part perpendicular to forward: {0, 3, 1} against +z
    // leaves {0, 3, 0}, the same as +y. A zero forward gives the identity.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, kIdentityRotation},
        {{0, 0, 5}, {0, 3, 1}, kIdentityRotation}, // up is only a hint towards +y
        {{1, 0, 0}, {0, 1, 0}, angleAxis(90, {0, 1, 0})},
        {{0, 0, -1}, {0, 1, 0}, angleAxis(180, {0, 1, 0})},
        {{1, 0, 1}, {0, 1, 0}, eulerToQuat({0, 45, 0})},
        {{0, -1, 1}, {0, 1, 0}, eulerToQuat({45, 0, 0})}, // looking down is a positive pitch
        {{0, 0, 1}, {1, 0, 0}, angleAxis(-90, {0, 0, 1})},
        // Up along forward or missing: the shortest turn from +z.
        {{0, 1, 0}, {0, 1, 0}, angleAxis(-90, {1, 0, 0})},
        {{1, 0, 0}, {0, 0, 0}, angleAxis(90, {0, 1, 0})},
        {{0, 0, -1}, {0, 0, 1}, angleAxis(180, {0, 1, 0})},
        {{0, 0, 0}, {0, 1, 0}, kIdentityRotation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "forward (" << c.forward.x << ", " << c.forward.y << ", " << c.forward.z << ")");
        expectSameRotation(lookRotation(c.forward, c.up), c.expected);
    }
}

TEST(LookRotation, KeepsUpInThePlaneOfUpAndForward) {
    const Vec3 forward = glm::normalize(Vec3(1, 2, 3));
    // The direction is passed unnormalised and without an up vector, so this also covers the
    // default up.
    Quat q = lookRotation(Vec3(1, 2, 3));
    expectNear(q * kForward, forward);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    // Right stays level and up leans towards +y.
    EXPECT_NEAR((q * kRight).y, 0.0f, 1e-6f);
    EXPECT_GT((q * kUp).y, 0.0f);
    // Up must be square to forward, although +y itself is not square to this direction.
    EXPECT_NEAR(glm::dot(q * kUp, forward), 0.0f, 1e-6f);
    // A left-handed frame: right × up = forward, as for the identity.
    expectNear(glm::cross(q * kRight, q * kUp), forward);
}

} // namespace
} // namespace engine::math
