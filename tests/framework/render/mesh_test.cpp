// Batched meshes: only the flagged arrays reach the engine mesh, dynamic meshes alternate two buffers and
// catch up on each other's changes, the mesh object's activity follows its sprites, the outline flush, the
// dynamic switch and the debug dump.
#include "platform/engine/Log.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "support/LayerFixture.h"

#include <functional>

namespace qz2D::test {
namespace {

using engine::MeshArrays;
using engine::Vec3;

// Checks what a layer's batched mesh hands to its engine meshes. The tests put sprites on the
// fixture's layer, and t.step() runs one frame in which pending changes are uploaded. They then
// read the engine mesh through its filter and compare its arrays and dirty bits. Dirty bits pile
// up until cleared, so a test first steps until its buffers are filled, then calls forgetUploads,
// and from there the bits name just the arrays of the next change.
class MeshTest : public LayerFixture {
protected:
    qzMesh& onlyMesh() {
        EXPECT_EQ(layer->liveMeshes().size(), 1u);
        return *layer->liveMeshes()[0];
    }
    // Reads the filter's current mesh, so the result goes out of date once a step switches
    // buffers; call it again after t.step() instead of keeping the reference.
    static engine::Mesh& drawn(qzMesh& m) { return *m.cachedFilter->sharedMesh; }
    static void forgetUploads(qzMesh& m) {
        // One of the two buffers may be absent, hence the null check below.
        for (engine::Mesh* e : {m.mesh0.get(), m.mesh1.get()})
            if (e)
                e->clearDirty();
    }
};

// Both buffers must be filled before the bits are cleared, or the first upload into a fresh buffer
// would flag every array and hide what the later changes add.
TEST_F(MeshTest, ADynamicMeshAlternatesBuffersAndEachCatchesUpOnWhatTheOtherGot) {
    qzSprite& s = sprite("s", 0);
    t.step(); // everything into one buffer,
    s.color({0, 0, 1, 1});
    t.step(); // and into the other with the next change
    qzMesh& m = onlyMesh();
    ASSERT_TRUE(m.isDynamic());
    EXPECT_EQ(m.mesh0->indexCount(), 6u);
    EXPECT_EQ(m.mesh1->indexCount(), 6u);
    forgetUploads(m);

    s.color({1, 0, 0, 1});
    t.step();
    // The test takes whichever buffer the filter shows now and calls the remaining one the other,
    // so it does not depend on which of the two starts.
    engine::Mesh* first = &drawn(m);
    EXPECT_EQ(first->dirty(), MeshArrays::Colors);
    engine::Mesh* other = first == m.mesh0.get() ? m.mesh1.get() : m.mesh0.get();
    // The buffer that is not drawn gets nothing yet; its missed colours wait until its own turn.
    EXPECT_EQ(other->dirty(), MeshArrays::None);

    // The next change goes to the other buffer, with the colours it missed.
    s.transform().setPosition({5, 0, 0});
    t.step();
    EXPECT_EQ(&drawn(m), other);
    // Positions come from the move just made, Colors from the earlier red, which had gone to the
    // first buffer alone.
    EXPECT_EQ(other->dirty(), MeshArrays::Positions | MeshArrays::Colors);
    EXPECT_EQ(other->colors()[0], (engine::Color32{255, 0, 0, 255}));

    // A frame without changes keeps the buffer.
    t.step();
    // Switching without a change would bring back the first buffer, which still lacks the move to
    // x = 5.
    EXPECT_EQ(&drawn(m), other);
}

TEST_F(MeshTest, AStaticMeshUploadsOnlyTheFlaggedArraysIntoOneBuffer) {
    layer->layerType(qzLayerType::Static);
    qzSprite& s = sprite("s", 0);
    sprite("t", 1);
    t.step();
    qzMesh& m = onlyMesh();
    EXPECT_FALSE(m.isDynamic());
    EXPECT_EQ(drawn(m).name(), "qz2D Layered Mesh");
    EXPECT_EQ(drawn(m).indexCount(), 12u);
    forgetUploads(m);

    struct Case {
        const char* what;
        std::function<void()> change;
        MeshArrays uploaded;
    };
    // The cases run in order on the same sprite, so the show depends on the hide before it. Hiding
    // and showing rewrite positions alone; the index list keeps its length.
    const std::vector<Case> cases = {
        {"a move",
         [&] {
             s.transform().setPosition({3, 4, 0});
         },
         MeshArrays::Positions},
        {"a colour",
         [&] {
             s.color({0, 1, 0, 1});
         },
         MeshArrays::Colors},
        {"a hide", [&] { s.setEnabled(false); }, MeshArrays::Positions},
        {"a show", [&] { s.setEnabled(true); }, MeshArrays::Positions},
        {"nothing", [] {}, MeshArrays::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        t.step();
        EXPECT_EQ(&drawn(m), m.mesh0.get());
        EXPECT_EQ(drawn(m).dirty(), c.uploaded);
        // Without clearing here, the bits of one case would still be set when the next is
        // compared.
        forgetUploads(m);
    }
}

// Two quads shrink to one: 8 vertices become 4 and 12 indices become 6. The sprite with the higher
// depth leaves, so the remaining quad needs no move to a new slot.
TEST_F(MeshTest, TheLastSpriteLeavingShortensEveryArrayTheEngineDraws) {
    layer->layerType(qzLayerType::Static);
    sprite("a", 0);
    qzSprite& b = sprite("b", 1);
    t.step();
    layer->Remove(b, false);
    t.step();
    const engine::Mesh& e = drawn(onlyMesh());
    EXPECT_EQ(e.vertexCount(), 4u);
    EXPECT_EQ(e.uv().size(), 4u); // the engine ignores attributes of another length
    EXPECT_EQ(e.colors().size(), 4u);
    EXPECT_EQ(e.indexCount(), 6u);
}

TEST_F(MeshTest, TheMeshObjectStaysActiveWhenManySpritesHideAndGoesWhenFewDo) {
    // The counts lie on either side of the limit of 10: with 3 sprites, hiding them all switches
    // the mesh object off, with 11 it stays on. Each count gets a layer of its own so the sprites
    // do not add up.
    for (int count : {3, 11}) {
        SCOPED_TRACE(count);
        qzLayer& l = renderer->CreateLayer();
        std::vector<qzSprite*> sprites;
        for (int i = 0; i < count; ++i) {
            engine::Object& o = t.world().createObject("s", &l.object().transform());
            auto& s = o.addComponent<qzSprite>();
            s.textureInfo(&regionA);
            l.Add(s, false);
            sprites.push_back(&s);
        }
        t.step();
        qzMesh& m = *l.liveMeshes()[0];
        EXPECT_TRUE(m.object().activeSelf());
        for (qzSprite* s : sprites)
            s->setEnabled(false);
        t.step();
        EXPECT_EQ(m.object().activeSelf(), count > 10);
        sprites[0]->setEnabled(true);
        t.step();
        EXPECT_TRUE(m.object().activeSelf());
    }
}

TEST_F(MeshTest, MeshesAreHiddenObjectsWithoutShadows) {
    sprite("s", 0);
    qzMesh& m = onlyMesh();
    EXPECT_EQ(m.object().hideFlags(), engine::HideFlags::HideAndDontSave);
    EXPECT_EQ(m.mesh0->hideFlags(), engine::HideFlags::DontSave);
    EXPECT_FALSE(m.cachedRenderer->castShadows);
    EXPECT_FALSE(m.cachedRenderer->receiveShadows);
    EXPECT_EQ(m.material(), static_cast<qzSpriteBase&>(*m.spriteList[0]).material());

    // Destroyed with its layer's meshes, it takes its engine meshes along.
    const engine::Ref<engine::Mesh> buffer = m.mesh0;
    layer->DestroyMeshes();
    EXPECT_FALSE(buffer.alive());
}

TEST_F(MeshTest, SwitchingDynamicOffKeepsTheFirstBufferAndWhatItMissed) {
    qzSprite& s = sprite("s", 0);
    t.step(); // into mesh1 (the first upload switches buffers)
    s.color({0, 0, 1, 1});
    t.step(); // mesh0
    s.color({0, 0, 0.5f, 1});
    t.step(); // mesh1 again
    qzMesh& m = onlyMesh();
    // The rest of the test needs mesh1 on screen: then mesh0 is the buffer that lacks the colour
    // with blue 0.5, and keeping mesh0 leaves something to catch up on.
    ASSERT_EQ(&drawn(m), m.mesh1.get());
    t.clearLogs();
    m.SetDynamic(false);
    // The log gives the state before the switch, so this first call reports True and the repeated
    // one below reports False.
    EXPECT_TRUE(t.logged("[SetDynamic|qzMesh] _dynamic: False isDynamic: True"));
    EXPECT_FALSE(m.isDynamic());
    EXPECT_TRUE(m.isEvenMeshBuffer);
    EXPECT_TRUE(has(m.updateFlags, qzUpdateFlags::Color)); // mesh0 missed the last colour
    t.step();
    EXPECT_EQ(&drawn(m), m.mesh0.get());
    EXPECT_EQ(drawn(m).colors()[0], engine::toColor32(s.color()));
    m.SetDynamic(false);
    EXPECT_TRUE(t.logged("[SetDynamic|qzMesh] _dynamic: False isDynamic: False"));
}

TEST_F(MeshTest, TheOutlineFlushDrawsEightShiftedCopiesUnderTheGeometry) {
    qzList<Vec3> vertices;
    qzList<int> indices;
    qzList<engine::Vec2> uvs;
    qzList<engine::Color32> colors;
    for (Vec3 v : {Vec3(0, 0, 1), Vec3(0, 1, 1), Vec3(1, 1, 1)}) {
        vertices.Add(v);
        uvs.Add({v.x, v.y});
        colors.Add({10, 20, 30, 255});
    }
    for (int i : {0, 1, 2})
        indices.Add(i);
    engine::Mesh mesh;
    const engine::Color32 outline{0, 0, 0, 200};
    // With outline size 2, three source vertices become nine copies, eight for the outline and one
    // for the geometry: 9 × 3 = 27 vertices and as many indices.
    qzMesh::FlushBuffersQZ(mesh, qzUpdateFlags::All, vertices, indices, uvs, colors, 2, outline);
    ASSERT_EQ(mesh.vertexCount(), 27u);
    ASSERT_EQ(mesh.indexCount(), 27u);
    EXPECT_EQ(mesh.normals().size(), 27u);
    // The shifts start at the top and go clockwise. Diagonals move by the full size on both axes,
    // (2, 2) and not a vector of length 2, and the last entry is the unshifted geometry.
    const Vec3 directions[] = {{0, 2, 0},   {2, 2, 0},  {2, 0, 0},  {2, -2, 0}, {0, -2, 0},
                               {-2, -2, 0}, {-2, 0, 0}, {-2, 2, 0}, {0, 0, 0}};
    for (int c = 0; c < 9; ++c)
        for (int v = 0; v < 3; ++v) {
            const std::size_t k = std::size_t(c * 3 + v);
            EXPECT_EQ(mesh.vertices()[k], vertices.buffer[v] + directions[c]) << c;
            EXPECT_EQ(mesh.uv()[k], uvs.buffer[v]) << c;
            EXPECT_EQ(mesh.colors()[k], c < 8 ? outline : colors.buffer[v]) << c;
            // Copy c starts at vertex c × 3, so the source indices 0, 1, 2 become 24, 25, 26 in
            // the last copy. Triangles later in the list are drawn over earlier ones.
            EXPECT_EQ(mesh.triangles()[k], std::uint32_t(k)) << c; // the geometry's own copy comes last
        }
}

TEST_F(MeshTest, TheDebugDumpNamesEveryArray) {
    sprite("s", 0);
    t.step();
    t.clearLogs();
    onlyMesh().OutputDebugInfo();
    EXPECT_TRUE(t.logged("qzMesh SpriteCount: 1 Current mesh buffer: " +
                         std::string(onlyMesh().isEvenMeshBuffer ? "0" : "1")));
    std::vector<std::string> lines;
    for (const engine::LogLine& l : t.logs())
        lines.push_back(l.text);
    // An ASSERT, because the checks below index into the lines: one heading and one line for each
    // of the four arrays.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[1].starts_with("Mesh.vertices[4]: (-5.000, -5.000, 0.000)"));
    EXPECT_TRUE(lines[2].starts_with("Mesh.indices[6]: 0 1 2 2 3 0"));
    EXPECT_TRUE(lines[3].starts_with("Mesh.uvs: "));
    EXPECT_TRUE(lines[4].starts_with("Mesh.colors: RGBA(255, 255, 255, 255)"));
}

} // namespace
} // namespace qz2D::test
