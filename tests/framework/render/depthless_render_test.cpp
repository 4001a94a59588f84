// Frames of 2D alone draw without the depth buffer and keep every order rule (layers, meshes split by a
// material, depths within a mesh, a stand-alone sprite between two layers); cameras with opaque geometry,
// and a 2D camera over them that does not clear depth, still test it.
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "support/LayerRenderTest.h"

#include <memory>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1};
constexpr int kQuadLayer = 8; // the 3D camera's object layer

class Depthless : public gltest::LayerRenderTest {
protected:
    void SetUp() override {
        LayerRenderTest::SetUp();
        if (IsSkipped())
            return;
        white = qzTextureInfo::Create(&gltest::solidTexture(world(), gltest::kWhite32));
        green = qzTextureInfo::Create(&gltest::solidTexture(world(), {0, 255, 0, 255}));
    }

    // A camera drawing only the 3D quad layer, before the 2D renderer's camera; the quad is opaque red,
    // 1 × 1 at z 0, so it covers the screen's middle half (world −16…16 in the 2D camera's pixels).
    engine::Camera& quadCamera() {
        engine::Camera& camera = gltest::orthoCamera(world(), Color::black(), {0, 0, 1, 1}, -1);
        camera.cullingMask = 1u << kQuadLayer;
        gltest::drawn(world(), gltest::quadMesh(world(), {1, 1}),
                      gltest::material(world(), "Unlit/Texture", kRed), {0, 0, 0}, kQuadLayer);
        renderer2D->cachedCamera()->cullingMask = ~(1u << kQuadLayer);
        renderer2D->cachedCamera()->clearFlags = engine::CameraClear::Nothing;
        return camera;
    }

    std::unique_ptr<qzTextureInfo> white, green;
};

TEST_F(Depthless, TwoDimensionalFramesKeepTheirOrderWithoutDepth) {
    qzLayer& front = *layer;
    qzLayer& back = renderer2D->CreateLayer();
    // Back layer: blue over a red it overlaps; a green sprite of another material between their depths
    // splits the mesh in three.
    sprite(back.object(), back, *white, {-20, -16}, {12, 12}, kRed, 0);
    sprite(back.object(), back, *white, {-12, -16}, {12, 12}, kBlue, 2);
    sprite(back.object(), back, *green, {-18, -12}, {8, 4}, Color::white(), 1);
    // A stand-alone sprite between the layers: over the back layer, under the front one.
    sprite(back.object(), back, *white, {12, 12}, {16, 16}, kBlue, 0);
    standalone(*white, {12, 12, 500}, kGreen);
    sprite(front.object(), front, *white, {16, 16}, {8, 8}, kYellow, 0);
    frame();
    frame();

    const std::vector<Probe> probes = {
        {{-23, -16}, kRed, "the red sprite alone"},
        {{-8, -16}, kBlue, "the blue sprite alone"},
        {{-15, -19}, kBlue, "blue over red where they overlap"},
        {{-16, -12}, kBlue, "blue over the green sprite of the middle mesh"},
        {{-20, -12}, kGreen, "green over red"},
        {{9, 9}, kGreen, "the stand-alone sprite over the back layer"},
        {{16, 16}, kYellow, "the front layer over the stand-alone sprite"},
        {{5, 5}, kBlue, "the back layer beside the stand-alone sprite"},
    };
    expect(probes);
    EXPECT_EQ(renderer->lastFrame().depthCameras, 0);
    EXPECT_EQ(renderer->lastFrame().depthClears, 0);
    expectNoErrors();
}

TEST_F(Depthless, OpaqueGeometryStillHidesWhatLiesBehindIt) {
    struct Case {
        const char* what;
        engine::CameraClear clear2D; // the 2D camera's clear, drawn after the quad's camera
        Color underQuad;             // what shows where the sprite lies over the quad
        int depthCameras;
    };
    const std::vector<Case> cases = {
        {"the 2D camera keeps the quad's depth: the sprite behind it stays hidden",
         engine::CameraClear::Nothing, kRed, 2},
        {"the 2D camera clears depth: the sprite draws over the quad", engine::CameraClear::DepthOnly, kBlue,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        renderer2D = &test::addRendererCamera(world());
        renderer2D->ResetCamera(true);
        layer = &renderer2D->CreateLayer();
        white = qzTextureInfo::Create(&gltest::solidTexture(world(), gltest::kWhite32));
        quadCamera();
        renderer2D->cachedCamera()->clearFlags = c.clear2D;
        sprite(layer->object(), *layer, *white, {0, 0}, {8, 8}, kBlue, 0);    // over the quad's middle
        sprite(layer->object(), *layer, *white, {-26, 0}, {8, 8}, kGreen, 0); // beside the quad
        frame();
        expect({{{0, 0}, c.underQuad, "over the quad"},
                {{-26, 0}, kGreen, "beside the quad"},
                {{10, 10}, kRed, "the quad alone"}});
        EXPECT_EQ(renderer->lastFrame().depthCameras, c.depthCameras);
        EXPECT_GE(renderer->lastFrame().depthClears, 1);
    }
    expectNoErrors();
}

} // namespace
} // namespace qz2D
