// The steady state of a layer: once its capacities have settled, a frame in which sprites move, change
// colour, hide and show makes no heap allocation (counted by a test-only global operator new).
#include "platform/engine/Log.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "support/LayerFixture.h"

namespace qz2D::test {
namespace {

class LayerAllocationTest : public LayerFixture {
protected:
    // One frame of changes: every sprite moves, a quarter change colour, and a tenth swap shown/hidden.
    void changeAndStep(int frame) {
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            qzSprite& s = *sprites[i];
            s.transform().setLocalPosition({float(i % 40) * 8 + float(frame), float(i / 40) * 8, 0});
            if ((i + std::size_t(frame)) % 4 == 0)
                s.color({1, float(frame % 2), 1, 1});
            if ((i + std::size_t(frame)) % 10 == 0)
                s.setEnabled(!s.enabled());
        }
        t.step();
    }

    std::vector<qzSprite*> sprites;
};

TEST_F(LayerAllocationTest, ASettledFrameOfMovesColoursAndHidingAllocatesNothing) {
    // The log capture keeps every line; a real frame writes to sinks that drop the hot-path lines.
    engine::log::setCapture(false);
    const long setUp = engine::testkit::allocationCount();
    for (int i = 0; i < 600; ++i)
        sprites.push_back(&sprite("s" + std::to_string(i), float(i % 7)));
    ASSERT_GT(engine::testkit::allocationCount(), setUp); // the hook sees this program's allocations
    sprites.back()->textureInfo(&regionB);                // another material amid the rest: three meshes
    for (int frame = 0; frame < 8; ++frame)
        changeAndStep(frame);
    ASSERT_EQ(layer->liveMeshes().size(), 3u);

    for (int frame = 8; frame < 12; ++frame) {
        const long before = engine::testkit::allocationCount();
        changeAndStep(frame);
        EXPECT_EQ(engine::testkit::allocationCount() - before, 0) << "frame " << frame;
    }
    // The frames did their work: sprite 9, hidden at frame 1 and shown again at frame 11, is drawn where
    // it moved in that last frame.
    const qzMesh& mesh = *layer->MeshOf(*sprites[9]);
    EXPECT_FLOAT_EQ(mesh.vertices.buffer[sprites[9]->vertexBufferIndex].x, 9 * 8 + 11 - 5);
    engine::log::setCapture(true);
}

} // namespace
} // namespace qz2D::test
