// The sprite colour controller: its colour multiplied into registered colours, registration by sprite and
// by object subtree, unregistering, destroyed sprites, enabling, and switching itself off.
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzSpriteColorController.h"
#include "platform/engine/Object.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;

class ColorControllerTest : public ::testing::Test {
protected:
    engine::testkit::TestWorld t;
    engine::Object& root = t.world().createObject("root");
    qzSpriteColorController& controller = root.addComponent<qzSpriteColorController>();

    qz3DSprite& sprite(const char* name, Color color, engine::Object* parent = nullptr) {
        engine::Object& o = t.world().createObject(name, parent ? &parent->transform() : &root.transform());
        auto& s = o.addComponent<qz3DSprite>();
        s.color(color);
        return s;
    }
};

TEST_F(ColorControllerTest, SwitchesItselfOffAtCreation) {
    EXPECT_FALSE(controller.enabled());
}

TEST_F(ColorControllerTest, ItsColourIsMultipliedIntoEachRegisteredColour) {
    const std::vector<Color> own = {{1, 1, 1, 1}, {1, 0.5f, 0, 0.8f}, {0.2f, 0.4f, 0.6f, 0.5f}};
    std::vector<qz3DSprite*> sprites;
    for (const Color& c : own) {
        sprites.push_back(&sprite("s", c));
        controller.RegisterColor(*sprites.back());
    }
    auto expectEach = [&](Color factor) {
        for (std::size_t i = 0; i < own.size(); ++i) {
            const Color c = sprites[i]->color();
            EXPECT_FLOAT_EQ(c.r, own[i].r * factor.r) << i;
            EXPECT_FLOAT_EQ(c.g, own[i].g * factor.g) << i;
            EXPECT_FLOAT_EQ(c.b, own[i].b * factor.b) << i;
            EXPECT_FLOAT_EQ(c.a, own[i].a * factor.a) << i;
        }
    };
    controller.color({1, 1, 1, 0.5f});
    expectEach({1, 1, 1, 0.5f});
    controller.color({0.5f, 1, 0.25f, 1}); // from the registered colours, not the current ones
    expectEach({0.5f, 1, 0.25f, 1});
    controller.color(Color::white());
    expectEach(Color::white());
}

TEST_F(ColorControllerTest, RegisteringTwiceKeepsOneEntryWithTheNewColour) {
    auto& s = sprite("s", {1, 0, 0, 1});
    controller.RegisterColor(s);
    s.color({0, 1, 0, 1});
    controller.RegisterColor(s);
    ASSERT_EQ(controller.colorInfos().size(), 1u);
    controller.color({1, 1, 1, 0.5f});
    EXPECT_EQ(s.color(), (Color{0, 1, 0, 0.5f}));
}

TEST_F(ColorControllerTest, ObjectsRegisterTheActiveSpritesOfTheirSubtree) {
    engine::Object& group = t.world().createObject("group", &root.transform());
    auto& a = sprite("a", Color::white(), &group);
    auto& b = sprite("b", Color::white(), &a.object());
    auto& hidden = sprite("hidden", Color::white(), &group);
    auto& outside = sprite("outside", Color::white());
    hidden.object().setActive(false);

    controller.RegisterColor(group);
    controller.color({0, 0, 0, 1});
    EXPECT_EQ(a.color(), Color::black());
    EXPECT_EQ(b.color(), Color::black());
    EXPECT_EQ(hidden.color(), Color::white());
    EXPECT_EQ(outside.color(), Color::white());

    controller.UnregisterColor(a.object()); // a and b
    controller.color({1, 0, 0, 1});
    EXPECT_EQ(a.color(), Color::black());
    EXPECT_EQ(controller.colorInfos().size(), 0u);

    // RegisterAllChildren starts over with the whole subtree of the controller's object.
    controller.RegisterColor(outside);
    controller.UnregisterColor(outside);
    EXPECT_EQ(controller.colorInfos().size(), 0u);
    controller.RegisterAllChildren();
    EXPECT_EQ(controller.colorInfos().size(), 3u); // a, b, outside; not the inactive one
    controller.color({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(a.color(), Color::black()); // registered as it was
    EXPECT_EQ(outside.color(), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(hidden.color(), Color::white());
}

TEST_F(ColorControllerTest, DestroyedSpritesAreSkippedAndRemoved) {
    auto& kept = sprite("kept", Color::white());
    auto& gone = sprite("gone", Color::white());
    controller.RegisterColor(gone);
    controller.RegisterColor(kept);
    t.world().destroyImmediate(gone.object());
    controller.color({1, 1, 1, 0.25f});
    controller.EnableSprites(false);
    EXPECT_EQ(kept.color(), (Color{1, 1, 1, 0.25f}));
    EXPECT_FALSE(kept.enabled());
    controller.RemoveNullSprites();
    ASSERT_EQ(controller.colorInfos().size(), 1u);
    EXPECT_EQ(controller.colorInfos()[0].sprite.get(), &kept);
    controller.EnableSprites(true);
    EXPECT_TRUE(kept.enabled());
}

} // namespace
} // namespace qz2D
