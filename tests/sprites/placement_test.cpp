// Placement and hiding: an object with a layer above draws batched in that layer, any other stand-alone;
// the choice is made at creation and kept through re-parenting; settings made before creation reach the
// framework sprite; hiding deactivates the object and showing brings it back in its layer.
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzSprite.h"
#include "framework/text/qz3DSpriteFont.h"
#include "framework/text/qzSpriteFont.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"
#include "support/SpritePackageFixture.h"

namespace sprites::test {
namespace {

// Each test adds sprite components to objects made in the fixture's layer or outside it, then
// compares what the component says with the framework object behind it. The concrete type of that
// object shows which placement was really used. Adding a component to an active object creates the
// framework part at once, so tests that need the time before creation deactivate the object first.
// The world is stepped before mesh vertices are read.
class PlacementTest : public SpritePackageFixture {};

TEST_F(PlacementTest, ALayerAboveMakesTheObjectLayeredAndNoLayerStandAlone) {
    struct Case {
        const char* what;
        engine::Object* object;
        Placement expected;
    };
    engine::Object& child = inLayer("child");
    // All objects exist before a component is added to one of them, and child is made first
    // because the grandchild hangs under it. The third case shows that the search for a layer
    // includes the object itself, not just its parents.
    const std::vector<Case> cases = {
        {"directly under the layer", &inLayer("direct"), Placement::Layered},
        {"deeper below the layer", &inLayer("grandchild", &child), Placement::Layered},
        {"on the layer's own object", &layer->object(), Placement::Layered},
        {"outside every layer", &outside("world"), Placement::StandAlone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked before the components are added, so the answer comes from the hierarchy alone;
        // both components must then agree with it.
        EXPECT_EQ(placementFor(*c.object), c.expected);
        auto& sprite = c.object->addComponent<Sprite>();
        sprite.atlas(&atlas);
        sprite.frame("plain");
        auto& text = c.object->addComponent<TextSprite>();
        EXPECT_EQ(sprite.placement(), c.expected);
        EXPECT_EQ(text.placement(), c.expected);
        if (c.expected == Placement::Layered) {
            auto* s = dynamic_cast<qz2D::qzSprite*>(sprite.sprite());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->layer(), layer) << "the sprite joins the layer above";
            EXPECT_NE(dynamic_cast<qz2D::qzSpriteFont*>(text.sprite()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<qz2D::qz3DSprite*>(sprite.sprite()), nullptr);
            EXPECT_NE(dynamic_cast<qz2D::qz3DSpriteFont*>(text.sprite()), nullptr);
        }
    }
}

TEST_F(PlacementTest, TheChoiceIsKeptWhenTheObjectIsReparented) {
    engine::Object& a = inLayer("layered");
    auto& layered = a.addComponent<Sprite>();
    layered.region(&plain);
    engine::Object& b = outside("stand-alone");
    auto& standAlone = b.addComponent<Sprite>();

    // The two objects trade places after creation. The step runs a world frame after the move, so
    // a switch of placement made during an update would be caught too.
    a.transform().setParent(nullptr);
    b.transform().setParent(&layer->object().transform());
    t.step();
    EXPECT_EQ(layered.placement(), Placement::Layered);
    // The cast to a reference throws if the type is wrong, so this line checks the kind of sprite
    // as well as its layer.
    EXPECT_EQ(dynamic_cast<qz2D::qzSprite&>(*layered.sprite()).layer(), layer);
    EXPECT_EQ(standAlone.placement(), Placement::StandAlone);
    EXPECT_NE(dynamic_cast<qz2D::qz3DSprite*>(standAlone.sprite()), nullptr);
    // Before creation the answer follows where the object is now.
    engine::Object& c = outside("inactive");
    // Inactive before the component is added, so nothing is created yet. The reported placement
    // then goes from StandAlone to Layered with the move, and activation settles it.
    c.setActive(false);
    auto& later = c.addComponent<Sprite>();
    EXPECT_FALSE(later.created());
    EXPECT_EQ(later.placement(), Placement::StandAlone);
    c.transform().setParent(&layer->object().transform());
    EXPECT_EQ(later.placement(), Placement::Layered);
    c.setActive(true);
    EXPECT_TRUE(later.created());
    EXPECT_EQ(later.placement(), Placement::Layered);
}

TEST_F(PlacementTest, SettingsMadeBeforeCreationReachTheFrameworkSprite) {
    engine::Object& o = inLayer("late");
    o.setActive(false);
    auto& sprite = o.addComponent<Sprite>();
    sprite.atlas(&atlas);
    sprite.frame("plain");
    sprite.size({40, 16});
    sprite.color(engine::Color{1, 0, 0, 1});
    // There is no framework sprite to receive the four settings yet, so the component has to hold
    // them until activation.
    EXPECT_EQ(sprite.sprite(), nullptr);
    o.setActive(true);
    const qz2D::qzISprite* s = sprite.texturedSprite();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->textureInfo(), &plain);
    EXPECT_TRUE(s->customSize());
    EXPECT_FLOAT_EQ(s->width(), 40);
    EXPECT_FLOAT_EQ(s->height(), 16);
    EXPECT_EQ(s->color(), (engine::Color{1, 0, 0, 1}));
    // After creation each setter hands over at once; without a custom size the frame's size shows.
    sprite.customSize(false);
    // The pointer s was taken before the change and now reads 20 by 10 in place of 40 by 16, so
    // the existing sprite is updated.
    EXPECT_FLOAT_EQ(sprite.width(), 20);
    EXPECT_FLOAT_EQ(s->width(), 20);
    EXPECT_FLOAT_EQ(s->height(), 10);
}

TEST_F(PlacementTest, FramesAreLookedUpInTheAtlasAndAnUnknownOneKeepsTheRegion) {
    auto& sprite = inLayer("s").addComponent<Sprite>();
    sprite.atlas(&atlas);
    sprite.frame("plain");
    sprite.frame("missing");
    // A failed lookup logs the problem and leaves the earlier region in place; it does not clear
    // it to null.
    EXPECT_EQ(sprite.region(), &plain);
    EXPECT_TRUE(t.loggedProblem("no frame missing in atlas atlas/ui"));

    // A frame named before the atlas is looked up once the atlas comes.
    auto& later = inLayer("later").addComponent<Sprite>();
    later.frame("panel");
    EXPECT_EQ(later.region(), nullptr);
    later.atlas(&atlas);
    EXPECT_EQ(later.region(), &panel);
    // The sprite was created without a region, so the late lookup has to reach the framework
    // sprite as well as the component.
    EXPECT_EQ(later.texturedSprite()->textureInfo(), &panel);
}

TEST_F(PlacementTest, HiddenMeansTheObjectIsInactiveAndShowingBringsItBack) {
    engine::Object& o = inLayer("s");
    engine::Object& below = inLayer("below", &o);
    auto& sprite = o.addComponent<Sprite>();
    sprite.region(&plain);
    auto& child = below.addComponent<Sprite>();
    child.region(&plain);
    t.step();
    auto& framework = dynamic_cast<qz2D::qzSprite&>(*sprite.sprite());
    const std::vector<engine::Vec3> shown = meshVertices(framework);
    // One quad of positive width is the baseline. Without this check, a sprite that never drew
    // would pass the comparisons below.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_GT(shown[2].x, shown[0].x);

    sprite.hide();
    t.step();
    EXPECT_TRUE(sprite.hidden());
    EXPECT_FALSE(o.activeSelf());
    EXPECT_FALSE(below.activeInHierarchy()) << "its children go with it";
    EXPECT_TRUE(child.created() && !child.hidden()) << "a child is not hidden itself";
    // Hiding shows in the mesh as a collapsed quad: its vertices all equal the first corner from
    // before, which leaves no area to draw.
    for (const engine::Vec3& v : meshVertices(framework))
        EXPECT_EQ(v, shown[0]) << "a hidden sprite draws nothing";

    sprite.show();
    t.step();
    EXPECT_FALSE(sprite.hidden());
    EXPECT_TRUE(o.activeSelf());
    EXPECT_EQ(framework.layer(), layer);
    // The vertices must match the saved ones exactly, so showing restores both size and position.
    EXPECT_EQ(meshVertices(framework), shown);

    // The same through the setter, for a stand-alone text sprite.
    auto& text = outside("text").addComponent<TextSprite>();
    text.hidden(true);
    EXPECT_TRUE(text.hidden());
    text.hidden(false);
    EXPECT_FALSE(text.hidden());
}

} // namespace
} // namespace sprites::test
