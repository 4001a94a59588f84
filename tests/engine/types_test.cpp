/*
 * Checks three small value contracts: colours turned into bytes, rectangle edges moved one at a
 * time, and references that outlive what they point at. The Ref tests take references from an
 * object held by unique_ptr, destroy it, then compare what the references report before and after.
 */
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <gtest/gtest.h>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

TEST(Color, ConversionClampsAndRounds) {
    struct Case {
        Color in;
        Color32 out;
    };
    // Channels are clamped to 0…1, scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.2
    // gives 51.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{1, 1, 1, 1}, {255, 255, 255, 255}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}}, // authored 0…255 values act as opaque white
        {{-1, 0.5f, 0.2f, 2}, {0, 128, 51, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toColor32(c.in), c.out);
}

TEST(Rect, SettingAMinimumKeepsTheMaximum) {
    Rect r{10, 20, 30, 40};
    r.setXMin(0);
    r.setYMin(30);
    // The far edges stay at x 40 and y 60, so the width grows from 30 to 40 and the height shrinks
    // from 40 to 30.
    EXPECT_EQ(r, (Rect{0, 30, 40, 30}));
    r.setXMax(5);
    EXPECT_EQ(r, (Rect{0, 30, 5, 30}));
}

TEST(Ref, ReadsAsNoneOnceTheTargetDies) {
    auto tex = std::make_unique<Texture2D>(2, 2, "t");
    Ref<Texture2D> a(*tex);
    Ref<EngineObject> b = a;
    // Read before the reset, after which tex is null.
    InstanceId id = tex->instanceId();
    EXPECT_TRUE(a);
    EXPECT_EQ(b.as<Texture2D>(), a);
    tex.reset();
    EXPECT_FALSE(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(a.id(), id); // identity survives for hashing and ordering
}

TEST(Ref, EqualRefsHashEqualSoUnorderedContainersAgreeWithEquality) {
    auto a = std::make_unique<Texture2D>(2, 2, "a");
    auto b = std::make_unique<Texture2D>(2, 2, "b");
    Ref<Texture2D> ra(*a), rb(*b), again(*a);
    std::hash<Ref<Texture2D>> hash;
    EXPECT_EQ(hash(ra), hash(again));

    std::unordered_set<Ref<Texture2D>> live{ra, rb, again};
    EXPECT_EQ(live.size(), 2u);
    EXPECT_EQ(live.count(Ref<Texture2D>(*a)), 1u);
    EXPECT_EQ(live.count(Ref<Texture2D>()), 0u);

    a.reset();
    b.reset();
    // Both dead refs now equal none, and each other; so must their hashes.
    ASSERT_EQ(ra, rb);
    ASSERT_EQ(ra, Ref<Texture2D>());
    EXPECT_EQ(hash(ra), hash(rb));
    EXPECT_EQ(hash(ra), hash(Ref<Texture2D>()));

    // The set is built afresh because a target's death may change a key's hash.
    std::unordered_set<Ref<Texture2D>> dead{ra, rb, Ref<Texture2D>()};
    EXPECT_EQ(dead.size(), 1u);
    std::unordered_map<Ref<Texture2D>, int> scores;
    scores[ra] = 1;
    scores[rb] += 1;
    scores[nullptr] += 1;
    ASSERT_EQ(scores.size(), 1u);
    // All three keys land on one entry: 1 + 1 + 1.
    EXPECT_EQ(scores.begin()->second, 3);
}

} // namespace
} // namespace engine
