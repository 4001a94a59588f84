// Layered sprites on screen, through the OpenGL renderer in an offscreen window: greater depths draw over
// lesser ones across a mesh split in three, the first layer draws over the next with its alpha, hidden
// sprites leave their place empty and come back.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "support/LayerRenderTest.h"

#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;

class LayerRender : public gltest::LayerRenderTest {
protected:
    void SetUp() override {
        LayerRenderTest::SetUp();
        if (IsSkipped())
            return;
        front = layer;
        back = &renderer2D->CreateLayer();
        region(white, gltest::solidTexture(world(), {255, 255, 255, 255}));
        region(green, gltest::solidTexture(world(), {0, 255, 0, 255}));
    }

    static void region(qzTextureInfo& r, engine::Texture2D& texture) {
        r.texture = &texture;
        r.width = r.rawWidth = texture.width();
        r.height = r.rawHeight = texture.height();
    }

    qzLayer* front = nullptr; // the renderer's first layer

    qzLayer* back = nullptr;
    qzTextureInfo white{"white"};
    qzTextureInfo green{"green"};
};

TEST_F(LayerRender, LayeredSpritesDrawInDepthOrderAcrossMeshesAndLayers) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    // Back layer: red and blue share the white texture and one mesh; the green sprite's depth falls between
    // them, so that mesh is split in three and the green quad is drawn between the two.
    sprite(back->object(), *back, white, {-12, -8}, {16, 16}, red, 0); // x −20…−4
    sprite(back->object(), *back, white, {4, -8}, {16, 16}, blue, 2);  // x −4…12
    ASSERT_EQ(back->liveMeshes().size(), 1u);
    qzSprite& middle = sprite(back->object(), *back, green, {-4, -8}, {16, 16}, Color::white(), 1); // x −12…4
    ASSERT_EQ(back->liveMeshes().size(), 3u);
    sprite(back->object(), *back, green, {0, 12}, {30, 8}, Color::white(),
           5); // a strip under the front layer
    qzSprite& hidden = sprite(back->object(), *back, white, {20, 20}, {6, 6}, red, 3);
    hidden.setEnabled(false);
    // Front layer, drawn over the back one at half alpha.
    front->alpha(0.5f);
    sprite(front->object(), *front, white, {0, 12}, {16, 8}, yellow, 0);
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
    qzSprite& s = sprite(back->object(), *back, white, {-16, 0}, {8, 8}, Color::white(), 0);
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
