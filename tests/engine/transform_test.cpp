// Transforms: re-parenting, local/world round trips, the changed flag, Euler read-back, turning.
#include "platform/engine/EngineMath.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/Near.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

using engine::testkit::near;

// Gives each test an empty world. No test steps it, so whatever is read back must already reflect
// the writes before it, without waiting for a frame.
class Transforms : public ::testing::Test {
protected:
    World world;
    // The world owns the object and the reference points into it. Names may repeat: the matrix
    // test calls every link of its chains "t".
    Transform& make(const char* name, Transform* parent = nullptr) {
        return world.createObject(name, parent).transform();
    }
};

TEST_F(Transforms, ReparentingKeepsTheWorldPlacement) {
    Transform& parent = make("parent");
    parent.setPosition({10, 0, 0});
    parent.setLocalScale({2, 2, 2});
    parent.setLocalEulerAngles({0, 0, 90});
    Transform& t = make("t");
    t.setPosition({10, 4, 1});
    t.setLocalScale({4, 4, 4});

    // By default setParent keeps the world placement and recomputes the local values. The offset
    // (0, 4, 1) turned back by 90 degrees is (4, 0, 1), and halved by the parent's scale it is (2,
    // 0, 0.5).
    t.setParent(&parent);
    EXPECT_TRUE(near(t.position(), {10, 4, 1}));
    EXPECT_TRUE(near(t.lossyScale(), {4, 4, 4}));
    EXPECT_TRUE(near(t.localPosition(), {2, 0, 0.5f})) << "4 up is 2 along the turned parent's x";
    EXPECT_TRUE(near(t.localScale(), {2, 2, 2}));

    t.setParent(nullptr);
    EXPECT_TRUE(near(t.localPosition(), {10, 4, 1}));

    // Without keeping the placement the local values stay.
    t.setParent(&parent, false);
    // The world position moves instead: (10, 4, 1) is doubled, turned to (-8, 20, 2) and added to
    // the parent's position, giving (2, 20, 2).
    EXPECT_TRUE(near(t.localPosition(), {10, 4, 1}));
}

TEST_F(Transforms, TheWorldMatrixIsTheProductOfTranslationRotationAndScaleDownTheChain) {
    struct Placement {
        Vec3 position, euler, scale;
    };
    // Each case places a grandparent, a parent and a child; the moves only, turns, and scales.
    const Placement kMoved{{3, -2, 1}, {0, 0, 0}, {1, 1, 1}};
    const Placement kTurned{{-1, 4, 0}, {10, 20, 30}, {1, 1, 1}};
    // Uneven scale above a turned child gives a sheared matrix, which no single position, rotation
    // and scale can express. That is why the test compares whole matrices.
    const Placement kScaled{{2, 0, -5}, {0, 0, 45}, {2, 0.5f, -1}};
    const Placement cases[][3] = {
        {kMoved, kMoved, kMoved},   {kTurned, kMoved, kTurned},  {kScaled, kTurned, kMoved},
        {kMoved, kScaled, kScaled}, {kTurned, kTurned, kScaled},
    };
    // A point is scaled first, then turned, then moved, since the rightmost factor applies first.
    auto product = [](const Placement& p) {
        return glm::translate(Mat4(1), p.position) * glm::mat4_cast(math::eulerToQuat(p.euler)) *
               glm::scale(Mat4(1), p.scale);
    };
    for (const auto& chain : cases) {
        Transform* parent = nullptr;
        Mat4 expected(1);
        for (const Placement& p : chain) {
            Transform& t = make("t", parent);
            t.setLocalPosition(p.position);
            t.setLocalEulerAngles(p.euler);
            t.setLocalScale(p.scale);
            // The parent's product stays on the left, so a child's placement is read in its
            // parent's space. Three kMoved links put the last one at (9, -6, 3).
            expected = expected * product(p);
            // Compares column by column at every link, so a failure shows at the first level that
            // goes wrong and not only at the leaf.
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(glm::all(glm::epsilonEqual(t.localToWorld()[c], expected[c], 1e-4f)));
            parent = &t;
        }
    }
}

TEST_F(Transforms, RefusesCycles) {
    Transform& a = make("a");
    Transform& b = make("b", &a);
    // b is already a child of a, so this would close a loop. The call must leave both links as
    // they were.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST_F(Transforms, WorldAndLocalRoundTrips) {
    Transform& parent = make("p");
    parent.setPosition({1, 2, 3});
    parent.setLocalEulerAngles({30, 45, 10});
    parent.setLocalScale({1, 2, 0.5f});
    Transform& t = make("t", &parent);
    // The last point is large on purpose: it passes through the inverse of a turned, unevenly
    // scaled parent and back, and the 1e-3 tolerance leaves room for the rounding.
    const Vec3 points[] = {{0, 0, 0}, {5, -3, 2}, {-1, 100, 7}};
    for (Vec3 p : points) {
        t.setPosition(p);
        EXPECT_TRUE(near(t.position(), p, 1e-3f));
        EXPECT_TRUE(near(parent.transformPoint(parent.inverseTransformPoint(p)), p, 1e-3f));
        // Column 3 of the matrix holds the translation, so the matrix must agree with position().
        EXPECT_TRUE(near(Vec3(t.localToWorld()[3]), p, 1e-3f));
    }
}

TEST_F(Transforms, ChangedFlagCoversSelfAncestorsAndReparenting) {
    Transform& root = make("root");
    Transform& mid = make("mid", &root);
    Transform& leaf = make("leaf", &mid);
    Transform& other = make("other");
    EXPECT_TRUE(leaf.hasChanged()) << "new transforms report a change";

    auto lower = [&] {
        for (Transform* t : {&root, &mid, &leaf, &other})
            t->setHasChanged(false);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool leafChanged;
        bool otherChanged;
    };
    // The cases run in order on the same four transforms, so their order matters: the last one
    // relies on the re-parenting before it. That re-parenting also shows that gaining a child does
    // not raise the new parent's flag.
    const Case cases[] = {
        {"nothing", [] {}, false, false},
        {"own move",
         [&] {
             leaf.setLocalPosition({1, 0, 0});
         },
         true, false},
        {"grandparent turn",
         [&] {
             root.setLocalEulerAngles({0, 10, 0});
         },
         true, false},
        {"parent scale",
         [&] {
             mid.setLocalScale({3, 3, 3});
         },
         true, false},
        {"re-parent", [&] { leaf.setParent(&other); }, true, false},
        {"sibling move",
         [&] {
             other.setPosition({0, 5, 0});
         },
         true, true}, // leaf now lives under other
    };
    for (const Case& c : cases) {
        // All flags go down before each change, so what is read afterwards comes from that change
        // alone.
        lower();
        c.change();
        EXPECT_EQ(leaf.hasChanged(), c.leafChanged) << c.what;
        EXPECT_EQ(other.hasChanged(), c.otherChanged) << c.what;
    }

    // A reader that lowered its flag still sees the next change of an ancestor.
    leaf.setParent(&mid);
    lower();
    mid.setLocalPosition({0, 1, 0});
    // Only the leaf's flag is lowered; mid's is still up from the move before. A change that
    // stopped spreading at an already raised flag would miss the leaf here.
    leaf.setHasChanged(false);
    mid.setLocalPosition({0, 2, 0});
    EXPECT_TRUE(leaf.hasChanged());
}

TEST_F(Transforms, EulerAnglesReadBackInSignedRanges) {
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    // Angles past 180 come back with 360 taken off: 350 reads as -10, 200 as -160 and 270 as -90.
    const Case cases[] = {
        {{-10, 0, 0}, {-10, 0, 0}}, // an upward tilt stays negative, so a clamp at 4 degrees catches it
        {{4, 0, 0}, {4, 0, 0}},     {{350, 0, 0}, {-10, 0, 0}},   {{30, 200, 0}, {30, -160, 0}},
        {{0, 0, 270}, {0, 0, -90}}, {{20, 30, 40}, {20, 30, 40}},
    };
    Transform& t = make("t");
    for (const Case& c : cases) {
        t.setLocalEulerAngles(c.set);
        EXPECT_TRUE(near(t.localEulerAngles(), c.read, 1e-2f)) << c.set.x << " " << c.set.y << " " << c.set.z;
    }
}

TEST_F(Transforms, TurningAndMoving) {
    Transform& t = make("t");
    // Turning about the forward axis by 90 degrees takes the right axis to up.
    t.rotate(kForward, 90);
    EXPECT_TRUE(near(t.right(), kUp));
    // Moving along the own backward axis follows the rotation, not the scale.
    t.setLocalRotation(kIdentityRotation);
    t.rotate(Vec3{0, 90, 0});
    t.setLocalScale({5, 5, 5});
    // The 90 degree turn about y takes back, (0, 0, -1), to (-1, 0, 0), so two units end at x =
    // -2. If the scale of 5 counted, it would be -10.
    t.translate(kBack * 2.0f);
    EXPECT_TRUE(near(t.position(), {-2, 0, 0}));

    // A quarter turn about a point carries the position around it.
    Transform& star = make("star");
    star.setPosition({1, 0, 10});
    // Only the offset from the pivot turns: (1, 0, 0) becomes (0, -1, 0), and adding the pivot
    // gives (0, -1, 10).
    star.rotateAround({0, 0, 10}, kBack, 90);
    EXPECT_TRUE(near(star.position(), {0, -1, 10})) << "turning about -z: x goes to -y";

    Transform& light = make("light");
    light.setPosition({0, 10, 0});
    // The argument is a point to face, not a direction: from (0, 10, 0) the way there is (0, -10,
    // 10), while a direction would give (0, 0, 1).
    light.lookAt({0, 0, 10});
    EXPECT_TRUE(near(light.forward(), glm::normalize(Vec3{0, -10, 10})));
}

} // namespace
} // namespace engine
