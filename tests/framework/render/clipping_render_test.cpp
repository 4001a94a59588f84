// Clipped sprites on screen: layered sprites under a clip rectangle show only inside it, with one material
// per texture, beside an unclipped sprite of the same layer; moving the clip moves the visible window in
// the same frame.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzClipping.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "support/LayerRenderTest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;
using qz2D::qzClipping;
using qz2D::qzSprite;

// World units are pixels: the renderer's camera shows x and y in −32…32 on the 64 × 64 screen.
class ClippingRender : public gltest::LayerRenderTest {
protected:
    void SetUp() override {
        LayerRenderTest::SetUp();
        if (IsSkipped())
            return;
        white = &gltest::solidTexture(world(), gltest::kWhite32);
        alsoWhite = &gltest::solidTexture(world(), gltest::kWhite32);
        regionWhite = qz2D::qzTextureInfo::Create(white);
        regionAlsoWhite = qz2D::qzTextureInfo::Create(alsoWhite);
    }

    engine::Texture2D* white = nullptr;
    engine::Texture2D* alsoWhite = nullptr;
    std::unique_ptr<qz2D::qzTextureInfo> regionWhite;
    std::unique_ptr<qz2D::qzTextureInfo> regionAlsoWhite;
};

TEST_F(ClippingRender, SpritesUnderAClipShowOnlyInsideIt) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1}, black = Color::black();
    engine::Object& board = world().createObject("board", &layer->object().transform());
    // Red −20…20 both ways, blue 4…16 both ways over it, both under the board; green below, unclipped.
    sprite(board, *layer, *regionWhite, {0, 0}, {40, 40}, red, 0);
    sprite(board, *layer, *regionAlsoWhite, {10, 10}, {12, 12}, blue, 1);
    sprite(layer->object(), *layer, *regionWhite, {0, -14}, {30, 4}, green, 0);
    auto& clip = board.addComponent<qzClipping>(); // takes the two sprites below it
    clip.width(20);                                // −10…10 both ways
    clip.height(20);
    frame();

    expect({
        {{0.5f, 0.5f}, red, "red inside the clip"},
        {{-9.5f, -9.5f}, red, "red at the clip's corner"},
        {{-12.5f, 0.5f}, black, "red outside the clip"},
        {{0.5f, 15.5f}, black, "red above the clip"},
        {{7.5f, 7.5f}, blue, "blue inside the clip, over the red"},
        {{14.5f, 14.5f}, black, "blue outside the clip"},
        {{14.5f, 7.5f}, black, "blue right of the clip"},
        {{0.5f, -13.5f}, green, "the unclipped sprite"},
        {{14.5f, -13.5f}, green, "the unclipped sprite's end"},
    });

    // Moved 8 right: the window follows in the frame that moved it.
    clip.transform().translate({8, 0, 0}); // −2…18 across
    frame();
    expect({
        {{-5.5f, 0.5f}, black, "red now left of the clip"},
        {{15.5f, 0.5f}, red, "red now inside the clip"},
        {{14.5f, 7.5f}, blue, "blue now inside the clip"},
        {{14.5f, 14.5f}, black, "blue still above the clip"},
        {{-14.5f, -13.5f}, green, "the unclipped sprite"},
    });
}

} // namespace
