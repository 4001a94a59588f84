// A warm frame of layered sprites drawn through GL makes no heap allocation: the layer update, the partial
// uploads of its meshes and the draws, with sprites moving, changing colour, hiding and showing (counted
// by a test-only global operator new).
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "support/LayerRenderTest.h"

#include <memory>
#include <vector>

namespace qz2D {
namespace {

using engine::Color;

class LayerFrameAllocation : public gltest::LayerRenderTest {
protected:
    // Every 7th sprite moves, every 11th changes colour, every 13th swaps shown and hidden.
    void changeAndDraw(int frame) {
        for (std::size_t i = std::size_t(frame) % 7; i < sprites.size(); i += 7)
            sprites[i]->transform().setPosition(
                {float(i % 20) * 3 - 30 + float(frame % 2), float(i / 20) - 30, 0});
        for (std::size_t i = std::size_t(frame) % 11; i < sprites.size(); i += 11)
            sprites[i]->color({1, float(frame % 2), 1, 1});
        for (std::size_t i = std::size_t(frame) % 13; i < sprites.size(); i += 13)
            sprites[i]->setEnabled(!sprites[i]->enabled());
        this->frame();
    }

    std::vector<qzSprite*> sprites;
};

TEST_F(LayerFrameAllocation, AWarmFrameAllocatesNothing) {
    // The log capture keeps every line; the program's sinks drop the per-call lines.
    engine::log::setCapture(false);
    auto white = qzTextureInfo::Create(&gltest::solidTexture(world(), gltest::kWhite32));
    auto red = qzTextureInfo::Create(&gltest::solidTexture(world(), {255, 0, 0, 255}));
    for (int i = 0; i < 600; ++i)
        sprites.push_back(&sprite(layer->object(), *layer, *white,
                                  {float(i % 20) * 3 - 30, float(i / 20) - 30}, {2, 1}, Color::white(),
                                  float(i % 5)));
    sprites[300]->textureInfo(red.get()); // another material amid the rest: three meshes
    for (int frame = 0; frame < 10; ++frame)
        changeAndDraw(frame);
    ASSERT_EQ(layer->liveMeshes().size(), 3u);

    const long allocations = engine::testkit::allocationsDuring([&] {
        for (int frame = 10; frame < 20; ++frame)
            changeAndDraw(frame);
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(renderer->lastFrame().uploadedBytes, 0u) << "the counted frames uploaded their changes";
    EXPECT_EQ(renderer->lastFrame().drawCalls, 3u) << "one draw per mesh";
    // The layer still draws what it holds: two sprites placed apart, one in each material.
    sprites[7]->transform().setPosition({0, 20, 0});
    sprites[7]->setEnabled(true);
    sprites[7]->color(Color::white());
    for (qzSprite* s : {sprites[7], sprites[300]}) {
        s->width(4);
        s->height(4);
    }
    sprites[300]->transform().setPosition({-20, 20, 0});
    sprites[300]->setEnabled(true);
    frame();
    expect({{{0.5f, 20}, Color::white(), "sprite 7 where it went"},
            {{-19.5f, 20}, Color{1, 0, 0, 1}, "sprite 300 in its own material"}});
    engine::log::setCapture(true);
}

} // namespace
} // namespace qz2D
