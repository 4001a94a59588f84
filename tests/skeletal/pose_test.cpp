// Key interpolation, clip poses over the setup pose, and the composition of a bone tree.
#include "platform/engine/testkit/Near.h"
#include "platform/skeletal/BonePose.h"
#include "platform/skeletal/SkeletonData.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Vec2;
using engine::testkit::near;
using skeletal::Affine2;
using skeletal::BoneData;
using skeletal::BonePose;
using skeletal::Channel;
using skeletal::ClipData;
using skeletal::Key;
using skeletal::KeyCurve;

TEST(SampleKeys, HoldsOutsideTheKeysAndInterpolatesBetweenThem) {
    // Keys from 0.5 s: the first segment linear, the second smooth.
    const std::vector<Key> keys{{0.5f, {10, -10}, KeyCurve::Linear},
                                {1.5f, {20, 0}, KeyCurve::Smooth},
                                {2.5f, {40, 100}, KeyCurve::Linear}};
    struct Case {
        float time;
        Vec2 value;
    };
    const Case cases[] = {
        {-1.0f, {10, -10}},          // before the first key: its value
        {0.0f, {10, -10}},           //
        {0.5f, {10, -10}},           // on a key
        {0.75f, {12.5f, -7.5f}},     // a quarter into a linear segment
        {1.0f, {15, -5}},            // half way
        {1.5f, {20, 0}},             //
        {1.75f, {23.125f, 15.625f}}, // a quarter into a smooth one: 3u² − 2u³ = 0.15625
        {2.0f, {30, 50}},            // smooth and linear meet at the middle
        {2.5f, {40, 100}},           // the last key
        {9.0f, {40, 100}},           // after it: its value
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(skeletal::sampleKeys(keys, c.time), c.value)) << "at " << c.time;

    const std::vector<Key> one{{0.3f, {7, 8}}};
    EXPECT_TRUE(near(skeletal::sampleKeys(one, 0), Vec2(7, 8)));
    EXPECT_TRUE(near(skeletal::sampleKeys(one, 5), Vec2(7, 8)));
}

TEST(ClipPose, KeysAddRotationAndTranslationAndMultiplyScaleOverTheSetupPose) {
    const std::vector<BoneData> bones{{"root", -1, {{1, 2}, 30, {2, 3}}}, {"tip", 0, {{5, 0}, 0, {1, 1}}}};
    ClipData clip;
    clip.duration = 1;
    clip.timelines = {{0, Channel::Rotation, {{0, {10, 0}}, {1, {20, 0}}}},
                      {0, Channel::Translation, {{0, {4, -4}}}},
                      {0, Channel::Scale, {{0, {0.5f, 2}}}}};
    std::array<BonePose, 2> local;
    clip.pose(bones, 0.5f, local);
    EXPECT_FLOAT_EQ(local[0].rotation, 45);
    EXPECT_TRUE(near(local[0].position, Vec2(5, -2)));
    EXPECT_TRUE(near(local[0].scale, Vec2(1, 6)));
    // An unkeyed bone keeps its setup pose.
    EXPECT_EQ(local[1], bones[1].setup);
}

TEST(ComposeBones, AChildFollowsItsParentsPlacement) {
    // root: moved to (100, 50) and turned a quarter; arm: 10 along root's x, scaled 2 along its own x;
    // hand: 5 along arm's x and turned another quarter.
    const std::array<int, 3> parents{-1, 0, 1};
    const std::array<BonePose, 3> local{BonePose{{100, 50}, 90, {1, 1}}, BonePose{{10, 0}, 0, {2, 1}},
                                        BonePose{{5, 0}, 90, {1, 1}}};
    std::array<Affine2, 3> world;
    skeletal::composeBones(parents, local, world);

    EXPECT_TRUE(near(world[1].apply({0, 0}), Vec2(100, 60)));
    // The arm's scale stretches what lies along its x: the hand is 10 further, not 5.
    EXPECT_TRUE(near(world[2].apply({0, 0}), Vec2(100, 70)));
    const BonePose hand = world[2].toPose();
    EXPECT_NEAR(std::fabs(hand.rotation), 180, 1e-3); // half a turn, read as 180 or −180
    EXPECT_TRUE(near(world[2].apply({1, 0}), Vec2(99, 70)));

    // A pose survives the trip to a matrix and back, a mirrored one included.
    for (const BonePose& p : {BonePose{{3, -4}, 37, {1.5f, 0.5f}}, BonePose{{0, 1}, -120, {2, -1}}}) {
        const BonePose back = Affine2::fromPose(p).toPose();
        EXPECT_TRUE(near(back.position, p.position));
        EXPECT_NEAR(back.rotation, p.rotation, 1e-3);
        EXPECT_TRUE(near(back.scale, p.scale));
    }
}

} // namespace
