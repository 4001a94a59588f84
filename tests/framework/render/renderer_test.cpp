// The 2D renderer: layers and meshes placed between the camera's planes, the layer list, the per-frame
// update after all other per-frame work, the camera set-up and the shared material table.
#include "platform/engine/Shader.h"
#include "support/LayerFixture.h"

#include <cmath>

namespace qz2D::test {
namespace {

using engine::Vec3;

// Tests the 2D renderer as the owner of layers, camera set-up and shared materials. Most tests
// build layers next to the fixture's own one, act on the renderer, and read positions, list order
// or mesh contents back. Some calls take effect at once, while others need t.step() to run a
// frame, and the tests keep that difference visible by stepping just where it is needed.
class RendererTest : public LayerFixture {
protected:
    // A layer with one mesh per region given, each holding one sprite.
    qzLayer& layerWith(std::initializer_list<qzTextureInfo*> regions) {
        qzLayer& l = renderer->CreateLayer();
        float depth = 0;
        for (qzTextureInfo* r : regions) {
            auto& s = t.world().createObject("s", &l.object().transform()).addComponent<qzSprite>();
            s.textureInfo(r);
            // Rising depths keep the sprites in the order given, so in {B, A, B} the two B sprites
            // stay on either side of A and need separate meshes.
            s.depth(depth++);
            l.Add(s, false);
        }
        return l;
    }
    static float z(const qzMesh* m) { return m->transform().position().z; }
};

TEST_F(RendererTest, LayersSpreadBetweenTheCamerasPlanesAndTheLastMeshOfEachIsNearest) {
    // The spacing depends on the number of layers, so a fourth one left in the list would shift
    // every expected value.
    renderer->DestroyLayer(*layer); // three layers of our own
    qzLayer& front = layerWith({&regionA, &regionB});
    qzLayer& middle = layerWith({&regionA});
    qzLayer& back = layerWith({&regionB, &regionA, &regionB});
    const struct {
        qzLayer* layer;
        // The layers are evenly spaced, 249.925 apart: 240.225 + 249.925 = 490.15, and once more
        // gives 740.075.
        float lastMeshZ;
    } cases[] = {{&front, 240.225f}, {&middle, 490.15f}, {&back, 740.075f}};
    for (const auto& c : cases) {
        const auto meshes = c.layer->liveMeshes();
        ASSERT_FALSE(meshes.empty());
        EXPECT_NEAR(z(meshes.back()), c.lastMeshZ, 1e-3f);
        // Within a layer each earlier mesh lies 0.01 farther away. The three meshes of the back
        // layer sit at 740.095, 740.085 and 740.075. Writing i + 1 < size keeps the unsigned count
        // from wrapping.
        for (std::size_t i = 0; i + 1 < meshes.size(); ++i)
            EXPECT_NEAR(z(meshes[i]), z(meshes[i + 1]) + 0.01f, 1e-3f) << i;
    }

    // With customised depths every layer sits at its own.
    middle.customZ(5);
    // The new places are read without a step, so this call itself must move the meshes. The back
    // layer was given no depth of its own and lands at 0.
    renderer->customizeLayerZ(true);
    EXPECT_NEAR(z(middle.liveMeshes()[0]), 5, 1e-4f);
    EXPECT_NEAR(z(back.liveMeshes().back()), 0, 1e-4f);
}

// The list goes from [layer, a] to [b, layer, a], then [b, layer, a, c], and after b is inserted
// again [layer, a, c, b]. An index below 0 means the front, one past the end means the back.
TEST_F(RendererTest, InsertingAClampsTheIndexAndMovesALayerAlreadyListed) {
    qzLayer& a = renderer->CreateLayer();
    qzLayer& b = t.world().createObject("b").addComponent<qzLayer>();
    renderer->InsertLayer(-5, b);
    EXPECT_EQ(renderer->layerList.front().get(), &b);
    qzLayer& c = t.world().createObject("c").addComponent<qzLayer>();
    renderer->InsertLayer(99, c);
    EXPECT_EQ(renderer->layerList.back().get(), &c);
    renderer->InsertLayer(99, b); // moved, not listed twice
    ASSERT_EQ(renderer->layerList.size(), 4u);
    EXPECT_EQ(renderer->layerList[0].get(), layer);
    EXPECT_EQ(renderer->layerList[1].get(), &a);
    EXPECT_EQ(renderer->layerList[3].get(), &b);

    EXPECT_EQ(renderer->GetLayer("c"), &c);
    // Both layer and a answer to this name, and the first in the list wins; once layer is
    // destroyed, the same lookup finds a.
    EXPECT_EQ(renderer->GetLayer("New Layer"), layer);
    EXPECT_EQ(renderer->GetLayer("none"), nullptr);

    renderer->DestroyLayer(0);
    EXPECT_EQ(renderer->layerList.size(), 3u);
    t.world().destroy(c.object()); // destroyed behind the renderer's back
    // After the first layer went, the list is [a, c, b]; the steps let the renderer drop the entry
    // of the destroyed c by itself.
    t.step();
    t.step();
    EXPECT_EQ(renderer->layerList.size(), 2u);
    EXPECT_EQ(renderer->GetLayer("New Layer"), &a);
}

// Moves its object in AfterUpdate, the last ordinary per-frame hook.
class LateMover : public engine::Component {
protected:
    void AfterUpdate() override { transform().setPosition({7, 0, 0}); }
};

TEST_F(RendererTest, TheLayersUpdateAfterAllOtherPerFrameWork) {
    qzSprite& s = sprite("s", 0);
    t.step();
    s.object().addComponent<LateMover>();
    t.step(); // starts the mover
    t.step();
    const qzMesh& m = *layer->liveMeshes()[0];
    // vertexBufferIndex is the sprite's first slot in the mesh, its bottom-left corner.
    EXPECT_FLOAT_EQ(m.vertices.buffer[s.vertexBufferIndex].x, 2); // 7 − 5: the move of this very frame
    EXPECT_EQ(renderer->afterUpdateOrder(), engine::AfterUpdateOrder::Renderer);
}

TEST_F(RendererTest, ResetCameraMakesOneWorldUnitOnePixel) {
    engine::Object& parent = t.world().createObject("rig");
    parent.transform().setLocalScale({2, 4, 1});
    engine::Transform& camera = renderer->object().transform();
    camera.setParent(&parent.transform());
    camera.setLocalScale({3, 3, 3});
    camera.setEulerAngles({10, 20, 30});
    t.world().setScreenSize(320, 480);
    renderer->ResetCamera(true);
    EXPECT_TRUE(renderer->cachedCamera()->orthographic);
    // The orthographic size is half the visible height: 480 pixels / 2 = 240 units.
    EXPECT_FLOAT_EQ(renderer->cachedCamera()->orthographicSize, 240);
    // The world scale is what must be 1, so the camera's local scale has to undo its parent's (2,
    // 4, 1).
    const Vec3 scale = camera.lossyScale();
    EXPECT_NEAR(scale.x, 1, 1e-5f);
    EXPECT_NEAR(scale.y, 1, 1e-5f);
    EXPECT_NEAR(scale.z, 1, 1e-5f);
    // A quaternion and its negative are the same rotation, so w may be 1 or −1 when the camera is
    // unturned.
    EXPECT_NEAR(std::fabs(camera.rotation().w), 1, 1e-5f);
}

TEST_F(RendererTest, OneSharedMaterialPerShaderAndTexture) {
    engine::Shader* alpha = engine::findShader("qz2D/Alpha Blended");
    engine::Shader* vertexColor = engine::findShader("qz2D/Alpha Blended (Use Vertex Color)");
    ASSERT_NE(alpha, nullptr);
    engine::Material* m = qz2DRenderer::GetMaterial(alpha, &textureA);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(qz2DRenderer::GetMaterial(nullptr, &textureA), m); // the default shader
    EXPECT_EQ(m->mainTexture(), &textureA);
    EXPECT_EQ(m->hideFlags(), engine::HideFlags::DontSave);
    EXPECT_NE(qz2DRenderer::GetMaterial(alpha, &textureB), m);
    EXPECT_NE(qz2DRenderer::GetMaterial(vertexColor, &textureA), m);
    // A missing texture is a valid key too and yields a material without a main texture.
    EXPECT_EQ(qz2DRenderer::GetMaterial(vertexColor, nullptr)->mainTexture(), nullptr);

    // Two sprites of one texture batch into one mesh with that material.
    sprite("a", 0);
    sprite("b", 1);
    ASSERT_EQ(layer->liveMeshes().size(), 1u);
    EXPECT_EQ(layer->liveMeshes()[0]->material(), m);
}

TEST_F(RendererTest, ForceRenderSceneRebuildsEveryLayerAndUploadsAtOnce) {
    qzSprite& s = sprite("s", 0);
    const engine::Ref<qzMesh> before(layer->liveMeshes()[0]);
    // No step follows, so the new mesh must already be filled when the call returns: one quad, 6
    // indices.
    renderer->ForceRenderScene();
    EXPECT_FALSE(before.alive());
    ASSERT_EQ(layer->liveMeshes().size(), 1u);
    EXPECT_EQ(s.layer(), layer);
    EXPECT_EQ(layer->liveMeshes()[0]->cachedFilter->sharedMesh->indexCount(), 6u);
}

TEST_F(RendererTest, TheInstanceIsTheEnabledRendererOfTheWorld) {
    EXPECT_EQ(qz2DRenderer::instance(), renderer);
    EXPECT_EQ(qz2DRenderer::instance(t.world()), renderer);
    renderer->setEnabled(false);
    EXPECT_EQ(qz2DRenderer::instance(), nullptr);
    // The overload taking a world still finds a disabled renderer, while the one without arguments
    // returns null.
    EXPECT_EQ(qz2DRenderer::instance(t.world()), renderer); // none registered: the one in the scene
    renderer->setEnabled(true);
    EXPECT_EQ(qz2DRenderer::instance(), renderer);
}

} // namespace
} // namespace qz2D::test
