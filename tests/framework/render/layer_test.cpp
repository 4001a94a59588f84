// Layers: draw order by depth and joining order, mesh splits and shifts at material and size boundaries,
// hidden sprites keeping their slots, layer alpha, empty-mesh clean-up with refill, subtree re-depth,
// buffer-size and material changes, leaving and the layer's failure lines.
#include "platform/engine/Log.h"
#include "support/LayerFixture.h"

#include <algorithm>
#include <random>

namespace qz2D::test {
namespace {

using engine::Vec3;
using Names = std::vector<std::vector<std::string>>;

class LayerTest : public LayerFixture {};

// ---- order

TEST_F(LayerTest, SpritesDrawByDepthThenByJoiningOrder) {
    sprite("mid-1", 1);
    sprite("back", 2);
    sprite("mid-2", 1);
    sprite("front", 0);
    t.step();
    EXPECT_EQ(meshes(), (Names{{"front", "mid-1", "mid-2", "back"}}));
    EXPECT_TRUE(consistent(*layer));

    // The triangles follow that order: the first quad drawn is the front sprite's.
    const qzMesh& mesh = *layer->liveMeshes()[0];
    const auto& sprites = mesh.sortedSpriteList;
    EXPECT_EQ(mesh.indices.buffer[0], sprites[0]->vertexBufferIndex);
    EXPECT_EQ(sprites[0]->vertexBufferIndex, 12); // it joined last, so its vertex slots are the last
}

TEST_F(LayerTest, RemovingTheLastJoinedSpriteGivesItsIdBack) {
    qzSprite& a = sprite("a", 0);
    qzSprite& b = sprite("b", 0);
    EXPECT_EQ(b.spriteIdInLayer, 1);
    layer->Remove(b, false);
    EXPECT_EQ(b.layer(), nullptr);
    EXPECT_EQ(sprite("c", 0).spriteIdInLayer, 1);

    // A sprite that is not the last joined keeps the counter where it is.
    qzSprite& d = sprite("d", 0);
    layer->Remove(a, false); // id 0
    EXPECT_EQ(sprite("e", 0).spriteIdInLayer, d.spriteIdInLayer + 1);
    t.step();
    EXPECT_EQ(meshes(), (Names{{"c", "d", "e"}}));
    EXPECT_TRUE(consistent(*layer));
}

TEST_F(LayerTest, AnOverLargeTiledSpriteWarnsOnceAndIsCutOnBothAxes) {
    qzSprite& wall = sprite("wall", 0);
    wall.spriteType(qzSpriteType::Tiled);
    wall.height(2000); // 200 rows of 10 × 10 tiles: still small while one tile wide
    t.clearLogs();
    wall.width(2000); // 200 × 200 tiles: both axes are cut to 127
    EXPECT_EQ(t.loggedCount("wall is too big. Consider using a bigger texture."), 1u);
    EXPECT_FLOAT_EQ(wall.width(), 1270);
    EXPECT_FLOAT_EQ(wall.height(), 1270);
    EXPECT_EQ(wall.vertexCount(), 4 * 127 * 127);
    t.step();
    EXPECT_TRUE(consistent(*layer));
}

// ---- splitting and shifting meshes

TEST_F(LayerTest, ASpriteOfAnotherMaterialInsideAMeshSplitsItInThree) {
    for (int i = 0; i < 4; ++i)
        sprite("a" + std::to_string(i), float(i));
    sprite("b", 1.5f, &regionB);
    t.step();
    EXPECT_EQ(meshes(), (Names{{"a0", "a1"}, {"b"}, {"a2", "a3"}}));
    EXPECT_TRUE(consistent(*layer));
    const auto live = layer->liveMeshes();
    EXPECT_EQ(live[0]->material(), live[2]->material());
    EXPECT_NE(live[0]->material(), live[1]->material());

    // Above and below every mesh there is nothing to split: a new mesh opens at that end.
    sprite("b-top", 9, &regionB);
    sprite("b-bottom", -1, &regionB);
    EXPECT_EQ(meshes(), (Names{{"b-bottom"}, {"a0", "a1"}, {"b"}, {"a2", "a3"}, {"b-top"}}));
    // One of the mesh's own material joins it wherever it falls.
    sprite("a-mid", 0.5f);
    EXPECT_EQ(meshes(), (Names{{"b-bottom"}, {"a0", "a-mid", "a1"}, {"b"}, {"a2", "a3"}, {"b-top"}}));
    EXPECT_TRUE(consistent(*layer));
}

TEST_F(LayerTest, AFullMeshOpensANewMeshAboveAndPushesItsTopSpritesUp) {
    qzLayer::maxDynamicMeshVertex(t.world()) = 12; // three quads per mesh
    for (int i = 0; i < 4; ++i)
        sprite("s" + std::to_string(i), float(i));
    EXPECT_EQ(meshes(), (Names{{"s0", "s1", "s2"}, {"s3"}}));

    // Inside the full first mesh: its top sprite moves up into the next mesh of the same material.
    sprite("s0.5", 0.5f);
    EXPECT_EQ(meshes(), (Names{{"s0", "s0.5", "s1"}, {"s2", "s3"}}));
    // Below the full first mesh: a new first mesh leaves room for it and fills up from above, and each
    // mesh above then fills from the next; the one left empty goes at the next frame.
    sprite("s-1", -1);
    EXPECT_EQ(meshes(), (Names{{"s-1", "s0", "s0.5"}, {"s1", "s2", "s3"}, {}}));
    EXPECT_TRUE(consistent(*layer));
    t.step();
    EXPECT_EQ(meshes(), (Names{{"s-1", "s0", "s0.5"}, {"s1", "s2", "s3"}}));
    for (qzMesh* m : layer->liveMeshes())
        EXPECT_LE(m->vertexCount(), 12);
}

// ---- showing and hiding

TEST_F(LayerTest, AHiddenSpriteKeepsItsSlotsWithCollapsedTrianglesAndComesBackInPlace) {
    sprite("a", 0).transform().setPosition({100, 0, 0});
    qzSprite& b = sprite("b", 1);
    b.transform().setPosition({-50, 20, 0});
    t.step();
    const qzMesh& mesh = *layer->liveMeshes()[0];
    const int vb = b.vertexBufferIndex, ib = b.indexBufferIndex;
    const std::vector<int> indices(mesh.indices.buffer.begin(),
                                   mesh.indices.buffer.begin() + mesh.indices.Count);
    const std::vector<Vec3> shown(mesh.vertices.buffer.begin() + vb, mesh.vertices.buffer.begin() + vb + 4);

    b.setEnabled(false);
    b.transform().setPosition({-60, 20, 0}); // moving while hidden stays collapsed
    t.step();
    EXPECT_EQ(b.vertexBufferIndex, vb);
    EXPECT_EQ(b.indexBufferIndex, ib);
    EXPECT_EQ(std::vector<int>(mesh.indices.buffer.begin(), mesh.indices.buffer.begin() + mesh.indices.Count),
              indices);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(mesh.vertices.buffer[vb + i], mesh.vertices.buffer[vb]) << i;
    EXPECT_TRUE(mesh.object().activeSelf()); // the other sprite still shows

    b.setEnabled(true);
    t.step();
    EXPECT_EQ(b.vertexBufferIndex, vb);
    EXPECT_EQ(b.indexBufferIndex, ib);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mesh.vertices.buffer[vb + i], shown[std::size_t(i)] + Vec3(-10, 0, 0)) << i;
}

TEST_F(LayerTest, WithoutFastShowHideAHiddenSpriteLeavesTheIndexListAndReturnsInOrder) {
    qzLayeredSprite::enableFastShowHide(t.world()) = false;
    sprite("a", 0);
    qzSprite& b = sprite("b", 1);
    sprite("c", 2);
    b.setEnabled(false);
    EXPECT_FALSE(b.isInIndexBuffer());
    EXPECT_EQ(meshes(), (Names{{"a", "c"}}));
    EXPECT_TRUE(consistent(*layer));
    b.setEnabled(true);
    EXPECT_EQ(meshes(), (Names{{"a", "b", "c"}}));
    t.step();
    // Shown again, its quad is built, not collapsed.
    const qzMesh& mesh = *layer->liveMeshes()[0];
    EXPECT_NE(mesh.vertices.buffer[b.vertexBufferIndex], mesh.vertices.buffer[b.vertexBufferIndex + 2]);
}

// ---- colours

TEST_F(LayerTest, ALayersAlphaRewritesEverySpritesColoursOnce) {
    sprite("a", 0).color({1, 0, 0, 1});
    sprite("b", 1).color({0, 1, 0, 0.5f});
    t.step();
    t.clearLogs();
    layer->alpha(0.5f);
    t.step();
    EXPECT_EQ(t.loggedCount("UpdateBuffers"), 2u);
    const qzMesh& mesh = *layer->liveMeshes()[0];
    for (const auto& s : mesh.spriteList) {
        const engine::Color c = s->color();
        EXPECT_EQ(mesh.colors32.buffer[s->vertexBufferIndex], engine::toColor32({c.r, c.g, c.b, c.a * 0.5f}))
            << s->object().name();
    }
    t.clearLogs();
    t.step();
    EXPECT_EQ(t.loggedCount("UpdateBuffers"), 0u);
}

// ---- clean-up

TEST_F(LayerTest, AnEmptyMeshIsDestroyedAtTheNextFrameAndTheMeshBelowRefilledFromAbove) {
    qzLayer::maxDynamicMeshVertex(t.world()) = 12;
    std::vector<qzSprite*> s;
    for (int i = 1; i <= 9; ++i)
        s.push_back(&sprite("s" + std::to_string(i), float(i)));
    t.step();
    ASSERT_EQ(meshes(), (Names{{"s1", "s2", "s3"}, {"s4", "s5", "s6"}, {"s7", "s8", "s9"}}));
    const auto before = t.world().findObjectsOfType<qzMesh>(true).size();

    for (int i : {2, 3, 4, 5})
        t.world().destroy(s[std::size_t(i)]->object()); // s3 leaves the first mesh, s4…s6 empty the second
    t.step();                                           // destroyed at the end of this frame
    EXPECT_EQ(meshes(), (Names{{"s1", "s2"}, {}, {"s7", "s8", "s9"}}));
    t.step();
    EXPECT_EQ(meshes(), (Names{{"s1", "s2", "s7"}, {"s8", "s9"}}));
    EXPECT_EQ(t.world().findObjectsOfType<qzMesh>(true).size(), before - 1);
    EXPECT_TRUE(consistent(*layer));

    // A new sprite of that material after all of them refills the last mesh, not a new one.
    sprite("s10", 10);
    EXPECT_EQ(meshes(), (Names{{"s1", "s2", "s7"}, {"s8", "s9", "s10"}}));
}

// ---- depth changes

TEST_F(LayerTest, ChangingADepthResortsOnlyThatSubtree) {
    qzSprite& parent = sprite("parent", 0);
    qzSprite& child = sprite("child", 1, nullptr, &parent.object());
    sprite("grandchild", 1, nullptr, &child.object());
    qzSprite& other = sprite("other", 1.5f);
    t.step();
    ASSERT_EQ(meshes(), (Names{{"parent", "child", "other", "grandchild"}}));

    // child 2, grandchild 3: only the child moves past its neighbour, so only it rewrites its slots.
    child.depth(2);
    t.clearLogs();
    t.step();
    EXPECT_EQ(meshes(), (Names{{"parent", "other", "child", "grandchild"}}));
    EXPECT_EQ(t.loggedCount("UpdateBuffers"), 1u);
    EXPECT_EQ(static_cast<const IFriendOfLayer&>(*layer->liveMeshes()[0]->sortedSpriteList[3]).globalDepth(),
              3);
    EXPECT_TRUE(consistent(*layer));

    // A new depth that keeps the sprite between the same neighbours keeps its slots.
    const int childSlot = child.vertexBufferIndex;
    child.depth(2.1f);
    t.clearLogs();
    t.step();
    EXPECT_EQ(child.vertexBufferIndex, childSlot);
    EXPECT_EQ(t.loggedCount("UpdateBuffers"), 0u);
    EXPECT_EQ(meshes(), (Names{{"parent", "other", "child", "grandchild"}}));
    (void)other;
}

TEST_F(LayerTest, ADepthPastAnotherMaterialsMeshMovesTheSpriteAcross) {
    sprite("a0", 0);
    qzSprite& a1 = sprite("a1", 1);
    sprite("b", 2, &regionB);
    sprite("a3", 3);
    ASSERT_EQ(meshes(), (Names{{"a0", "a1"}, {"b"}, {"a3"}}));
    a1.depth(4);
    t.step();
    EXPECT_EQ(meshes(), (Names{{"a0"}, {"b"}, {"a3", "a1"}}));
    EXPECT_TRUE(consistent(*layer));
}

// ---- resizing and new materials

TEST_F(LayerTest, ASpriteThatChangesSizeOrTextureIsReFiled) {
    qzSprite& a = sprite("a", 0);
    sprite("b", 1);
    a.spriteType(qzSpriteType::Sliced); // 16 vertices, 54 indices
    EXPECT_EQ(a.vertexCount(), 16);
    EXPECT_TRUE(consistent(*layer));
    EXPECT_EQ(meshes(), (Names{{"a", "b"}}));

    a.textureInfo(&regionB); // another texture: another material, its own mesh below
    EXPECT_EQ(meshes(), (Names{{"a"}, {"b"}}));
    EXPECT_NE(layer->liveMeshes()[0]->material(), layer->liveMeshes()[1]->material());
    t.step();
    EXPECT_EQ(meshes(), (Names{{"a"}, {"b"}}));
    EXPECT_TRUE(consistent(*layer));
}

// ---- membership

TEST_F(LayerTest, JoiningRecursivelyTakesTheSubtreeAndReParentsIt) {
    engine::Object& root = t.world().createObject("outside");
    auto& top = root.addComponent<qzSprite>();
    top.textureInfo(&regionA);
    engine::Object& kid = t.world().createObject("kid", &root.transform());
    auto& below = kid.addComponent<qzSprite>();
    below.textureInfo(&regionA);
    kid.setActive(false); // inactive sprites join too
    top.SetLayer(layer);
    EXPECT_EQ(below.layer(), layer);
    EXPECT_TRUE(root.transform().isChildOf(layer->transform()));

    top.SetLayer(nullptr);
    EXPECT_EQ(top.layer(), nullptr);
    EXPECT_EQ(below.layer(), nullptr);
    t.step();
    EXPECT_TRUE(meshes().empty());
}

TEST_F(LayerTest, FailureLinesKeepTheLayerUnchanged) {
    qzLayer& other = renderer->CreateLayer();
    qzSprite& s = sprite("s", 0);
    other.Remove(s, false);
    EXPECT_TRUE(t.loggedProblem("Sprite not in this layer."));
    EXPECT_EQ(s.layer(), layer);

    s.isInIndexBuffer(true);
    EXPECT_TRUE(t.loggedProblem("isInIndexBuffer can not set to true, use SetLayer instead."));
    EXPECT_TRUE(s.isInIndexBuffer());

    engine::Object& clip = t.world().createObject("clip");
    EXPECT_FALSE(s.ClipInLayer(clip.transform()));
    EXPECT_TRUE(t.loggedProblem("Can not add to clip which not in current layer!"));
    EXPECT_TRUE(s.ClipInLayer(s.transform()));

    // A sprite of another layer under this layer's object as the meshes go.
    engine::Object& stray = t.world().createObject("stray", &layer->object().transform());
    auto& strayed = stray.addComponent<qzSprite>();
    strayed.textureInfo(&regionA);
    other.Add(strayed, false);
    layer->DestroyMeshes();
    EXPECT_TRUE(t.loggedProblem("Sprite's hierarchy is invalid!"));
    EXPECT_EQ(strayed.layer(), nullptr);
    ASSERT_EQ(other.liveMeshes().size(), 1u);
    EXPECT_TRUE(other.liveMeshes()[0]->spriteList.empty()); // no slots left behind in the other layer
    EXPECT_EQ(s.layer(), nullptr);
    EXPECT_TRUE(layer->meshList.empty());
}

TEST_F(LayerTest, GenerateMeshesTakesEverySpriteUnderTheLayerOnce) {
    sprite("joined", 0);
    engine::Object& o = t.world().createObject("unjoined", &layer->object().transform());
    auto& s = o.addComponent<qzSprite>();
    s.textureInfo(&regionA);
    t.clearLogs();
    layer->GenerateMeshes();
    EXPECT_EQ(s.layer(), layer);
    EXPECT_TRUE(t.logged("GenerateMeshes="));
    EXPECT_TRUE(t.logged("GenerateMeshes=2"));
    EXPECT_EQ(meshes(), (Names{{"joined", "unjoined"}}));
    EXPECT_TRUE(consistent(*layer));
}

TEST_F(LayerTest, ADisabledLayerDropsItsMeshesAndTakesItsSpritesBackWhenEnabled) {
    sprite("a", 0);
    sprite("b", 1, &regionB);
    ASSERT_EQ(meshes().size(), 2u);
    layer->setEnabled(false);
    EXPECT_TRUE(layer->meshList.empty());
    EXPECT_TRUE(t.world().findObjectsOfType<qzMesh>(true).empty());
    layer->setEnabled(true);
    EXPECT_EQ(meshes(), (Names{{"a"}, {"b"}}));
}

TEST_F(LayerTest, AHiddenLayerSkipsItsUpdateAndDeactivatesItsMeshes) {
    qzSprite& a = sprite("a", 0);
    t.step();
    layer->show(false);
    EXPECT_FALSE(layer->liveMeshes()[0]->object().activeSelf());
    a.color({0, 0, 1, 1});
    t.step();
    EXPECT_EQ(a.updateFlags(), qzUpdateFlags::Color); // still pending
    layer->show(true);
    EXPECT_TRUE(layer->liveMeshes()[0]->object().activeSelf());
    t.step();
    EXPECT_EQ(a.updateFlags(), qzUpdateFlags::None);
}

TEST_F(LayerTest, ASwitchToStaticCompactsTheMeshesInPlace) {
    sprite("a", 0);
    sprite("b", 1);
    t.step();
    const float z = layer->liveMeshes()[0]->transform().position().z;
    layer->layerType(qzLayerType::Static);
    ASSERT_EQ(meshes(), (Names{{"a", "b"}}));
    const qzMesh& mesh = *layer->liveMeshes()[0];
    EXPECT_FALSE(mesh.isDynamic());
    EXPECT_FLOAT_EQ(mesh.transform().position().z, z);
    EXPECT_EQ(layer->maxVertexCount(), qzLayer::kMaxStaticMeshVertex);
}

// ---- everything at once

TEST_F(LayerTest, RandomChurnKeepsEveryMeshPackedAndInDrawOrder) {
    qzLayer::maxDynamicMeshVertex(t.world()) = 40; // ten quads: splits and shifts happen all the time
    engine::Texture2D textureC{64, 64, "c"};
    qzTextureInfo regionC{"c"};
    region(regionC, textureC);
    qzTextureInfo* regions[] = {&regionA, &regionB, &regionC};
    std::mt19937 random(7);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<engine::Ref<qzSprite>> sprites;
    int made = 0, joined = 0, meshCount = 0;
    for (int frame = 0; frame < 300; ++frame) {
        std::erase_if(sprites, [](const engine::Ref<qzSprite>& s) { return !s; });
        for (int op = 0; op < 4; ++op) {
            static constexpr int kMix[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7}; // joins outnumber removals
            const int what = sprites.size() < 10 ? 0 : kMix[pick(10)];
            qzSprite* s = sprites.empty() ? nullptr : sprites[std::size_t(pick(int(sprites.size())))].get();
            if (what != 0 && (!s || s->isDestroying()))
                continue;
            switch (what) {
            case 0: { // join, sometimes under another sprite
                engine::Object* parent = s && !s->isDestroying() && pick(3) == 0 ? &s->object() : nullptr;
                sprites.emplace_back(
                    sprite("s" + std::to_string(made++), float(pick(20)) * 0.5f, regions[pick(3)], parent));
                break;
            }
            case 1:
                t.world().destroy(s->object());
                break;
            case 2:
                s->depth(float(pick(20)) * 0.5f);
                break;
            case 3:
                s->setEnabled(!s->enabled());
                break;
            case 4:
                s->transform().setLocalPosition({float(pick(100)), float(pick(100)), 0});
                break;
            case 5:
                s->textureInfo(regions[pick(3)]);
                break;
            case 6:
                s->spriteType(s->spriteType() == qzSpriteType::Simple ? qzSpriteType::Sliced
                                                                      : qzSpriteType::Simple);
                break;
            default:
                s->color({1, 1, 1, float(pick(4)) / 4});
            }
        }
        t.step();
        ASSERT_TRUE(consistent(*layer)) << "frame " << frame;
        joined = std::max(joined, int(sprites.size()));
        meshCount = std::max(meshCount, int(layer->liveMeshes().size()));
        for (qzMesh* m : layer->liveMeshes()) {
            if (m->updateFlags != qzUpdateFlags::None)
                continue; // sprites destroyed at the end of the frame: uploaded at the next one
            engine::Mesh* drawnMesh = m->cachedFilter->sharedMesh.get();
            ASSERT_NE(drawnMesh, nullptr);
            ASSERT_EQ(int(drawnMesh->indexCount()), m->indices.Count) << "frame " << frame;
            ASSERT_EQ(int(drawnMesh->vertexCount()), m->vertices.Count) << "frame " << frame;
        }
    }
    EXPECT_GT(joined, 30); // the churn really filled several meshes
    EXPECT_GT(meshCount, 4);
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Warning), 0u);
}

} // namespace
} // namespace qz2D::test
