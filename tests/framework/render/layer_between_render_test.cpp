// Stand-alone sprites between layers: each draws over the layers behind it and under those in front of it,
// also when the layers belong to two renderers (two cameras) of one screen.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzMesh.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "support/LayerRenderTest.h"

#include <memory>

namespace qz2D {
namespace {

using engine::Color;

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

class LayerBetween : public gltest::LayerRenderTest {
protected:
    void SetUp() override {
        LayerRenderTest::SetUp();
        if (IsSkipped())
            return;
        white = qzTextureInfo::Create(&gltest::solidTexture(world(), gltest::kWhite32));
    }

    std::unique_ptr<qzTextureInfo> white;
};

TEST_F(LayerBetween, AStandaloneSpriteDrawsBetweenTheLayersOfTwoRenderers) {
    // A second camera at the same place with its own renderer and layer, drawn after the first.
    engine::Object& second = world().createObject("second camera");
    second.transform().setPosition({0, 0, -10});
    auto& camera = second.addComponent<engine::Camera>();
    camera.depth = 1;
    camera.clearFlags = engine::CameraClear::DepthOnly;
    auto& renderer2 = second.addComponent<qz2DRenderer>();
    renderer2.ResetCamera(true);
    qzLayer& far = renderer2.CreateLayer();

    // Both layers sit halfway into their camera's range (z 490); the sprites join after the layers exist,
    // so their meshes are made and placed then.
    sprite(layer->object(), *layer, *white, {-12, 0}, {16, 16}, kRed, 0);
    sprite(far.object(), far, *white, {12, 0}, {16, 16}, kBlue, 0);
    standalone(*white, {-4, 0, 600}, kGreen); // behind the first renderer's layer
    standalone(*white, {4, 0, 300}, kGreen);  // in front of the second renderer's layer
    frame();
    frame();
    for (qzLayer* l : {layer, &far})
        for (qzMesh* m : l->liveMeshes())
            EXPECT_NEAR(m->transform().position().z, 490.15f, 0.05f) << "a layer's mesh sits at its place";
    expect({{{-12, 0}, kRed, "the first layer"},
            {{-4.5f, 0}, kRed, "the first layer over the stand-alone sprite behind it"},
            {{4.5f, 0}, kGreen, "the stand-alone sprite over the second layer behind it"},
            {{12, 0}, kBlue, "the second layer"}});
    expectNoErrors();
}

} // namespace
} // namespace qz2D
