// Layered sprites on screen, through the OpenGL renderer in an offscreen window: greater depths draw over
// lesser ones across a mesh split in three, the first layer draws over the next with its alpha, hidden
// sprites leave their place empty and come back.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "support/GlContext.h"
#include "support/RendererCamera.h"

#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;

class LayerRender : public gltest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped())
            return;
        renderer2D = &test::addRendererCamera(world());
        renderer2D->ResetCamera(true); // one world unit is one pixel, the origin at the screen's centre
        front = &renderer2D->CreateLayer();
        back = &renderer2D->CreateLayer();
        region(white, gltest::solidTexture(world(), {255, 255, 255, 255}));
        region(green, gltest::solidTexture(world(), {0, 255, 0, 255}));
    }

    static void region(qzTextureInfo& r, engine::Texture2D& texture) {
        r.texture = &texture;
        r.width = r.rawWidth = texture.width();
        r.height = r.rawHeight = texture.height();
    }

    // A w × h sprite centred at (x, y) in `layer`.
    qzSprite& sprite(qzLayer& layer, qzTextureInfo& r, float depth, Vec2 at, Vec2 size, Color color) {
        engine::Object& o = world().createObject("sprite", &layer.object().transform());
        o.transform().setPosition({at.x, at.y, 0});
        auto& s = o.addComponent<qzSprite>();
        s.textureInfo(&r);
        s.width(size.x);
        s.height(size.y);
        s.color(color);
        s.depth(depth);
        layer.Add(s, false);
        return s;
    }

    // The pixel under world point (x, y).
    Color32 at(float x, float y) { return pixel(int(x) + gltest::kSize / 2, int(y) + gltest::kSize / 2); }

    qz2DRenderer* renderer2D = nullptr;
    qzLayer* front = nullptr;
    qzLayer* back = nullptr;
    qzTextureInfo white{"white"};
    qzTextureInfo green{"green"};
};

TEST_F(LayerRender, LayeredSpritesDrawInDepthOrderAcrossMeshesAndLayers) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    // Back layer: red and blue share the white texture and one mesh; the green sprite's depth falls between
    // them, so that mesh is split in three and the green quad is drawn between the two.
    sprite(*back, white, 0, {-12, -8}, {16, 16}, red); // x −20…−4
    sprite(*back, white, 2, {4, -8}, {16, 16}, blue);  // x −4…12
    ASSERT_EQ(back->liveMeshes().size(), 1u);
    qzSprite& middle = sprite(*back, green, 1, {-4, -8}, {16, 16}, Color::white()); // x −12…4
    ASSERT_EQ(back->liveMeshes().size(), 3u);
    sprite(*back, green, 5, {0, 12}, {30, 8}, Color::white()); // a strip under the front layer
    qzSprite& hidden = sprite(*back, white, 3, {20, 20}, {6, 6}, red);
    hidden.setEnabled(false);
    // Front layer, drawn over the back one at half alpha.
    front->alpha(0.5f);
    sprite(*front, white, 0, {0, 12}, {16, 8}, yellow);
    ASSERT_EQ(back->liveMeshes().size(), 4u);

    frame();
    EXPECT_TRUE(gltest::near(at(-16, -8), red));
    EXPECT_TRUE(gltest::near(at(-8, -8), Color{0, 1, 0, 1})); // green over red
    EXPECT_TRUE(gltest::near(at(0, -8), blue));               // blue over green
    EXPECT_TRUE(gltest::near(at(8, -8), blue));
    EXPECT_TRUE(gltest::near(at(0, 12), Color{0.5f, 1, 0, 1})); // half yellow over green
    EXPECT_TRUE(gltest::near(at(12, 12), Color{0, 1, 0, 1}));   // the strip beyond the front sprite
    EXPECT_TRUE(gltest::near(at(20, 20), Color::black()));      // hidden: nothing drawn
    EXPECT_TRUE(gltest::near(at(-28, -28), Color::black()));

    // Hiding the middle sprite keeps its slots and shows what lies below it; showing it brings it back.
    middle.setEnabled(false);
    hidden.setEnabled(true);
    frame();
    EXPECT_TRUE(gltest::near(at(-8, -8), red));
    EXPECT_TRUE(gltest::near(at(0, -8), blue));
    EXPECT_TRUE(gltest::near(at(20, 20), red));
    middle.setEnabled(true);
    frame();
    EXPECT_TRUE(gltest::near(at(-8, -8), Color{0, 1, 0, 1}));
    expectNoErrors();
}

TEST_F(LayerRender, AMovedSpriteIsDrawnWhereItWentInTheSameFrame) {
    qzSprite& s = sprite(*back, white, 0, {-16, 0}, {8, 8}, Color::white());
    frame();
    EXPECT_TRUE(gltest::near(at(-16, 0), Color::white()));
    s.transform().setPosition({16, 0, 0});
    frame();
    EXPECT_TRUE(gltest::near(at(-16, 0), Color::black()));
    EXPECT_TRUE(gltest::near(at(16, 0), Color::white()));
    expectNoErrors();
}

} // namespace
} // namespace qz2D
