// The render framework's state is per world: layer limits and hiding switches, shared materials, the
// registered renderer and the atlas list of one world never reach another world of the process.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzAtlasUtility.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzMesh.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "support/RendererCamera.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qz2D::test {
namespace {

// A world with a renderer camera and one layer, and sprites of one 10 × 10 region in it.
struct Scene {
    // Has to come before renderer and layer, whose initialisers use it; members are initialised in
    // the order of their declaration.
    engine::World world;
    engine::Texture2D texture{64, 64, "t"};
    qzTextureInfo region{"r"};
    qz2DRenderer& renderer = addRendererCamera(world);
    qzLayer& layer = renderer.CreateLayer();

    Scene() {
        // The region refers to the texture member of this same Scene, so a Scene is built in place
        // and not copied.
        region.texture = &texture;
        region.width = region.rawWidth = 10;
        region.height = region.rawHeight = 10;
    }
    // The region and the depth are set before Add, so the layer receives a sprite that is ready to
    // place.
    qzSprite& sprite(float depth) {
        auto& s = world.createObject("s", &layer.object().transform()).addComponent<qzSprite>();
        s.textureInfo(&region);
        s.depth(depth);
        layer.Add(s, false);
        return s;
    }
};

// Runs what a test gives it at Update.
class Hook : public engine::Component {
public:
    // Must be set before the world's next step, because calling an empty std::function throws.
    std::function<void()> onUpdate;

protected:
    void Update() override { onUpdate(); }
};

TEST(RenderWorldState, LimitsAndSwitchesOfOneWorldLeaveTheOtherAlone) {
    Scene a, b;
    // These accessors return references to values held for the given world, so the assignments
    // reach a alone. They are made before any sprite is added, so the limit applies from the first
    // quad.
    qzLayer::maxDynamicMeshVertex(a.world) = 12; // three quads per mesh
    qzLayeredSprite::enableFastShowHide(a.world) = false;
    qzMesh::enableDoubleBuffer(a.world) = false;
    // Both layers get identical sprites, which leaves the limit as the one cause of different mesh
    // counts. In a, four quads need 16 vertices, more than the 12 allowed, so a second mesh is
    // started.
    for (float depth : {0.0f, 1.0f, 2.0f, 3.0f}) {
        a.sprite(depth);
        b.sprite(depth);
    }
    EXPECT_EQ(a.layer.liveMeshes().size(), 2u) << "four quads split at three";
    EXPECT_EQ(b.layer.liveMeshes().size(), 1u) << "the default limit holds all four";
    EXPECT_EQ(qzLayer::maxDynamicMeshVertex(b.world), 90000);
    EXPECT_TRUE(qzLayeredSprite::enableFastShowHide(b.world));
    EXPECT_TRUE(qzMesh::enableDoubleBuffer(b.world));
}

TEST(RenderWorldState, SharedMaterialsBelongToTheirWorldAndDieWithIt) {
    // Held in an optional so that the whole world can be ended in the middle of the test with
    // reset.
    std::optional<Scene> a;
    a.emplace();
    Scene b;
    qzSprite& inA = a->sprite(0);
    qzSprite& inB = b.sprite(0);
    engine::Material* materialA = qz2DRenderer::GetMaterial(a->world, nullptr, &a->texture);
    ASSERT_NE(materialA, nullptr);
    EXPECT_EQ(inA.material(), materialA);
    // The texture is the same as for materialA and only the world differs, which shows that the
    // world is part of the lookup.
    EXPECT_NE(qz2DRenderer::GetMaterial(b.world, nullptr, &a->texture), materialA);
    EXPECT_EQ(inB.material(), qz2DRenderer::GetMaterial(b.world, nullptr, &b.texture));
    {
        // The overload without a world argument uses the current one, which the scope sets until
        // the end of this block.
        engine::World::Scope scope(a->world);
        EXPECT_EQ(qz2DRenderer::GetMaterial(nullptr, &a->texture), materialA) << "the current world's table";
    }
    // A plain pointer to the first material would dangle after reset. A Ref can still be asked
    // whether its object is alive, and it does not keep the object alive itself.
    const engine::Ref<engine::Material> kept(materialA);
    const engine::Ref<engine::Material> other(inB.material());
    a.reset();
    EXPECT_FALSE(kept.alive()) << "the material went with its world";
    EXPECT_TRUE(other.alive());
    // A step of the surviving world shows that its sprite goes on using its own material after the
    // other world is gone.
    b.world.step(0.1f);
    EXPECT_EQ(inB.material(), other.get());
}

TEST(RenderWorldState, EachWorldSeesItsOwnRegisteredRenderer) {
    Scene a, b;
    std::vector<const qz2DRenderer*> seen;
    // The hook body uses just seen, which outlives both steps, and not the loop variable s. It
    // opens no scope, so the world being stepped must already be current when Update runs.
    for (Scene* s : {&a, &b})
        s->world.createObject("hook").addComponent<Hook>().onUpdate = [&] {
            seen.push_back(qz2DRenderer::instance());
        };
    a.world.step(0.1f);
    b.world.step(0.1f);
    EXPECT_EQ(seen, (std::vector<const qz2DRenderer*>{&a.renderer, &b.renderer}));
    EXPECT_EQ(qz2DRenderer::instance(), nullptr) << "no world is current";
    // Outside a step the registered renderer is still reachable, provided that the world is named.
    EXPECT_EQ(qz2DRenderer::instance(a.world), &a.renderer);
    EXPECT_EQ(qz2DRenderer::instance(b.world), &b.renderer);
}

TEST(RenderWorldState, AtlasListsArePerWorld) {
    engine::World a, b;
    qzAtlas& atlas = a.createAsset<qzAtlas>("atlas");
    {
        // AddAtlas takes no world and files the atlas under the current one, so the scope has to
        // be open around the call.
        engine::World::Scope scope(a);
        qzAtlasUtility::AddAtlas(atlas);
        ASSERT_EQ(qzAtlasUtility::atlasList().size(), 1u);
    }
    // The scope of a has ended by now, so the list read here is the one of b.
    engine::World::Scope scope(b);
    EXPECT_TRUE(qzAtlasUtility::atlasList().empty());
}

} // namespace
} // namespace qz2D::test
