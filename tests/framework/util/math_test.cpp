// qzMath: wrap modes on times and indices, the millisecond spring, unclamped interpolation.
#include "framework/util/qzMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace qz2D {
namespace {

using engine::WrapMode;

// Both signs of 5.5 give 1.5 in a loop of 2 because the sign is dropped before the remainder is
// taken; a remainder that followed the sign would give 0.5 for -5.5. Once treats negatives the
// same way, so -1 becomes 1 and not 0.
TEST(QzMathWrap, FloatTimes) {
    struct Case {
        float value, length;
        WrapMode mode;
        float want;
    };
    // Loop leaves the length itself out, so 2 in 2 starts again at 0. PingPong repeats after twice
    // the length: 3.5 lies in the falling half and gives 4 - 3.5 = 0.5. A mode outside the named
    // values, here 3, clamps to the length.
    const std::vector<Case> cases{
        {5.5f, 2, WrapMode::Loop, 1.5f},           {-5.5f, 2, WrapMode::Loop, 1.5f},
        {2.0f, 2, WrapMode::Loop, 0.0f},           {5.5f, 2, WrapMode::PingPong, 1.5f},
        {3.5f, 2, WrapMode::PingPong, 0.5f},       {-3.5f, 2, WrapMode::PingPong, 0.5f},
        {-1.0f, 2, WrapMode::Once, 1.0f},          {3.0f, 2, WrapMode::Default, 2.0f},
        {1.25f, 2, WrapMode::ClampForever, 1.25f}, {7.0f, 2, WrapMode(3), 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(qzMath::Wrap(c.value, c.length, c.mode), c.want)
            << c.value << " in " << c.length << " mode " << int(c.mode);
}

TEST(QzMathWrap, AZeroLengthGivesZeroInsteadOfNaN) {
    // A floating-point remainder by zero is NaN, and NaN equals nothing, so this exact comparison
    // also catches a missing guard.
    for (WrapMode mode : {WrapMode::Loop, WrapMode::PingPong, WrapMode::Once})
        EXPECT_EQ(qzMath::Wrap(3.0f, 0.0f, mode), 0.0f) << int(mode);
}

// For integers the maximum is itself a valid index. Loop with maximum 3 therefore repeats after 4
// values, while PingPong repeats after 6, since neither end is visited twice in a row: 4 gives 6 -
// 4 = 2.
TEST(QzMathWrap, IntegerIndices) {
    struct Case {
        WrapMode mode;
        std::vector<int> want; // for values 0, 1, 2, … with maximum 3
    };
    const std::vector<Case> cases{
        {WrapMode::Loop, {0, 1, 2, 3, 0, 1}},
        {WrapMode::PingPong, {0, 1, 2, 3, 2, 1, 0}},
        {WrapMode::Once, {0, 1, 2, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        // The length of the expected list decides how many values are tried, so a longer list is
        // enough to cover more of them.
        for (int v = 0; v < int(c.want.size()); ++v)
            got.push_back(qzMath::Wrap(v, 3, c.mode));
        EXPECT_EQ(got, c.want) << int(c.mode);
    }
}

TEST(QzMathWrap, IntegerEdges) {
    EXPECT_EQ(qzMath::Wrap(7, 3, WrapMode::ClampForever), 3);
    // The sign goes first here too: 5 modulo 4 is 1, and for PingPong below 4 is reflected to 6 -
    // 4 = 2.
    EXPECT_EQ(qzMath::Wrap(-5, 3, WrapMode::Loop), 1);
    EXPECT_EQ(qzMath::Wrap(-4, 3, WrapMode::PingPong), 2);
    // With maximum 0 the PingPong period of twice the maximum is 0, and an integer remainder by
    // zero is undefined behaviour, so this case needs its own way out.
    for (WrapMode mode : {WrapMode::Loop, WrapMode::PingPong, WrapMode::Once})
        EXPECT_EQ(qzMath::Wrap(5, 0, mode), 0);
    // |INT_MIN| and INT_MAX + 1 do not fit an int.
    EXPECT_EQ(qzMath::Wrap(std::numeric_limits<int>::min(), 3, WrapMode::Loop), 0);
    // The period is 2^31, which leaves 5 as it is. The minimum above has the magnitude 2^31, a
    // multiple of 4, hence its 0.
    EXPECT_EQ(qzMath::Wrap(5, std::numeric_limits<int>::max(), WrapMode::Loop), 5);
}

// What n whole steps of a spring of this strength cover.
float stepsCover(int n, float strength) {
    // Each step covers strength / 1000 of what is left, so the rest shrinks by the same factor
    // every time. Strength 10 over 16 steps leaves 0.99^16, about 0.851, and covers about 0.149.
    return 1.0f - std::pow(1.0f - strength * 0.001f, float(n));
}

TEST(QzMathSpringLerp, Fraction) {
    // Strength 1000 covers the whole distance in a single step, so one millisecond is already
    // enough.
    for (float dt : {0.001f, 0.016f, 1.0f, 5.0f})
        EXPECT_FLOAT_EQ(qzMath::SpringLerp(1000, dt), 1.0f) << dt;
    for (float strength : {0.0f, 10.0f, 1000.0f})
        EXPECT_EQ(qzMath::SpringLerp(strength, 0.0f), 0.0f) << strength;
    // Negative time or strength counts as zero; otherwise the value would move away from its
    // target.
    EXPECT_EQ(qzMath::SpringLerp(10, -0.5f), 0.0f);
    EXPECT_EQ(qzMath::SpringLerp(-5, 0.1f), 0.0f);
    EXPECT_NEAR(qzMath::SpringLerp(10, 0.016f), stepsCover(16, 10), 1e-5f);
    // Above one second counts as one second.
    EXPECT_FLOAT_EQ(qzMath::SpringLerp(2, 3.0f), qzMath::SpringLerp(2, 1.0f));
}

TEST(QzMathSpringLerp, MillisecondsRoundHalfToEven) {
    // 62.5 ms → 62 steps, 187.5 ms → 188 steps (both exact in single precision).
    EXPECT_NEAR(qzMath::SpringLerp(10, 0.0625f), stepsCover(62, 10), 1e-5f);
    // The two ties lie on either side of an even number, so rounding half up fails the first and
    // rounding half down the second. One step more or less shifts the result by over 0.001, far
    // beyond the tolerance.
    EXPECT_NEAR(qzMath::SpringLerp(10, 0.1875f), stepsCover(188, 10), 1e-5f);
    // 0.4 ms is no whole step.
    EXPECT_EQ(qzMath::SpringLerp(10, 0.0004f), 0.0f);
}

TEST(QzMathSpringLerp, ValuesAndVectors) {
    EXPECT_FLOAT_EQ(qzMath::SpringLerp(10.0f, 20.0f, 1000, 0.016f), 20.0f);
    EXPECT_FLOAT_EQ(qzMath::SpringLerp(10.0f, 20.0f, 10, 0.0f), 10.0f);
    // The span of 10 also multiplies the rounding error of the fraction, hence a wider tolerance
    // than for the fraction alone.
    EXPECT_NEAR(qzMath::SpringLerp(10.0f, 20.0f, 10, 0.016f), 10.0f + 10.0f * stepsCover(16, 10), 1e-4f);

    const float f = stepsCover(16, 10);
    // The components start and end at different values, so one that is mixed up with another shows
    // in the result.
    const engine::Vec3 v = qzMath::SpringLerp(engine::Vec3(0, 10, -10), engine::Vec3(10, 30, 10), 10, 0.016f);
    EXPECT_NEAR(v.x, 10 * f, 1e-4f);
    EXPECT_NEAR(v.y, 10 + 20 * f, 1e-4f);
    EXPECT_NEAR(v.z, -10 + 20 * f, 1e-4f);
    const engine::Vec2 w = qzMath::SpringLerp(engine::Vec2(0, 0), engine::Vec2(4, -8), 1000, 0.5f);
    EXPECT_FLOAT_EQ(w.x, 4);
    EXPECT_FLOAT_EQ(w.y, -8);
}

TEST(QzMathLerp, IsNotClamped) {
    struct Case {
        float v, want;
    };
    for (const Case& c : {Case{0, 2}, Case{0.5f, 6}, Case{1, 10}, Case{1.5f, 14}, Case{-0.5f, -2}})
        EXPECT_FLOAT_EQ(qzMath::Lerp(2.0f, 10.0f, c.v), c.want) << c.v;

    const engine::Vec2 a2 = qzMath::Lerp(engine::Vec2(0, 1), engine::Vec2(2, 3), 2.0f);
    EXPECT_EQ(a2, engine::Vec2(4, 5));
    const engine::Vec3 a3 = qzMath::Lerp(engine::Vec3(0, 1, 2), engine::Vec3(2, 3, 4), -1.0f);
    EXPECT_EQ(a3, engine::Vec3(-2, -1, 0));
    // Channels may go above 1; nothing limits them to a displayable range here.
    const engine::Color c = qzMath::Lerp(engine::Color{0, 0, 0, 0}, engine::Color{1, 0.5f, 0.25f, 1}, 2.0f);
    EXPECT_EQ(c, (engine::Color{2, 1, 0.5f, 2}));
    // The four fields are interpolated one by one, and the last may turn negative: 10 + (0 - 10) *
    // 1.5 = -5.
    const engine::Rect r = qzMath::Lerp(engine::Rect{0, 0, 10, 10}, engine::Rect{10, 20, 30, 0}, 1.5f);
    EXPECT_EQ(r, (engine::Rect{15, 30, 40, -5}));
}

} // namespace
} // namespace qz2D
