// Colliders and ray casts: distances, normals, what casts skip, colliders following their transforms, and
// the pointer picking that goes through the cameras.
//
// Expected distances are worked out by hand: most rays leave (0, 0, −10) along +z, so a box of edge 2 at
// the origin is entered at 9.
#include "platform/engine/Camera.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Physics.h"
#include "platform/engine/testkit/Near.h"
#include "platform/engine/testkit/TestKit.h"

#include <cmath>
#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

using physics::layerBit;

using engine::testkit::near;

// A box centred at z on this ray with half depth h is entered at 10 + z − h. For z = 5 and h = 1
// that is 14.
const Ray kAlongZ{{0, 0, -10}, kForward};

// GoogleTest builds a new fixture for each test, so world starts empty every time. Tests that loop
// over shapes or cases make a World of their own inside the loop, because colliders left by one
// case would get in the way of the next.
class Physics : public ::testing::Test {
protected:
    World world;
    // The default size gives half sizes of 1. The size is written after the collider has been
    // added, so casts have to go by the field's present value, and tests may change it later
    // through the returned reference.
    BoxCollider& box(const char* name, Vec3 position, Vec3 size = Vec3(2), int layer = 0) {
        Object& o = world.createObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        BoxCollider& b = o.addComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    SphereCollider& sphere(const char* name, Vec3 position, float radius) {
        Object& o = world.createObject(name);
        o.transform().setPosition(position);
        SphereCollider& s = o.addComponent<SphereCollider>();
        s.radius = radius;
        return s;
    }
    // The name of what the ray hits first, "" for nothing.
    std::string first(const Ray& ray, float maxDistance = physics::kInfinity,
                      std::uint32_t mask = physics::kAllLayers) {
        auto hit = physics::raycast(world, ray, maxDistance, mask);
        return hit ? hit->object->name() : "";
    }
    std::optional<float> distance(const Ray& ray) {
        // Casts without a distance limit and on all layers. An empty optional keeps a miss apart
        // from a hit at distance 0.
        auto hit = physics::raycast(world, ray);
        return hit ? std::optional<float>(hit->distance) : std::nullopt;
    }
};

TEST_F(Physics, BoxHitsFromEachSide) {
    struct Case {
        Ray ray;
        float distance;
        Vec3 normal;
    };
    // The expected normal is that of the face entered and points back against the ray. In the
    // third case the ray runs from x = 6 to the face at x = 1, a distance of 5; the fourth passes
    // close to an edge, 0.9 of the 1 allowed.
    const Case cases[] = {
        {{{0, 0, -10}, {0, 0, 1}}, 9, {0, 0, -1}},  {{{0, 0, 10}, {0, 0, -1}}, 9, {0, 0, 1}},
        {{{6, 0.5f, 0}, {-1, 0, 0}}, 5, {1, 0, 0}}, {{{0.9f, -4, -0.9f}, {0, 1, 0}}, 3, {0, -1, 0}},
        {{{-3, 0, 0}, {1, 0, 0}}, 2, {-1, 0, 0}},
    };
    BoxCollider& b = box("box", {0, 0, 0});
    for (const Case& c : cases) {
        auto hit = physics::raycast(world, c.ray);
        // Stops the test on a miss, as the lines below dereference the optional.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &b);
        EXPECT_EQ(hit->object, &b.object());
        EXPECT_FLOAT_EQ(hit->distance, c.distance);
        EXPECT_TRUE(near(hit->point, c.ray.pointAt(c.distance)));
        EXPECT_TRUE(near(hit->normal, c.normal));
    }
}

// The last ray has a zero direction, which cannot be normalised; the cast must answer with a miss
// and not with a distance made from a division by zero.
TEST_F(Physics, MissesBesideAndBehind) {
    box("box", {0, 0, 0});
    const Ray misses[] = {
        {{1.5f, 0, -10}, kForward},  // beside
        {{0, 0, -10}, kBack},        // pointing away
        {{0, 0, 10}, kForward},      // already past it
        {{0, 1.01f, -10}, kForward}, // just over the top face
        {{-10, 3, 0}, {1, 0, 0}},    // above it, parallel to a face pair
        {{0, 0, -10}, {0, 0, 0}},    // no direction at all
    };
    for (const Ray& r : misses)
        EXPECT_FALSE(physics::raycast(world, r)) << r.origin.x << "," << r.origin.y << "," << r.origin.z;
}

// Distance is measured in world units and not in multiples of the direction. With a direction of
// length 5 the latter would give 9 / 5 = 1.8.
TEST_F(Physics, DirectionNeedNotBeUnitLength) {
    box("box", {0, 0, 0});
    auto hit = physics::raycast(world, {{0, 0, -10}, {0, 0, 5}});
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->distance, 9);
    EXPECT_TRUE(near(hit->point, {0, 0, -1}));
}

// The nearest box on the ray is neither the first nor the last one created, so order of creation
// cannot give the answer. The box named "aside" begins at z = −6, nearer still, but covers x from
// 4 to 6 and the ray runs at x = 0.
TEST_F(Physics, NearestOfSeveral) {
    box("at 10", {0, 0, 10});
    box("at 20", {0, 0, 20});
    box("at 5", {0, 0, 5});
    box("aside", {5, 0, -5});
    auto hit = physics::raycast(world, kAlongZ);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "at 5");
    EXPECT_FLOAT_EQ(hit->distance, 14);
}

TEST_F(Physics, MaxDistanceIncludesItsEnd) {
    box("box", {0, 0, 0}); // entered at 9
    const std::pair<float, bool> cases[] = {
        {physics::kInfinity, true}, {100, true}, {9, true}, {8.999f, false}, {0, false}, {-1, false},
    };
    for (auto [maxDistance, hits] : cases)
        EXPECT_EQ(physics::raycast(world, kAlongZ, maxDistance).has_value(), hits) << maxDistance;
}

// Takes the nearer box out in three ways, and each time the ray has to go through to the one
// behind it. Switching it on again must bring it back without creating anything new.
TEST_F(Physics, SkipsInactiveObjectsAndDisabledColliders) {
    BoxCollider& nearBox = box("near", {0, 0, 0});
    box("far", {0, 0, 10});
    EXPECT_EQ(first(kAlongZ), "near");

    nearBox.object().setActive(false);
    EXPECT_EQ(first(kAlongZ), "far");
    nearBox.object().setActive(true);
    EXPECT_EQ(first(kAlongZ), "near");

    nearBox.setEnabled(false);
    EXPECT_EQ(first(kAlongZ), "far");
    nearBox.setEnabled(true);
    EXPECT_EQ(first(kAlongZ), "near");

    // Under an inactive parent.
    Object& parent = world.createObject("parent");
    // The parent stands at the origin without turn or scale, so the box stays where it was. Its
    // own active flag stays on, and it is the parent's flag that takes it out of the cast.
    nearBox.transform().setParent(&parent.transform());
    parent.setActive(false);
    EXPECT_EQ(first(kAlongZ), "far");
}

// The box on layer 3 is the nearer one (9 against 19). A mask that leaves it out must let the ray
// pass through to layer 0, and a mask of 0 hits nothing at all.
TEST_F(Physics, LayerMask) {
    box("layer 3", {0, 0, 0}, Vec3(2), 3);
    box("layer 0", {0, 0, 10}, Vec3(2), 0);
    const std::pair<std::uint32_t, const char*> cases[] = {
        {physics::kAllLayers, "layer 3"},
        {layerBit(0), "layer 0"},
        {layerBit(3), "layer 3"},
        {layerBit(0) | layerBit(3), "layer 3"},
        {~layerBit(3), "layer 0"},
        {layerBit(4), ""},
        {0, ""},
    };
    for (auto [mask, expected] : cases)
        EXPECT_EQ(first(kAlongZ, physics::kInfinity, mask), expected) << std::hex << mask;
}

// Both boxes are entered at 9, so the order in which the world lists its colliders decides. That
// order follows enabling and not creation, as CollidersRegisterWhileLive checks.
TEST_F(Physics, EqualDistancesKeepTheEarlierCollider) {
    BoxCollider& a = box("a", {0, 0, 0});
    box("b", {0, 0, 0});
    EXPECT_EQ(first(kAlongZ), "a");
    // Enabled again, a is now listed after b.
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_EQ(first(kAlongZ), "b");
}

// The steps build on one another: each starts from the position, turn, scale and size the one
// before left behind, so they cannot be reordered or taken out singly. While the box is centred on
// z = 0 the distance is 10 less its half depth along z.
TEST_F(Physics, BoxFollowsItsTransform) {
    BoxCollider& b = box("box", {0, 0, 0}, {2, 4, 6}); // half sizes 1, 2, 3
    Transform& t = b.transform();
    struct Step {
        const char* what;
        std::function<void()> change;
        std::optional<float> distance;
    };
    const Step steps[] = {
        {"as made", [] {}, 7.0f},
        {"moved ahead",
         [&] {
             t.setPosition({0, 0, 5});
         },
         12.0f},
        {"moved aside",
         [&] {
             t.setPosition({5, 0, 0});
         },
         std::nullopt},
        {"back, turned 90° about x: local y lies along z",
         [&] {
             // Puts the box back on the ray after the step that moved it aside. The turn then lays
             // the half size 2 along z: 10 − 2 = 8.
             t.setPosition({0, 0, 0});
             t.setEulerAngles({90, 0, 0});
         },
         8.0f},
        {"turned 90° about y: local x lies along z",
         [&] {
             t.setEulerAngles({0, 90, 0});
         },
         9.0f},
        {"turned 45° about y at edge 2, 2: corner first",
         [&] {
             // This size stays for all later steps. Turned by 45°, the unit half sizes put an edge
             // of the box √2 in front of its centre.
             b.size = {2, 2, 2};
             t.setEulerAngles({0, 45, 0});
         },
         10.0f - std::sqrt(2.0f)},
        {"scaled along z",
         [&] {
             // Clears the 45° turn left by the step before, so that the scaled depth lies along z:
             // half depth 1 · 4, distance 6.
             t.setRotation(kIdentityRotation);
             t.setLocalScale({1, 1, 4});
         },
         6.0f},
        {"scaled to nothing",
         [&] {
             // With no extent on any axis there is nothing left to hit, unlike a box that is flat
             // on one axis, which FlatBoxesCatchRaysAcrossThem expects to be hit.
             t.setLocalScale({0, 0, 0});
         },
         std::nullopt},
        {"scaled up from nothing",
         [&] {
             // Nothing worked out at zero scale may stick: the box has to come back with half
             // depth 0.5.
             t.setLocalScale({0.5f, 0.5f, 0.5f});
         },
         9.5f},
        {"full size again",
         [&] {
             t.setLocalScale({1, 1, 1});
         },
         9.0f},
        {"centre moved in local units",
         [&] {
             // The scale acts on the centre as well as on the depth, which puts the front face at
             // z = 3 − 3 = 0.
             b.center = {0, 0, 1};
             t.setLocalScale({1, 1, 3});
         },
         10.0f}, // world centre z = 3, half depth 3
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        std::optional<float> d = distance(kAlongZ);
        // Hit or miss must agree before either optional is dereferenced below.
        ASSERT_EQ(d.has_value(), s.distance.has_value());
        if (d) {
            EXPECT_NEAR(*d, *s.distance, 1e-4f);
        }
    }
}

// A parent's scale acts on the child's local position and on its size alike, so the expected
// distances change less than the scale does.
TEST_F(Physics, BoxFollowsItsParent) {
    Object& parent = world.createObject("parent");
    BoxCollider& b = box("child", {0, 0, 0});
    b.transform().setParent(&parent.transform(), false);
    b.transform().setLocalPosition({0, 0, 1});
    EXPECT_FLOAT_EQ(*distance(kAlongZ), 10); // world z 1, half depth 1

    parent.transform().setLocalScale({2, 2, 2});
    EXPECT_FLOAT_EQ(*distance(kAlongZ), 10); // world z 2, half depth 2

    // The child's centre is now at 4 + 1 · 2 = 6 with half depth 2, so its front face is at z = 4.
    parent.transform().setPosition({0, 0, 4});
    EXPECT_FLOAT_EQ(*distance(kAlongZ), 14);

    // A zero scale on the parent takes the child's extent away just as one of its own would.
    parent.transform().setLocalScale({0, 0, 0});
    EXPECT_FALSE(distance(kAlongZ));
    // The centre is at 4 + 1 = 5 with half depth 1. The front face is at z = 4 once more, hence
    // the same 14 as at scale 2.
    parent.transform().setLocalScale({1, 1, 1});
    EXPECT_FLOAT_EQ(*distance(kAlongZ), 14);
}

// A box without depth on one axis still works as a rectangle that rays can hit from both sides,
// with the normal turned against the ray. A ray starting in its plane and crossing it hits at 0,
// whereas one starting inside a solid box misses that box. The slanted ray meets z = 0 at x = 10 ·
// 0.05 = 0.5, so its length is √(100 + 0.25).
TEST_F(Physics, FlatBoxesCatchRaysAcrossThem) {
    struct Case {
        const char* what;
        Ray ray;
        std::optional<float> distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {"straight at the middle", kAlongZ, 10.0f, {0, 0, -1}},
        {"from behind", {{0.5f, -0.5f, 10}, kBack}, 10.0f, {0, 0, 1}},
        {"slanted", {{0, 0, -10}, glm::normalize(Vec3(0.05f, 0, 1))}, std::sqrt(100.25f), {0, 0, -1}},
        {"beside", {{1.5f, 0, -10}, kForward}, std::nullopt, {}},
        {"from its own plane, across", {{0, 0, 0}, kForward}, 0.0f, {0, 0, -1}},
    };
    // Both ways of becoming flat have to give the same results: an edge of 0 in the collider, or a
    // scale of 0 in the transform.
    const char* shapes[] = {"zero edge", "zero scale"};
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        World fresh;
        Object& o = fresh.createObject("flat");
        BoxCollider& b = o.addComponent<BoxCollider>();
        // Made into a std::string because == on two char pointers would compare addresses.
        if (std::string(shape) == "zero edge") {
            b.size = {2, 2, 0};
        } else {
            b.size = {2, 2, 2};
            // With one axis at zero the object's scale has no inverse, yet distance and normal
            // must come out as for the zero edge.
            o.transform().setLocalScale({1, 1, 0});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto hit = physics::raycast(fresh, c.ray);
            ASSERT_EQ(hit.has_value(), c.distance.has_value());
            if (hit) {
                EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
                EXPECT_TRUE(near(hit->normal, c.normal));
            }
        }
    }
}

TEST_F(Physics, FlatBoxTurnedUpright) {
    // A flat box in the xz plane; −90° about x turns its local z to +y and its flat y to −z.
    BoxCollider& b = box("sprite", {0, 0, 0}, {2, 0, 2});
    // Off the box's plane by 0.01, so the ray runs parallel to it instead of within it. After the
    // turn the box covers y from −1 to 1 at z = 0, and the same ray meets it at 10.
    const Ray justAbove{{0, 0.01f, -10}, kForward};
    EXPECT_FALSE(distance(justAbove)) << "edge on: no thickness to cross";
    b.transform().setEulerAngles({-90, 0, 0});
    ASSERT_TRUE(distance(justAbove));
    EXPECT_NEAR(*distance(justAbove), 10, 1e-4f);
}

// The origin lies inside both the first box and the ball, and neither may report the face where
// the ray leaves it. The box ahead, entered at z = 9, is the first hit.
TEST_F(Physics, RayStartingInsideMissesThatCollider) {
    box("around the origin", {0, 0, 0});
    sphere("ball around the origin", {0, 0, 0}, 3);
    box("ahead", {0, 0, 10});
    const Ray fromInside{{0, 0.5f, 0}, kForward};
    auto hit = physics::raycast(world, fromInside);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "ahead");
    EXPECT_FLOAT_EQ(hit->distance, 9);
}

TEST_F(Physics, SphereDistances) {
    struct Case {
        const char* what;
        Vec3 position;
        float radius;
        Vec3 scale;
        Vec3 center;
        Ray ray;
        std::optional<float> distance;
        Vec3 normal;
    };
    const float root3 = std::sqrt(3.0f);
    const Case cases[] = {
        {"head on", {0, 0, 10}, 2, {1, 1, 1}, {0, 0, 0}, {{0, 0, 0}, kForward}, 8.0f, {0, 0, -1}},
        // 1 off the axis: z = 10 − √(4 − 1)
        {"off axis",
         {0, 0, 10},
         2,
         {1, 1, 1},
         {0, 0, 0},
         {{0, 1, 0}, kForward},
         10 - root3,
         {0, 0.5f, -root3 / 2}},
        {"grazing", {0, 0, 10}, 2, {1, 1, 1}, {0, 0, 0}, {{0, 2, 0}, kForward}, 10.0f, {0, 1, 0}},
        {"beside", {0, 0, 10}, 2, {1, 1, 1}, {0, 0, 0}, {{0, 2.01f, 0}, kForward}, std::nullopt, {}},
        {"behind", {0, 0, -10}, 2, {1, 1, 1}, {0, 0, 0}, {{0, 0, 0}, kForward}, std::nullopt, {}},
        // the radius grows by the largest axis of the scale, whatever its sign
        {"scaled", {0, 0, 10}, 2, {1, -3, 2}, {0, 0, 0}, {{0, 0, 0}, kForward}, 4.0f, {0, 0, -1}},
        // a local centre moves with the scale: world centre z = 10 + 2
        {"centre offset", {0, 0, 10}, 1, {2, 2, 2}, {0, 0, 1}, {{0, 0, 0}, kForward}, 10.0f, {0, 0, -1}},
        {"scaled to nothing", {0, 0, 10}, 2, {0, 0, 0}, {0, 0, 0}, {{0, 0, 0}, kForward}, std::nullopt, {}},
        {"from the side", {0, 0, 0}, 1, {1, 1, 1}, {0, 0, 0}, {{-5, 0, 0}, kRight}, 4.0f, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World fresh;
        Object& o = fresh.createObject("ball");
        // Position and scale are set before the collider exists, radius and centre after; the cast
        // has to take account of all four.
        o.transform().setPosition(c.position);
        o.transform().setLocalScale(c.scale);
        auto& s = o.addComponent<SphereCollider>();
        s.radius = c.radius;
        s.center = c.center;
        auto hit = physics::raycast(fresh, c.ray);
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (hit) {
            EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
            // Built from the expected distance, so this also checks that the reported point agrees
            // with the distance.
            EXPECT_TRUE(near(hit->point, c.ray.pointAt(*c.distance)));
            EXPECT_TRUE(near(hit->normal, c.normal));
        }
    }
}

// Asks one collider directly, without going through the world. The ball's front is at z = 8, hence
// 18, although the box is entered at 9. A start inside the collider is a miss here as well.
TEST_F(Physics, ColliderIntersectAnswersAlone) {
    BoxCollider& b = box("box", {0, 0, 0});
    SphereCollider& s = sphere("ball", {0, 0, 10}, 2);
    EXPECT_FLOAT_EQ(*b.intersect(kAlongZ), 9);
    EXPECT_FLOAT_EQ(*s.intersect(kAlongZ), 18) << "intersect ignores what lies in front";
    EXPECT_FALSE(b.intersect({{0, 0, 0}, kForward}));
}

// Creation order differs from the order along the ray, so the sorted result cannot come from the
// list of colliders. The limit of 19 still includes "middle", which is entered at exactly 19, and
// with no hits the result is an empty vector.
TEST_F(Physics, RaycastAllIsSortedByDistance) {
    box("far", {0, 0, 20});
    sphere("ball", {0, 0, 0}, 1);
    box("near", {0, 0, -5}, Vec3(2), 2);
    box("middle", {0, 0, 10});
    box("aside", {5, 0, 0});
    struct Case {
        float maxDistance;
        std::uint32_t mask;
        std::vector<std::pair<std::string, float>> hits;
    };
    const Case cases[] = {
        {physics::kInfinity, physics::kAllLayers, {{"near", 4}, {"ball", 9}, {"middle", 19}, {"far", 29}}},
        {19, physics::kAllLayers, {{"near", 4}, {"ball", 9}, {"middle", 19}}},
        {physics::kInfinity, layerBit(0), {{"ball", 9}, {"middle", 19}, {"far", 29}}},
        {3, physics::kAllLayers, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, float>> got;
        for (const RaycastHit& h : physics::raycastAll(world, kAlongZ, c.maxDistance, c.mask))
            got.emplace_back(h.object->name(), h.distance);
        // Compares the floats exactly, which the whole-number distances allow.
        EXPECT_EQ(got, c.hits) << c.maxDistance;
    }
}

// The world lists colliders in the order in which they became live: one that is switched off
// leaves the list and joins again at the end. Equal distances in a cast are settled by this order.
TEST_F(Physics, CollidersRegisterWhileLive) {
    BoxCollider& a = box("a", {0, 0, 0});
    SphereCollider& s = sphere("s", {0, 0, 0}, 1);
    // Copies the pointers out, so that each call shows the list as it is at that moment.
    auto listed = [&] { return std::vector<Collider*>(world.colliders().begin(), world.colliders().end()); };
    EXPECT_EQ(listed(), (std::vector<Collider*>{&a, &s}));
    a.object().setActive(false);
    EXPECT_EQ(listed(), (std::vector<Collider*>{&s}));
    a.object().setActive(true);
    EXPECT_EQ(listed(), (std::vector<Collider*>{&s, &a}));
    // Destroys the component, not its object. The reference s dangles afterwards.
    world.destroyImmediate(s);
    EXPECT_EQ(listed(), (std::vector<Collider*>{&a}));
}

// Bounds are boxes along the world axes, given as a centre and half sizes. For the box off its
// centre, x is 1 + 2 · 1 = 3 with half size 2 · 1 = 2. Under the scaled parent, x is 10 + 3 · 1 =
// 13, and the negative edge of −2 still gives a positive half size of 3.
TEST_F(Physics, BoundsHoldTheShapeAsPlaced) {
    struct Case {
        const char* what;
        bool sphere;          // else a box
        Vec3 position, scale; // of the collider's object
        float turnZ;          // degrees about z
        Vec3 center, size;    // a box's size; a sphere's radius is size.x
        Vec3 parentPosition, parentScale;
        Bounds want;
    };
    const float r2 = std::sqrt(2.0f);
    const Case cases[] = {
        {"box at rest",
         false,
         {1, 2, 3},
         {1, 1, 1},
         0,
         {0, 0, 0},
         {2, 4, 6},
         {},
         {1, 1, 1},
         {{1, 2, 3}, {1, 2, 3}}},
        {"box off its centre",
         false,
         {1, 0, 0},
         {2, 1, 1},
         0,
         {1, 1, 0},
         {2, 2, 0},
         {},
         {1, 1, 1},
         {{3, 1, 0}, {2, 1, 0}}},
        {"box turned",
         false,
         {0, 0, 0},
         {1, 1, 1},
         45,
         {0, 0, 0},
         {2, 2, 0},
         {},
         {1, 1, 1},
         {{0, 0, 0}, {r2, r2, 0}}},
        {"box under a moved, scaled parent",
         false,
         {1, 0, 0},
         {1, 1, 1},
         0,
         {0, 0, 0},
         {-2, 2, 2},
         {10, 0, 0},
         {3, 1, 1},
         {{13, 0, 0}, {3, 1, 1}}},
        {"sphere",
         true,
         {0, 5, 0},
         {1, 1, 1},
         0,
         {0, 0, 1},
         {2, 0, 0},
         {},
         {1, 1, 1},
         {{0, 5, 1}, {2, 2, 2}}},
        {"sphere scaled",
         true,
         {0, 0, 0},
         {1, -3, 2},
         0,
         {1, 0, 0},
         {0.5f, 0, 0},
         {},
         {1, 1, 1},
         {{1, 0, 0}, {1.5f, 1.5f, 1.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World fresh;
        Object& parent = fresh.createObject("parent");
        parent.transform().setPosition(c.parentPosition);
        parent.transform().setLocalScale(c.parentScale);
        Object& o = fresh.createObject("shape", &parent.transform());
        // Set as local values, so that the parent's position and scale come on top of them.
        o.transform().setLocalPosition(c.position);
        o.transform().setLocalScale(c.scale);
        o.transform().setLocalRotation(math::angleAxis(c.turnZ, {0, 0, 1}));
        Bounds got;
        if (c.sphere) {
            auto& s = o.addComponent<SphereCollider>();
            s.center = c.center;
            // A sphere grows by the largest scale axis regardless of sign: radius 0.5 under scale
            // (1, −3, 2) gives 1.5 on all three axes.
            s.radius = c.size.x;
            got = s.bounds();
        } else {
            auto& b = o.addComponent<BoxCollider>();
            b.center = c.center;
            b.size = c.size;
            got = b.bounds();
        }
        EXPECT_TRUE(near(got.center, c.want.center));
        EXPECT_TRUE(near(got.extents, c.want.extents));
    }
}

// ---------------------------------------------------------------- picking

// Counts the pointer callbacks its object gets.
class PressCounter : public Component {
public:
    // Public so that the tests can read the counts directly. One tap on the object adds one to
    // downs and one to ups.
    int downs = 0;
    int ups = 0;

protected:
    void OnPointerDown() override { ++downs; }
    void OnPointerUp() override { ++ups; }
};

class Picking : public ::testing::Test {
protected:
    // Has to be declared before world: members are initialised in order of declaration, and world
    // refers into kit.
    testkit::TestWorld kit;
    World& world = kit.world();

    // An orthographic camera of size 240 at z = −10: one world unit per pixel, screen (160, 240) at x = y =
    // 0.
    Camera& camera(float depth, Rect viewport = {0, 0, 1, 1}) {
        // Cameras made here share the name and the place, so tests tell them apart by depth, rect
        // and cullingMask alone.
        Object& o = world.createObject("camera");
        o.transform().setPosition({0, 0, -10});
        Camera& c = o.addComponent<Camera>();
        c.orthographic = true;
        // Half the height of the view: 480 world units over the 480 pixels of the full screen. A
        // smaller viewport shows the same height on fewer pixels.
        c.orthographicSize = 240;
        c.depth = depth;
        c.rect = viewport;
        return c;
    }
    PressCounter& target(const char* name, Vec3 position, Vec3 size = {40, 40, 0}, int layer = 0) {
        Object& o = world.createObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        // The collider is what the pick ray hits, and the counter on the same object receives the
        // callbacks. By default it is a flat square facing the camera that reaches 20 units to
        // each side.
        o.addComponent<BoxCollider>().size = size;
        return o.addComponent<PressCounter>();
    }
};

// Screen y grows upwards like world y, so pixel (265, 345) is (160 + 105, 240 + 105). The last tap
// falls on world (−150, −230), outside both squares, and must leave the sum at 2.
TEST_F(Picking, TheObjectUnderThePointerGetsTheCallbacks) {
    camera(0);
    PressCounter& button = target("button", {0, 0, 0});
    PressCounter& other = target("other", {100, 100, 0});
    kit.tap({160, 240});
    EXPECT_EQ(button.downs, 1);
    EXPECT_EQ(button.ups, 1);
    EXPECT_EQ(other.downs, 0);
    kit.tap({265, 345}); // world (105, 105)
    EXPECT_EQ(other.downs, 1);
    kit.tap({10, 10}); // nothing there
    EXPECT_EQ(button.downs + other.downs, 2);
}

// The farther object is created first, so the result has to come from the distance to the camera
// and not from the order of creation.
TEST_F(Picking, NearerObjectWinsUnderOneCamera) {
    camera(0);
    PressCounter& back = target("back", {0, 0, 5});
    PressCounter& front = target("front", {0, 0, 1});
    kit.tap({160, 240});
    EXPECT_EQ(front.downs, 1);
    EXPECT_EQ(back.downs, 0);
}

// Each camera can pick only on the layer in its cullingMask. The higher depth is asked first, and
// its hit at distance 60 beats the lower camera's at 10, because distances are not compared
// between cameras.
TEST_F(Picking, HigherCamerasAskFirstAndMissesFallThrough) {
    Camera& low = camera(0);
    Camera& high = camera(5);
    low.cullingMask = layerBit(0);
    high.cullingMask = layerBit(1);
    PressCounter& onLayer0 = target("layer 0, nearer", {0, 0, 0}, {40, 40, 0}, 0);
    PressCounter& onLayer1 = target("layer 1, farther", {0, 0, 50}, {40, 40, 0}, 1);
    kit.tap({160, 240});
    EXPECT_EQ(onLayer1.downs, 1) << "the higher camera's hit wins though another lies nearer";
    EXPECT_EQ(onLayer0.downs, 0);

    // Leaves the higher camera with nothing on its layer at this point. The tap must then go on to
    // the lower camera instead of ending there.
    onLayer1.object().setActive(false);
    kit.tap({160, 240});
    EXPECT_EQ(onLayer0.downs, 1) << "the higher camera hits nothing, so the lower one decides";
}

TEST_F(Picking, PointsOutsideACameraRectSkipIt) {
    Camera& low = camera(0);
    low.cullingMask = layerBit(0);
    // The view's height of 480 units falls on 240 pixels here, so one pixel is two world units.
    // That is how pixel (80, 120), which is (−160, −240) from the inset's middle, would come to
    // world (−320, −480).
    Camera& inset = camera(1, {0.5f, 0.5f, 0.5f, 0.5f}); // pixels (160, 240)…(320, 480)
    inset.cullingMask = layerBit(1);
    // The inset shows its world (0, 0) at pixel (240, 360); the full camera shows world (80, 120) there.
    PressCounter& inInset = target("inset", {0, 0, 0}, {20, 20, 0}, 1);
    // Placed where the full camera sees pixel (80, 120), the second tap: (80 − 160, 120 − 240).
    PressCounter& inFull = target("full", {-80, -120, 0}, {20, 20, 0}, 0);
    PressCounter& under = target("under the inset", {80, 120, 0}, {20, 20, 0}, 0);
    kit.tap({240, 360});
    EXPECT_EQ(inInset.downs, 1);
    EXPECT_EQ(under.downs, 0);
    // Pixel (80, 120) lies outside the inset; carried on past its edges the inset's view would put world
    // (−320, −480) there.
    PressCounter& pastInset = target("past the inset", {-320, -480, 0}, {20, 20, 0}, 1);
    kit.tap({80, 120});
    EXPECT_EQ(inFull.downs, 1);
    EXPECT_EQ(pastInset.downs, 0);
}

// The end of the reach is inclusive: a target at z = 11 is hit and one at 11.5 is not. With the
// near plane at 1, a reach of 21 counted from that plane instead of the camera would end at z = 12
// and wrongly take in the second position.
TEST_F(Picking, ReachEndsAtTheFarPlane) {
    Camera& cam = camera(0);
    cam.nearClipPlane = 1;
    cam.farClipPlane = 21; // the view ends at world z = 11
    PressCounter& t = target("target", {0, 0, 11});
    kit.tap({160, 240});
    EXPECT_EQ(t.downs, 1);
    // The count has to stay at 1 after this move, as the second tap finds nothing.
    t.transform().setPosition({0, 0, 11.5f});
    kit.tap({160, 240});
    EXPECT_EQ(t.downs, 1);
}

// The first tap comes before there is a camera, the second while the only camera is disabled.
// Neither may reach the target, so the count stays at 0.
TEST_F(Picking, NoCameraNoPick) {
    PressCounter& t = target("target", {0, 0, 0}, {1000, 1000, 1000});
    kit.tap({160, 240});
    EXPECT_EQ(t.downs, 0);
    Camera& cam = camera(0);
    cam.setEnabled(false);
    kit.tap({160, 240});
    EXPECT_EQ(t.downs, 0);
}

} // namespace
} // namespace engine
