/*
 * Evaluates keyframe curves and compares the results with values worked out by hand. A curve is
 * built from keys written as time, value, in tangent and out tangent, or through linear, easeInOut
 * or addKey, and is then sampled, mostly through expectSamples. The cases move from interpolation
 * between keys to key order, then to wrapping outside the keys and to infinite tangents. Curves
 * are local to each test, so no case depends on another having run.
 */
#include "platform/engine/Curve.h"

#include <gtest/gtest.h>
#include <limits>

namespace engine {
namespace {

struct Sample {
    float t, value;
};

// The tolerance is absolute, so it suits the small values used here; a curve with values in the
// thousands would need a wider one.
void expectSamples(const AnimationCurve& curve, std::initializer_list<Sample> samples) {
    for (const Sample& s : samples)
        EXPECT_NEAR(curve.evaluate(s.t), s.value, 1e-5f) << "t = " << s.t;
}

TEST(AnimationCurve, NoKeysGiveZeroAndOneKeyIsConstant) {
    AnimationCurve none;
    EXPECT_EQ(none.evaluate(0.5f), 0.0f);

    // With a single key the curve has no length, so Loop and PingPong have no period to wrap by.
    // The sloped tangents must not matter either: the value is 7 on both sides.
    AnimationCurve one{{2, 7, 1, -1}};
    one.setPreWrapMode(WrapMode::Loop);
    one.setPostWrapMode(WrapMode::PingPong);
    expectSamples(one, {{-10, 7}, {2, 7}, {2.5f, 7}, {100, 7}});
}

// Hermite basis at s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = −0.046875;
// at s = 0.5: 0.5, 0.125, 0.5, −0.125. Tangents are per second, so they enter multiplied by the duration.
TEST(AnimationCurve, FollowsTheHermiteCubic) {
    // Value 0 → 4 over two seconds, leaving at slope 2 and arriving flat.
    AnimationCurve curve{{0, 0, 0, 2}, {2, 4, 0, 0}};
    // The segment lasts two seconds, so t = 0.5 is s = 0.25. The h11 term drops out because the
    // arriving slope is 0, and h00 because the first value is 0.
    expectSamples(curve, {
                             {0, 0},
                             {0.5f, 0.140625f * 2 * 2 + 0.15625f * 4}, // 1.1875
                             {1, 0.5f * 4 + 0.125f * 2 * 2},           // 2.5
                             {2, 4},
                         });

    // Equal values with opposite slopes: only the tangents lift the middle, by 0.125 · 4 · (1 − (−1)).
    AnimationCurve bump{{0, 0, 0, 1}, {4, 0, -1, 0}};
    expectSamples(bump, {{2, 1}, {0, 0}, {4, 0}});
}

TEST(AnimationCurve, EaseInOutAndLinear) {
    AnimationCurve ease = AnimationCurve::easeInOut(0, 0, 2, 10);
    // With flat ends only h01 counts: 10 · 0.15625 = 1.5625 at a quarter and 10 · 0.84375 = 8.4375
    // at three quarters. The last two samples lie outside the keys and hold the end values.
    expectSamples(ease, {{0, 0}, {0.5f, 1.5625f}, {1, 5}, {1.5f, 8.4375f}, {2, 10}, {-1, 0}, {3, 10}});
    EXPECT_EQ(ease[0].outTangent, 0.0f);
    EXPECT_EQ(ease[1].inTangent, 0.0f);

    // The slope is (6 − 2) / (3 − 1) = 2. Both facing tangents store it, which makes the cubic a
    // straight line.
    AnimationCurve line = AnimationCurve::linear(1, 2, 3, 6);
    expectSamples(line, {{1, 2}, {1.5f, 3}, {2, 4}, {2.5f, 5}, {3, 6}, {0, 2}, {9, 6}});
    EXPECT_EQ(line[0].outTangent, 2.0f);
    EXPECT_EQ(line[1].inTangent, 2.0f);

    // Two equal times would divide by zero for the slope, so the result is one key holding the
    // first value, 2, and not 6.
    EXPECT_EQ(AnimationCurve::linear(1, 2, 1, 6).length(), 1u);
    EXPECT_EQ(AnimationCurve::linear(1, 2, 1, 6).evaluate(5), 2.0f);
}

TEST(AnimationCurve, KeysStaySortedAndTimesUnique) {
    AnimationCurve curve;
    // The result is the index where the key lands after sorting: 0 goes in front of 3, then 1 goes
    // between them.
    EXPECT_EQ(curve.addKey(3, 0), 0);
    EXPECT_EQ(curve.addKey(0, 0), 0);
    EXPECT_EQ(curve.addKey(1, 10), 1);
    EXPECT_EQ(curve.addKey(1, 99), -1); // the time is taken
    ASSERT_EQ(curve.length(), 3u);
    EXPECT_EQ(curve[0].time, 0.0f);
    EXPECT_EQ(curve[1].value, 10.0f);
    EXPECT_EQ(curve[2].time, 3.0f);
    // Flat keys: each segment eases, so the midpoints are the mean of their ends.
    expectSamples(curve, {{0.5f, 5}, {1, 10}, {2, 5}, {3, 0}});

    // Exact equality is meant here: once sorted, both curves hold the same keys and go through the
    // same arithmetic.
    AnimationCurve unsorted{{3, 0, 0, 0}, {1, 10, 0, 0}, {0, 0, 0, 0}};
    for (float t : {0.25f, 0.5f, 1.5f, 2.75f})
        EXPECT_EQ(unsorted.evaluate(t), curve.evaluate(t)) << t;

    curve.removeKey(1);
    // Index 7 is past the end and must be ignored, leaving the keys at 0 and 3, both with value 0.
    curve.removeKey(7);
    EXPECT_EQ(curve.length(), 2u);
    EXPECT_EQ(curve.evaluate(1.5f), 0.0f);
}

TEST(AnimationCurve, WrapModes) {
    struct Case {
        WrapMode pre, post;
        float t, value;
    };
    // A line 0 → 4 over [0, 2], so inside the keys the value is 2t.
    const Case cases[] = {
        {WrapMode::Default, WrapMode::Default, 3, 4},
        {WrapMode::Default, WrapMode::Default, -1, 0},
        {WrapMode::Once, WrapMode::Once, 3, 4},
        {WrapMode::Clamp, WrapMode::Clamp, -5, 0},
        {WrapMode::ClampForever, WrapMode::ClampForever, 30, 4},
        {WrapMode::ClampForever, WrapMode::ClampForever, -30, 0},
        {WrapMode::Clamp, WrapMode::Loop, 3, 2},
        {WrapMode::Clamp, WrapMode::Loop, 4, 0},
        {WrapMode::Clamp, WrapMode::Loop, 5.5f, 3},
        {WrapMode::Clamp, WrapMode::PingPong, 3, 2},
        {WrapMode::Clamp, WrapMode::PingPong, 2.5f, 3},
        {WrapMode::Clamp, WrapMode::PingPong, 4, 0},
        {WrapMode::Clamp, WrapMode::PingPong, 5, 2},
        {WrapMode::Loop, WrapMode::Clamp, -1, 2},
        {WrapMode::Loop, WrapMode::Clamp, -0.5f, 3},
        {WrapMode::PingPong, WrapMode::Clamp, -0.5f, 1},
        {WrapMode::PingPong, WrapMode::Clamp, -3, 2},
        // Each side uses its own mode.
        {WrapMode::Loop, WrapMode::Clamp, 3, 4},
        {WrapMode::Clamp, WrapMode::Loop, -1, 0},
    };
    // Loop takes the remainder of the length 2: t = 5.5 becomes 1.5, value 3, and t = −0.5 becomes
    // 1.5 as well. An exact multiple lands on the start, so t = 4 gives 0. PingPong repeats after
    // 4 and runs backwards in its second half: t = 2.5 becomes 1.5, and t = 5 becomes 1.
    for (const Case& c : cases) {
        AnimationCurve curve = AnimationCurve::linear(0, 0, 2, 4);
        curve.setPreWrapMode(c.pre);
        curve.setPostWrapMode(c.post);
        EXPECT_NEAR(curve.evaluate(c.t), c.value, 1e-5f)
            << "pre " << int(c.pre) << ", post " << int(c.post) << ", t = " << c.t;
    }

    // Wrapping is relative to the first key, not to time 0: 2(t − 1) over [1, 3].
    AnimationCurve late = AnimationCurve::linear(1, 0, 3, 4);
    // t = 3.5 is half a second past the end: looping gives 1.5, value 1, and turning back gives
    // 2.5, value 3.
    late.setPostWrapMode(WrapMode::Loop);
    EXPECT_NEAR(late.evaluate(3.5f), 1, 1e-5f);
    late.setPostWrapMode(WrapMode::PingPong);
    EXPECT_NEAR(late.evaluate(3.5f), 3, 1e-5f);
}

// Once and Clamp share the number 1, so a curve cannot tell them apart and a switch cannot list
// both as cases.
TEST(AnimationCurve, WrapModeNumbersMatchAuthoredData) {
    EXPECT_EQ(int(WrapMode::Default), 0);
    EXPECT_EQ(int(WrapMode::Once), 1);
    EXPECT_EQ(int(WrapMode::Clamp), 1);
    EXPECT_EQ(int(WrapMode::Loop), 2);
    EXPECT_EQ(int(WrapMode::PingPong), 4);
    EXPECT_EQ(int(WrapMode::ClampForever), 8);
}

TEST(AnimationCurve, InfiniteTangentsMakeSteps) {
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite out tangent holds the left value right up to the next key, whose own value
    // counts from its exact time. The second segment has finite tangents and still eases: halfway
    // between 5 and 3 is 4.
    AnimationCurve stepOut{{0, 1, 0, inf}, {1, 5, 0, 0}, {2, 3, 0, 0}};
    expectSamples(stepOut, {{0, 1}, {0.5f, 1}, {0.999f, 1}, {1, 5}, {1.5f, 4}});
    // The same step results when only the arriving side is infinite.
    AnimationCurve stepIn{{0, 1, 0, 0}, {1, 5, inf, 0}};
    expectSamples(stepIn, {{0.5f, 1}, {1, 5}});
}

} // namespace
} // namespace engine
