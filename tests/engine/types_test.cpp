#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Color, ConversionClampsAndRounds) {
    struct Case {
        Color in;
        Color32 out;
    };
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
    EXPECT_EQ(r, (Rect{0, 30, 40, 30}));
    r.setXMax(5);
    EXPECT_EQ(r, (Rect{0, 30, 5, 30}));
}

TEST(Ref, ReadsAsNoneOnceTheTargetDies) {
    auto tex = std::make_unique<Texture2D>(2, 2, "t");
    Ref<Texture2D> a(*tex);
    Ref<EngineObject> b = a;
    InstanceId id = tex->instanceId();
    EXPECT_TRUE(a);
    EXPECT_EQ(b.as<Texture2D>(), a);
    tex.reset();
    EXPECT_FALSE(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(a.id(), id); // identity survives for hashing and ordering
}

} // namespace
} // namespace engine
