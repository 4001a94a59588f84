// Clipping planes on screen: a package sprite added to a plane shows only inside it, in a layer and
// stand-alone; a new size changes the window in the next frame; clearing shows the whole sprite again.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Object.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/Sprite.h"
#include "support/LayerRenderTest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using engine::Color;
using engine::Vec2;

// World units are pixels: the renderer's camera shows x and y in −32…32 on the 64 × 64 screen.
class ClippingPlaneRender : public gltest::LayerRenderTest {
protected:
    void SetUp() override {
        LayerRenderTest::SetUp();
        if (IsSkipped())
            return;
        region = qz2D::qzTextureInfo::Create(&gltest::solidTexture(world(), gltest::kWhite32));
    }

    std::unique_ptr<qz2D::qzTextureInfo> region;
};

TEST_F(ClippingPlaneRender, APlaneClipsTheSpriteAddedToItUntilCleared) {
    const Color red{1, 0, 0, 1}, black = Color::black();
    for (const bool layered : {true, false}) {
        SCOPED_TRACE(layered ? "layered" : "stand-alone");
        // The board holds the plane; the red sprite, −20…20 both ways, starts beside it.
        engine::Object& board = layered ? world().createObject("board", &layer->object().transform())
                                        : world().createObject("board");
        auto& plane = board.addComponent<sprites::ClippingPlane>();
        plane.size({20, 20}); // −10…10 both ways
        engine::Object& o =
            layered ? world().createObject("red", &layer->object().transform()) : world().createObject("red");
        auto& red40 = o.addComponent<sprites::Sprite>();
        red40.region(region.get());
        red40.size({40, 40});
        red40.color(red);
        EXPECT_EQ(red40.placement(), layered ? sprites::Placement::Layered : sprites::Placement::StandAlone);
        frame();
        expect({{{15.5f, 0.5f}, red, "not clipped before it is added"}});

        plane.add(red40);
        EXPECT_EQ(o.transform().parent(), &board.transform()) << "it moves under the plane";
        frame();
        expect({
            {{0.5f, 0.5f}, red, "inside the plane"},
            {{-9.5f, 9.5f}, red, "at the plane's corner"},
            {{15.5f, 0.5f}, black, "right of the plane"},
            {{0.5f, -15.5f}, black, "below the plane"},
        });

        plane.width(36); // −18…18 across
        EXPECT_EQ(plane.size(), (Vec2{36, 20}));
        frame();
        expect({
            {{15.5f, 0.5f}, red, "inside the wider plane"},
            {{0.5f, 15.5f}, black, "still above the plane"},
        });

        plane.clear();
        frame();
        expect({
            {{15.5f, 15.5f}, red, "cleared: the whole sprite shows"},
            {{-19.5f, -19.5f}, red, "cleared: its far corner"},
        });
        world().destroyImmediate(board);
    }
}

} // namespace
