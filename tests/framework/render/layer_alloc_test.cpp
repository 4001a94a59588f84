// The steady state of a layer: once its capacities have settled, a frame in which sprites move, change
// colour, hide and show makes no heap allocation (counted by a test-only global operator new).
#include "LayerFixture.h"
#include "engine/Log.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
} // namespace

// Every heap allocation of this test program goes through here, so a test can count them.
// The hook pairs malloc with free on purpose; the compiler cannot see that it is one allocator.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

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
    const long setUp = gAllocations.load();
    for (int i = 0; i < 600; ++i)
        sprites.push_back(&sprite("s" + std::to_string(i), float(i % 7)));
    ASSERT_GT(gAllocations.load(), setUp); // the hook sees this program's allocations
    sprites.back()->textureInfo(&regionB); // another material amid the rest: three meshes
    for (int frame = 0; frame < 8; ++frame)
        changeAndStep(frame);
    ASSERT_EQ(layer->liveMeshes().size(), 3u);

    for (int frame = 8; frame < 12; ++frame) {
        const long before = gAllocations.load();
        changeAndStep(frame);
        EXPECT_EQ(gAllocations.load() - before, 0) << "frame " << frame;
    }
    // The frames did their work: sprite 9, hidden at frame 1 and shown again at frame 11, is drawn where
    // it moved in that last frame.
    const qzMesh& mesh = *layer->MeshOf(*sprites[9]);
    EXPECT_FLOAT_EQ(mesh.vertices.buffer[sprites[9]->vertexBufferIndex].x, 9 * 8 + 11 - 5);
    engine::log::setCapture(true);
}

} // namespace
} // namespace qz2D::test
