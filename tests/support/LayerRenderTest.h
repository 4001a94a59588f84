// LayerRenderTest.h — a GL test that draws 2D sprites: the 2D renderer's camera (support/RendererCamera.h)
// set to pixels, so world x and y run −32…32 over the 64 × 64 screen, which clears to black, and one layer.
#pragma once

#include "framework/render/qz2DRenderer.h"
#include "framework/render/qz3DSprite.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "support/GlContext.h"
#include "support/RendererCamera.h"

#include <cmath>
#include <vector>

namespace gltest {

class LayerRenderTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped())
            return;
        renderer2D = &qz2D::test::addRendererCamera(world());
        renderer2D->ResetCamera(true);
        layer = &renderer2D->CreateLayer();
    }

    // A w × h sprite of `color` centred on `at`, under `parent`, joined to `into`.
    qz2D::qzSprite& sprite(engine::Object& parent, qz2D::qzLayer& into, qz2D::qzTextureInfo& region,
                           engine::Vec2 at, engine::Vec2 size, engine::Color color, float depth) {
        engine::Object& o = world().createObject("sprite", &parent.transform());
        o.transform().setPosition({at.x, at.y, 0});
        auto& s = o.addComponent<qz2D::qzSprite>();
        s.textureInfo(&region);
        s.width(size.x);
        s.height(size.y);
        s.color(color);
        s.depth(depth);
        into.Add(s, false);
        return s;
    }
    // An 8 × 8 stand-alone sprite of `color` centred on `at` (world z included), in no layer.
    qz2D::qz3DSprite& standalone(qz2D::qzTextureInfo& region, engine::Vec3 at, engine::Color color) {
        engine::Object& o = world().createObject("standalone");
        o.transform().setPosition(at);
        auto& s = o.addComponent<qz2D::qz3DSprite>();
        s.textureInfo(&region);
        s.width(8);
        s.height(8);
        s.color(color);
        return s;
    }
    // The pixel that shows world point (x, y).
    engine::Color32 at(float x, float y) {
        return pixel(int(std::floor(x + kSize / 2)), int(std::floor(y + kSize / 2)));
    }
    // What the screen must show at world points, each probe named in the failure.
    struct Probe {
        engine::Vec2 world;
        engine::Color expected;
        const char* what;
    };
    void expect(const std::vector<Probe>& probes) {
        for (const Probe& p : probes)
            EXPECT_TRUE(near(at(p.world.x, p.world.y), p.expected)) << p.what;
    }

    qz2D::qz2DRenderer* renderer2D = nullptr;
    qz2D::qzLayer* layer = nullptr; // the renderer's first layer
};

} // namespace gltest
