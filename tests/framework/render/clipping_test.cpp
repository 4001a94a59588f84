// Clipping rectangles: the clipping variant of each shader, one material per (shader, texture) and clip,
// the "_ClipRect" vector and when it is rewritten, which sprites a clip takes and gives back, and clipped
// sprites batching in a layer.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzClipping.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzMesh.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/RendererCamera.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Vec3;
using engine::Vec4;

::testing::AssertionResult near(Vec4 a, Vec4 b) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > 1e-3f)
            return ::testing::AssertionFailure()
                   << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", "
                   << b.y << ", " << b.z << ", " << b.w << ")";
    return ::testing::AssertionSuccess();
}

class ClippingTest : public ::testing::Test {
protected:
    engine::testkit::TestWorld t;
    engine::Texture2D textureA{64, 64, "a"};
    engine::Texture2D textureB{64, 64, "b"};
    qzTextureInfo regionA{"a"};
    qzTextureInfo regionB{"b"};

    void SetUp() override {
        regionA.texture = &textureA;
        regionB.texture = &textureB;
    }
    // A 100 × 50 clip centred on (30, 40).
    qzClipping& clip(const char* name = "clip", engine::Object* parent = nullptr) {
        engine::Object& o = t.world().createObject(name, parent ? &parent->transform() : nullptr);
        o.transform().setPosition({30, 40, 0});
        auto& c = o.addComponent<qzClipping>();
        c.width(100);
        c.height(50);
        return c;
    }
    qz3DSprite& sprite(const char* name, engine::Object* parent, qzTextureInfo& region) {
        engine::Object& o = t.world().createObject(name, parent ? &parent->transform() : nullptr);
        auto& s = o.addComponent<qz3DSprite>();
        s.textureInfo(&region);
        return s;
    }
    static engine::Material* drawnWith(qz3DSprite& s) {
        return s.object().getComponent<engine::MeshRenderer>()->sharedMaterial.get();
    }
};

TEST_F(ClippingTest, AClippedSpriteDrawsWithTheClippingVariantOfItsShader) {
    struct Case {
        const char* shader; // none: the sprite's shader is unset
        const char* clipped;
    };
    const std::vector<Case> cases = {
        {nullptr, "qz2D/Alpha Blended (Clipping)"},
        {"qz2D/Alpha Blended", "qz2D/Alpha Blended (Clipping)"},
        {"qz2D/Alpha Blended (Use Vertex Color)", "qz2D/Alpha Blended (Use Vertex Color) (Clipping)"},
    };
    qzClipping& c = clip();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.clipped);
        qz3DSprite& s = sprite("s", nullptr, regionA);
        if (k.shader)
            s.shader(engine::findShader(k.shader));
        c.Add(s);
        engine::Material* m = drawnWith(s);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m, s.material());
        EXPECT_EQ(m->shader()->name(), k.clipped);
        EXPECT_TRUE(m->shader()->clipping());
        EXPECT_EQ(m->mainTexture(), &textureA);
        EXPECT_EQ(m->hideFlags(), engine::HideFlags::DontSave);
        EXPECT_TRUE(near(m->getVector("_ClipRect"), {30, 40, 100, 50}));
    }
}

TEST_F(ClippingTest, WithoutAClippingVariantTheSpriteDrawsUnclipped) {
    engine::Shader* plain = engine::findShader("Unlit/Texture");
    ASSERT_NE(plain, nullptr);
    qz3DSprite& s = sprite("s", nullptr, regionA);
    s.shader(plain);
    clip().Add(s);
    EXPECT_EQ(t.loggedCount("Failed to find clip shader named Unlit/Texture (Clipping)"), 1u);
    EXPECT_TRUE(t.loggedProblem("Failed to find clip shader named"));
    EXPECT_EQ(drawnWith(s), qz2DRenderer::GetMaterial(plain, &textureA));
}

TEST_F(ClippingTest, EachClipHasOneMaterialPerShaderAndTexture) {
    qzClipping& first = clip("first");
    qzClipping& second = clip("second");
    qz3DSprite& a1 = sprite("a1", nullptr, regionA);
    qz3DSprite& a2 = sprite("a2", nullptr, regionA);
    qz3DSprite& b = sprite("b", nullptr, regionB);
    first.Add(a1);
    first.Add(a2);
    first.Add(b);
    EXPECT_EQ(drawnWith(a1), drawnWith(a2));
    EXPECT_NE(drawnWith(a1), drawnWith(b));
    EXPECT_EQ(first.GetClippedMaterial(nullptr, &textureA), drawnWith(a1));

    engine::Material* fromFirst = drawnWith(a1);
    second.Add(a1);
    second.Add(a2);
    EXPECT_EQ(a1.clip(), &second);
    EXPECT_EQ(drawnWith(a1), drawnWith(a2));
    EXPECT_NE(drawnWith(a1), fromFirst);
    EXPECT_EQ(a1.object().transform().parent(), &second.transform());
}

TEST_F(ClippingTest, TheRectangleIsRewrittenWhenTheClipMovesOrResizesNotWhenItTurns) {
    struct Case {
        const char* what;
        std::function<void(qzClipping&)> change;
        Vec4 rect; // after the frame
    };
    const std::vector<Case> cases = {
        {"moved 10 right",
         [](qzClipping& c) {
             c.transform().translate({10, 0, 0});
         },
         {40, 40, 100, 50}},
        {"parent moved",
         [](qzClipping& c) {
             c.transform().parent()->translate({0, -5, 0});
         },
         {30, 35, 100, 50}},
        {"turned a quarter",
         [](qzClipping& c) {
             c.transform().setLocalEulerAngles({0, 0, 90});
         },
         {30, 40, 100, 50}},
        {"scaled",
         [](qzClipping& c) {
             c.transform().setLocalScale({2, 2, 1});
         },
         {30, 40, 100, 50}},
        {"moved along z only",
         [](qzClipping& c) {
             c.transform().translate({0, 0, 5});
         },
         {30, 40, 100, 50}},
        {"wider", [](qzClipping& c) { c.width(60); }, {30, 40, 60, 50}},
        {"higher", [](qzClipping& c) { c.height(20); }, {30, 40, 100, 20}},
        {"anchored at its bottom left", [](qzClipping& c) { c.anchor(Anchor::BotLeft); }, {80, 65, 100, 50}},
        {"offset",
         [](qzClipping& c) {
             c.offset({-30, 0});
         },
         {0, 40, 100, 50}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        engine::Object& holder = t.world().createObject("holder");
        qzClipping& c = clip(k.what, &holder);
        qz3DSprite& a = sprite("a", &c.object(), regionA);
        qz3DSprite& b = sprite("b", &c.object(), regionB);
        c.Add(a);
        c.Add(b);
        t.step();
        k.change(c);
        EXPECT_TRUE(near(drawnWith(a)->getVector("_ClipRect"), {30, 40, 100, 50})); // not before the frame
        t.step();
        EXPECT_TRUE(near(drawnWith(a)->getVector("_ClipRect"), k.rect));
        EXPECT_TRUE(near(drawnWith(b)->getVector("_ClipRect"), k.rect));
        t.world().destroyImmediate(holder);
    }
}

TEST_F(ClippingTest, AnExplicitUpdateWritesTheTurnedRectangle) {
    qzClipping& c = clip();
    qz3DSprite& s = sprite("s", nullptr, regionA);
    c.Add(s);
    c.transform().setLocalEulerAngles({0, 0, 90});
    c.SetDirty();
    c.CheckDirty();
    EXPECT_TRUE(near(drawnWith(s)->getVector("_ClipRect"), {30, 40, 50, 100}));
}

TEST_F(ClippingTest, AddingTakesTheWholeSubtreeAndRemovingGivesItBack) {
    qzClipping& c = clip();
    qz3DSprite& top = sprite("top", nullptr, regionA);
    qz3DSprite& child = sprite("child", &top.object(), regionA);
    qz3DSprite& hidden = sprite("hidden", &top.object(), regionB);
    hidden.object().setActive(false);
    top.object().transform().setPosition({-7, 3, 0});

    c.Add(top);
    for (qz3DSprite* s : {&top, &child, &hidden}) {
        EXPECT_EQ(s->clip(), &c) << s->object().name();
        EXPECT_TRUE(s->material()->shader()->clipping()) << s->object().name();
    }
    EXPECT_EQ(top.transform().parent(), &c.transform());
    EXPECT_TRUE(near(Vec4(top.transform().position(), 0), {-7, 3, 0, 0}));

    c.Remove(child); // the child's whole object: only the child and what lies below it
    EXPECT_EQ(child.clip(), nullptr);
    EXPECT_EQ(top.clip(), &c);
    EXPECT_FALSE(drawnWith(child)->shader()->clipping());

    top.SetClip(nullptr); // through the sprite: the whole subtree leaves
    for (qz3DSprite* s : {&top, &child, &hidden}) {
        EXPECT_EQ(s->clip(), nullptr) << s->object().name();
        EXPECT_FALSE(s->material()->shader()->clipping()) << s->object().name();
    }
    top.SetClip(&c);
    EXPECT_EQ(hidden.clip(), &c);
}

TEST_F(ClippingTest, AClipTakesTheSpritesBelowItAtCreationAndGivesThemBackWhenDestroyed) {
    engine::Object& o = t.world().createObject("clip");
    qz3DSprite& a = sprite("a", &o, regionA);
    qz3DSprite& inactive = sprite("inactive", &a.object(), regionB);
    inactive.object().setActive(false);
    auto& c = o.addComponent<qzClipping>();
    EXPECT_EQ(a.clip(), &c);
    EXPECT_EQ(inactive.clip(), &c);
    EXPECT_TRUE(drawnWith(a)->hasProperty("_ClipRect"));

    t.world().destroyImmediate(c);
    EXPECT_EQ(a.clip(), nullptr);
    EXPECT_EQ(inactive.clip(), nullptr);
    ASSERT_NE(drawnWith(a), nullptr);
    EXPECT_EQ(drawnWith(a), qz2DRenderer::GetMaterial(nullptr, &textureA));
    t.step();
}

TEST_F(ClippingTest, DestroyingOneSpriteLeavesTheOthersClipped) {
    qzClipping& c = clip();
    qz3DSprite& parent = sprite("parent", nullptr, regionA);
    qz3DSprite& child = sprite("child", &parent.object(), regionA);
    c.Add(parent);
    t.world().destroyImmediate(parent); // the component only; its object and the child stay
    EXPECT_EQ(child.clip(), &c);
    EXPECT_TRUE(drawnWith(child)->shader()->clipping());
}

// ---- in a layer

class LayeredClippingTest : public ClippingTest {
protected:
    void SetUp() override {
        ClippingTest::SetUp();
        renderer = &test::addRendererCamera(t.world());
        layer = &renderer->CreateLayer();
    }
    qzSprite& layered(const char* name, engine::Object& parent, qzTextureInfo& region) {
        engine::Object& o = t.world().createObject(name, &parent.transform());
        auto& s = o.addComponent<qzSprite>();
        s.textureInfo(&region);
        layer->Add(s, false);
        return s;
    }
    static engine::Material* meshMaterialOf(qzLayer& layer, qzLayeredSprite& s) {
        qzMesh* m = layer.MeshOf(s);
        return m ? m->material() : nullptr;
    }

    qz2DRenderer* renderer = nullptr;
    qzLayer* layer = nullptr;
};

TEST_F(LayeredClippingTest, ClippedSpritesOfOneTextureShareAMeshWithTheClipsMaterial) {
    engine::Object& board = t.world().createObject("board", &layer->object().transform());
    qzSprite& a = layered("a", board, regionA);
    qzSprite& b = layered("b", board, regionA);
    engine::Object& elsewhere = t.world().createObject("elsewhere", &layer->object().transform());
    qzSprite& outside = layered("outside", elsewhere, regionA);
    auto& c = board.addComponent<qzClipping>();
    t.step();

    engine::Material* clipped = c.GetClippedMaterial(nullptr, &textureA);
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(layer->MeshOf(a), layer->MeshOf(b));
    EXPECT_EQ(meshMaterialOf(*layer, a), clipped);
    EXPECT_NE(layer->MeshOf(outside), layer->MeshOf(a));
    EXPECT_EQ(meshMaterialOf(*layer, outside), qz2DRenderer::GetMaterial(nullptr, &textureA));

    c.Remove(board);
    t.step();
    EXPECT_EQ(meshMaterialOf(*layer, a), qz2DRenderer::GetMaterial(nullptr, &textureA));
}

TEST_F(LayeredClippingTest, AClipsDeathUnclipsTheSpritesMovedOutOfItsSubtree) {
    engine::Object& board = t.world().createObject("board", &layer->object().transform());
    qzSprite& moved = layered("moved", board, regionA);
    qzSprite& stays = layered("stays", board, regionA);
    auto& c = board.addComponent<qzClipping>();
    t.step();
    moved.transform().setParent(&layer->object().transform());
    EXPECT_EQ(moved.clip(), &c) << "a move keeps the clip";
    t.step();

    t.world().destroyImmediate(c);
    t.step();
    for (qzSprite* s : {&moved, &stays}) {
        SCOPED_TRACE(s->object().name());
        EXPECT_EQ(s->clip(), nullptr);
        ASSERT_NE(layer->MeshOf(*s), nullptr) << "the layer still holds the sprite";
        EXPECT_EQ(meshMaterialOf(*layer, *s), qz2DRenderer::GetMaterial(nullptr, &textureA));
    }
}

TEST_F(LayeredClippingTest, ALayeredSpriteRefusesAClipOutsideItsLayer) {
    qzSprite& s = layered("s", layer->object(), regionA);
    qzClipping& outside = clip("outside");
    s.SetClip(&outside);
    EXPECT_TRUE(t.loggedProblem("Can not add to clip which not in current layer!"));
    EXPECT_EQ(s.clip(), nullptr);
    EXPECT_EQ(s.transform().parent(), &layer->object().transform());

    qzClipping& inside = clip("inside", &layer->object());
    s.SetClip(&inside);
    EXPECT_EQ(s.clip(), &inside);
}

} // namespace
} // namespace qz2D
