// The package's components as a screen document sets them: every field is stored before the component is
// created and reaches the framework parts it makes, in a layer the document itself puts under its
// renderer; a resource of the wrong kind is refused with the field named.
#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/render/RenderComponents.h"
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzClipping.h"
#include "framework/render/qzISprite.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzSpriteBase.h"
#include "framework/render/qzTextureInfo.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzISpriteFont.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/Fonts.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/SpriteComponents.h"
#include "platform/sprites/TextSprite.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sprites::test {
namespace {

// The document holds the awkward orders and forms on purpose: "Plain" names its frame before its
// atlas, "ByPath" names a frame resource directly, and the sprites find their layer by sitting
// under it, with no field that names it. "Cut" sits under "Window" in the same way to be clipped.
// The animation shares its object with the sprite whose frames it changes.
const char* kScreen = R"({"objects": [
  {"name": "Camera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 240},
                  {"type": "qz2DRenderer"}]},
  {"name": "Layer", "components": [{"type": "qzLayer", "renderer": "Camera", "ordered": true}],
   "children": [
     {"name": "Plain", "components": [{"type": "Sprite", "frame": "plain", "atlas": "atlas/ui", "size": [40, 12],
                                       "color": "#FF800080", "anchor": "TopLeft", "depth": 3}]},
     {"name": "ByPath", "components": [{"type": "Sprite", "region": "atlas/ui/panel"}]},
     {"name": "Panel", "components": [{"type": "BorderedSprite", "atlas": "atlas/ui", "frame": "panel",
                                       "size": [90, 50]}]},
     {"name": "Text", "components": [{"type": "TextSprite", "text": "Night", "font": "font/others",
                                      "scale": [0.5, 0.25], "anchor": "MidLeft", "alignment": "Right",
                                      "letterSpacing": 2, "color": [0, 1, 0], "depth": 4}]},
     {"name": "Walker", "components": [{"type": "Sprite", "atlas": "atlas/ui", "frame": "plain"},
                                       {"type": "SpriteAnimation", "clip": "clips/walk", "speed": 2,
                                        "playing": true}]},
     {"name": "Window", "components": [{"type": "ClippingPlane", "size": [30, 20], "anchor": "BotLeft"}],
      "children": [{"name": "Cut", "components": [{"type": "Sprite", "atlas": "atlas/ui", "frame": "plain"}]}]}
   ]}
]})";

// Builds by hand the resources the documents name: one page, an atlas with two frames of different
// sizes and a clip that shows one after the other. The fonts are the baked ones.
class ComponentsTest : public ::testing::Test {
protected:
    ComponentsTest() {
        // A document names its components by type, so the types of the engine, the framework and
        // the package are registered before a document is loaded.
        engine::registerEngineComponents(registry);
        qz2D::registerRenderComponents(registry);
        registerComponents(registry);

        // The page goes in first, because the atlas and the frames point at it. The world takes
        // ownership and gives back a reference to the base type, hence the cast.
        auto& page = static_cast<engine::Texture2D&>(world.addResource(
            "atlas/ui/texture", std::make_unique<engine::Texture2D>(64, 64, "atlas/ui/texture")));
        auto atlas = std::make_unique<qz2D::qzAtlas>("atlas/ui");
        atlas->texture = &page;
        // "plain" is 20 x 10 and "panel" 30 x 15, so a width alone tells the tests which frame a
        // sprite took.
        for (auto [name, side] : {std::pair{"plain", 20}, std::pair{"panel", 30}}) {
            auto frame = std::make_unique<qz2D::qzTextureInfo>(name);
            frame->texture = &page;
            frame->atlas = atlas.get();
            frame->width = frame->rawWidth = side;
            frame->height = frame->rawHeight = side / 2;
            // The atlas and the fixture keep plain pointers while the world owns the frame. They
            // have to be taken before the move below empties the unique_ptr.
            atlas->textureInfos.emplace_back(frame.get());
            (std::string(name) == "plain" ? plain : panel) = frame.get();
            world.addResource("atlas/ui/" + std::string(name), std::move(frame));
        }
        // Borders of 5 leave a middle of 20 x 5 in the 30 x 15 panel; "plain" is given none.
        panel->borderLeft = panel->borderRight = panel->borderTop = panel->borderBottom = 5;
        // Moved in after the loop, which still needs the atlas to link each frame to it.
        world.addResource("atlas/ui", std::move(atlas));
        auto walk = std::make_unique<qz2D::qzSpriteAnimationClip>("walk");
        // Two different frames, so the texture a sprite shows tells which clip frame is current.
        walk->AddFrameAt(0, plain, 1);
        walk->AddFrameAt(1, panel, 1);
        walk->frameRate(12);
        walk->wrapMode = engine::WrapMode::Loop;
        clip = walk.get();
        world.addResource("clips/walk", std::move(walk));
        EXPECT_EQ(registerBitmapFonts(world, ZEL_BAKED_FONTS_DIR), 3);
    }

    // The screen is loaded only if the library accepts the document; otherwise the result is false
    // and the tests print the error text.
    bool load(const std::string& text) {
        error.clear();
        return library.add(engine::DocumentKind::Screen, "screen", text, "screen.json", error) &&
               world.loadScreenNow("screen");
    }
    // Hands back a reference, so the object must exist in the loaded screen and carry a T.
    template <class T> T& component(const char* name) {
        engine::Object* o = world.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->getComponent<T>();
    }

    engine::testkit::TestWorld t;
    engine::World& world = t.world();
    engine::ComponentRegistry registry;
    // Built from the world and the registry, so both are declared above it.
    engine::DocumentLibrary library{world, registry};
    std::string error;
    qz2D::qzTextureInfo* plain = nullptr;
    qz2D::qzTextureInfo* panel = nullptr;
    qz2D::qzSpriteAnimationClip* clip = nullptr;
};

TEST_F(ComponentsTest, SettingsMadeBeforeCreationReachTheFrameworkParts) {
    ASSERT_TRUE(load(kScreen)) << error;
    // The number of steps matters further down: the walker's frame check counts on two having run
    // since the screen was loaded.
    t.step(2);
    EXPECT_FALSE(t.loggedProblem(""));

    auto& renderer = component<qz2D::qz2DRenderer>("Camera");
    auto& layer = component<qz2D::qzLayer>("Layer");
    // The layer named its renderer by object name; being in the renderer's list shows that the
    // name was resolved to the component.
    ASSERT_EQ(renderer.layerList.size(), 1u);
    EXPECT_EQ(renderer.layerList[0].get(), &layer);
    EXPECT_TRUE(layer.ordered());

    // The frame named before its atlas is found once the atlas is set; the size, colour, anchor and depth
    // wait for the framework sprite and land on it.
    auto& s = component<Sprite>("Plain");
    EXPECT_EQ(s.region(), plain);
    ASSERT_NE(s.texturedSprite(), nullptr);
    EXPECT_EQ(s.texturedSprite()->textureInfo(), plain);
    EXPECT_EQ(s.sprite()->width(), 40);
    EXPECT_EQ(s.sprite()->height(), 12);
    EXPECT_EQ(s.sprite()->anchor(), qz2D::Anchor::TopLeft);
    // In "#FF800080" the green and the alpha are both hexadecimal 80, which is 128 of 255, about
    // 0.5.
    EXPECT_NEAR(s.sprite()->color().g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(s.sprite()->color().a, 128 / 255.0f, 1e-6);
    auto* layered = dynamic_cast<qz2D::qzLayeredSprite*>(s.sprite());
    // Being under a layer decides the kind of framework sprite: here it must be the layered one,
    // with that layer set.
    ASSERT_NE(layered, nullptr);
    EXPECT_EQ(layered->layer(), &layer);
    EXPECT_EQ(layered->depth(), 3);
    EXPECT_NE(layered->ownerMesh, nullptr) << "drawn by the layer";

    // A frame by its resource path, at the frame's own size.
    auto& byPath = component<Sprite>("ByPath");
    EXPECT_EQ(byPath.region(), panel);
    // The document gives no size, so the panel's own width of 30 is used.
    EXPECT_EQ(byPath.sprite()->width(), 30);

    auto& bordered = component<BorderedSprite>("Panel");
    EXPECT_EQ(bordered.texturedSprite()->spriteType(), qz2D::qzSpriteType::Sliced);
    EXPECT_EQ(bordered.sprite()->width(), 90);
    EXPECT_EQ(bordered.sprite()->height(), 50);

    auto& text = component<TextSprite>("Text");
    ASSERT_NE(text.textSprite(), nullptr);
    EXPECT_EQ(text.textSprite()->text(), u"Night");
    // The same font object the path leads to, not merely one with equal settings.
    EXPECT_EQ(text.textSprite()->bitmapFont(), world.load<qz2D::qzBitmapFont>("font/others"));
    EXPECT_EQ(text.textSprite()->letterSpacing(), 2);
    EXPECT_EQ(text.alignment(), qz2D::TextAlignment::Right);
    EXPECT_EQ(text.sprite()->anchor(), qz2D::Anchor::MidLeft);
    EXPECT_EQ(text.sprite()->color().g, 1.0f);
    EXPECT_EQ(text.scale(), engine::Vec2(0.5f, 0.25f));
    // The exact width depends on the font's glyphs, so this asks just that the text has been laid
    // out.
    EXPECT_GT(text.width(), 0);

    // The clip plays at once at the doubled speed, 24 clip frames a second: two frames of 1/60 s are still
    // in its first frame, two more are in its second (at its own speed they would not be).
    auto& walker = component<SpriteAnimation>("Walker");
    EXPECT_TRUE(walker.isPlaying("walk"));
    EXPECT_EQ(walker.speed(), 2);
    // The single clip field of the document ends up in the component's list of clips.
    EXPECT_EQ(walker.clips.size(), 1u);
    EXPECT_EQ(walker.currentFrame(), 0);
    // At 24 clip frames a second two steps reach 0.8, still frame 0, and four reach 1.6, which is
    // frame 1. At 12 a second four steps would reach 0.8 and stay on frame 0.
    t.step(2);
    EXPECT_EQ(walker.currentFrame(), 1);
    // The animation hands its frame to the sprite on the same object.
    EXPECT_EQ(component<Sprite>("Walker").texturedSprite()->textureInfo(), panel);

    // The plane clips the sprite below it with the size and anchor it was given.
    auto& window = component<ClippingPlane>("Window");
    ASSERT_NE(window.clipping(), nullptr);
    EXPECT_EQ(window.clipping()->width(), 30);
    EXPECT_EQ(window.clipping()->height(), 20);
    EXPECT_EQ(window.clipping()->anchor(), qz2D::Anchor::BotLeft);
    // No call adds the sprite to the plane; its place under "Window" in the document is enough.
    EXPECT_EQ(component<Sprite>("Cut").sprite()->clip(), window.clipping());
}

// The paths below lead to resources that exist but are of another kind, such as a frame where an
// atlas is wanted. The screen still loads, so a refused field costs that one setting and a logged
// problem, not the whole document.
TEST_F(ComponentsTest, AResourceOfTheWrongKindIsRefusedByField) {
    struct Case {
        const char* component;
        const char* field;
        const char* path;
    };
    for (const Case& c :
         {Case{"Sprite", "atlas", "atlas/ui/plain"}, Case{"Sprite", "region", "atlas/ui"},
          Case{"TextSprite", "font", "atlas/ui"}, Case{"SpriteAnimation", "clip", "font/others"}}) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field);
        // Keeps an earlier case's message from satisfying this one.
        t.clearLogs();
        // The animation gets a valid sprite beside it, as "Walker" has, so that its clip is the
        // one thing wrong.
        const std::string extra = std::string(c.component) == "SpriteAnimation"
                                      ? R"({"type": "Sprite", "atlas": "atlas/ui", "frame": "plain"}, )"
                                      : "";
        // The pieces join into a screen with one layer and one child. For the first case the
        // child's component reads {"type": "Sprite", "atlas": "atlas/ui/plain"}.
        ASSERT_TRUE(load(std::string(R"({"objects": [{"name": "Layer", "components": [{"type": "qzLayer"}],
            "children": [{"name": "Thing", "components": [)") +
                         extra + R"({"type": ")" + c.component + R"(", ")" + c.field + R"(": ")" + c.path +
                         R"("}]}]}]})"))
            << error;
        // The message has to name the component type and the field together, as in "Sprite.atlas",
        // so that someone editing the document can find the entry.
        EXPECT_TRUE(t.loggedProblem(std::string(c.component) + "." + c.field)) << "the field is named";
    }
}

} // namespace
} // namespace sprites::test
