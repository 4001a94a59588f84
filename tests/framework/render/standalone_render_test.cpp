// A stand-alone sprite on screen: its own mesh drawn with its object's transform, and the outline of eight
// shifted copies around it with the sprite itself on top.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "support/GlContext.h"
#include "support/RendererCamera.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using engine::Color;
using engine::Color32;
using engine::Vec2;

// World units are pixels: the renderer's camera shows x and y in −32…32 on the 64 × 64 screen.
class StandaloneRender : public gltest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped())
            return;
        qz2D::test::addRendererCamera(world()).ResetCamera(true); // clears to black
        region = qz2D::qzTextureInfo::Create(&gltest::solidTexture(world(), gltest::kWhite32));
    }
    Color32 at(float x, float y) {
        return pixel(int(std::floor(x + gltest::kSize / 2)), int(std::floor(y + gltest::kSize / 2)));
    }

    std::unique_ptr<qz2D::qzTextureInfo> region;
};

TEST_F(StandaloneRender, AnOutlinedSpriteDrawsItsOutlineUnderItself) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, black = Color::black();
    engine::Object& o = world().createObject("sprite");
    o.transform().setPosition({4, -4, 0});
    auto& s = o.addComponent<qz2D::qz3DSprite>();
    s.textureInfo(region.get());
    s.width(16); // −4…12 across, −12…4 up
    s.height(16);
    s.color(red);
    s.useOutline(true);
    s.outlineWidth(2);
    s.outlineColor(blue);
    frame();

    struct Probe {
        Vec2 world;
        Color expected;
        const char* what;
    };
    const std::vector<Probe> probes = {
        {{4.5f, -3.5f}, red, "the centre: the sprite over every copy"},
        {{11.5f, 3.5f}, red, "the sprite's top-right texel"},
        {{12.5f, -3.5f}, blue, "right of the sprite"},
        {{4.5f, 5.5f}, blue, "above the sprite"},
        {{-5.5f, -13.5f}, blue, "the bottom-left corner of the ring"},
        {{13.5f, 5.5f}, blue, "the top-right corner of the ring"},
        {{14.5f, -3.5f}, black, "beyond the outline"},
        {{4.5f, -14.5f}, black, "below the outline"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(gltest::near(at(p.world.x, p.world.y), p.expected)) << p.what;

    s.useOutline(false);
    frame();
    EXPECT_TRUE(gltest::near(at(12.5f, -3.5f), black)) << "the outline is gone";
    EXPECT_TRUE(gltest::near(at(4.5f, -3.5f), red));
}

} // namespace
