// A mesh hands its engine meshes only the runs of slots its sprites rewrote; with two engine meshes taking
// turns, each one still catches up with what it missed, so the one drawn always holds the whole list.
#include "support/LayerFixture.h"

#include <vector>

namespace qz2D::test {
namespace {

using engine::Vec3;

class MeshRuns : public LayerFixture {
protected:
    MeshRuns() {
        for (int i = 0; i < 40; ++i)
            sprites.push_back(&sprite("s" + std::to_string(i), float(i % 3)));
        t.step();
        t.step(); // both engine meshes filled
    }

    qzMesh& mesh() { return *layer->liveMeshes().front(); }
    // The engine mesh the filter draws holds the mesh's whole vertex list.
    ::testing::AssertionResult drawnMatchesList() {
        qzMesh& m = mesh();
        const engine::Mesh* drawn = m.GetMeshBuffer();
        const auto v = drawn->vertices();
        if (int(v.size()) != m.vertices.Count)
            return ::testing::AssertionFailure() << "the drawn mesh has " << v.size() << " vertices";
        for (int i = 0; i < m.vertices.Count; ++i)
            if (v[std::size_t(i)] != m.vertices.buffer[i])
                return ::testing::AssertionFailure() << "vertex " << i << " is stale";
        return ::testing::AssertionSuccess();
    }

    std::vector<qzSprite*> sprites;
};

TEST_F(MeshRuns, TheDrawnBufferCatchesUpWithEveryRunItMissed) {
    ASSERT_EQ(layer->liveMeshes().size(), 1u);
    ASSERT_TRUE(mesh().isDynamic());
    // A few sprites far apart move each frame, a different set every other frame, so that each buffer
    // misses the runs the other took.
    const std::vector<std::vector<int>> moves = {{3, 20, 37}, {5}, {3, 21, 22, 23}, {}, {0, 39}, {12}};
    for (std::size_t frame = 0; frame < moves.size(); ++frame) {
        SCOPED_TRACE(frame);
        for (int i : moves[frame])
            sprites[std::size_t(i)]->transform().setPosition({float(frame) * 3, float(i), 0});
        t.step();
        EXPECT_TRUE(drawnMatchesList());
    }
}

TEST_F(MeshRuns, OnlyTheRewrittenSlotsAreHandedOver) {
    // A mark in the slots of a sprite that does not move survives the upload of a moved one far from it.
    qzMesh& m = mesh();
    sprites[30]->transform().setPosition({0, 1, 0});
    t.step();
    t.step();
    engine::Mesh& next = *(m.GetMeshBuffer() == m.mesh0.get() ? m.mesh1.get() : m.mesh0.get());
    const int kept = sprites[20]->vertexBufferIndex;
    const Vec3 mark{1234, 5678, 0};
    ASSERT_TRUE(next.writeVertices(std::size_t(kept), std::vector<Vec3>{mark}));
    sprites[2]->transform().setPosition({9, 9, 0});
    sprites[38]->transform().setPosition({9, 9, 0});
    t.step();
    ASSERT_EQ(m.GetMeshBuffer(), &next);
    EXPECT_EQ(next.vertices()[std::size_t(kept)], mark);
    EXPECT_EQ(next.vertices()[std::size_t(sprites[38]->vertexBufferIndex)],
              m.vertices.buffer[sprites[38]->vertexBufferIndex]);
}

} // namespace
} // namespace qz2D::test
