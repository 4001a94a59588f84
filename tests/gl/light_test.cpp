// The lit shader: a plane lit by the first enabled spot light is bright inside the cone, fades at its edge
// and keeps a small ambient term outside it.
#include "platform/engine/Light.h"
#include "platform/engine/Object.h"
#include "support/GlContext.h"

#include <functional>
#include <string>
#include <vector>

namespace gltest {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// A white plane filling the view at z = 0; the light 2 units in front of it, shining at it along +z with a
// 30° cone, so the cone meets the plane in a circle of radius 2·tan 15° ≈ 0.54 around the light's (x, y).
class GlSpotLight : public GlTest {
protected:
    engine::Light& scene() {
        orthoCamera(world(), Color::black());
        drawn(world(), quadMesh(world(), {2, 2}), material(world(), "Lit/Spot"), {0, 0, 0});
        engine::Object& o = world().createObject("Spot");
        o.transform().setPosition({0, 0, -2});
        auto& light = o.addComponent<engine::Light>();
        light.spotAngle = 30;
        light.range = 10;
        return light;
    }
    float brightness(Vec2 p) { return luminance(pixelAt(p)); }
};

const Color kAmbient{gfx::kAmbientLight, gfx::kAmbientLight, gfx::kAmbientLight, 1};

TEST_F(GlSpotLight, LightsInsideTheConeAndLeavesAmbientOutside) {
    struct Case {
        const char* what;
        std::function<void(engine::Light&)> setUp;
        Vec2 lit;               // a point expected in the light; the outside points stay ambient
        std::vector<Vec2> dark; // expected at the ambient level
    };
    const std::vector<Vec2> corners{{-0.8f, -0.8f}, {0.8f, 0.8f}, {0.8f, -0.8f}};
    const std::vector<Case> cases = {
        {"straight at the centre", [](engine::Light&) {}, {0, 0}, corners},
        {"moved right",
         [](engine::Light& l) {
             l.transform().setPosition({0.5f, 0, -2});
         },
         {0.5f, 0},
         {{-0.5f, 0}, {-0.8f, 0.8f}}},
        {"turned to the left",
         [](engine::Light& l) {
             l.transform().setLocalEulerAngles({0, -14, 0});
         },
         {-0.5f, 0},
         {{0.3f, 0}, {0.8f, 0.8f}}},
        {"wider cone reaches the corners", [](engine::Light& l) { l.spotAngle = 90; }, {0.7f, 0.7f}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        c.setUp(scene());
        frame();
        EXPECT_GT(brightness(c.lit), 200.0f);
        for (Vec2 p : c.dark)
            EXPECT_TRUE(near(pixelAt(p), kAmbient, 2)) << "at " << p.x << ", " << p.y;
    }
}

TEST_F(GlSpotLight, WithoutAUsableLightEverythingIsAmbient) {
    struct Case {
        const char* what;
        std::function<void(engine::Light&)> setUp;
    };
    const std::vector<Case> cases = {
        {"light disabled", [](engine::Light& l) { l.setEnabled(false); }},
        {"light object inactive", [](engine::Light& l) { l.object().setActive(false); }},
        {"light destroyed", [](engine::Light& l) { l.world().destroyImmediate(l.object()); }},
        {"aimed away",
         [](engine::Light& l) {
             l.transform().setLocalEulerAngles({0, 180, 0});
         }},
        {"out of range", [](engine::Light& l) { l.range = 1.5f; }},
        {"zero intensity", [](engine::Light& l) { l.intensity = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        c.setUp(scene());
        frame();
        for (Vec2 p : {Vec2{0, 0}, Vec2{0.3f, 0.2f}, Vec2{0.8f, 0.8f}})
            EXPECT_TRUE(near(pixelAt(p), kAmbient, 2)) << "at " << p.x << ", " << p.y;
    }
}

TEST_F(GlSpotLight, TheEdgeFadesOutwardsWithoutSteps) {
    scene();
    frame();
    std::vector<float> along; // from the centre to the right edge, one pixel at a time
    for (int x = kSize / 2; x < kSize; ++x)
        along.push_back(luminance(pixel(x, kSize / 2)));
    for (std::size_t i = 1; i < along.size(); ++i)
        EXPECT_LE(along[i], along[i - 1] + 1.0f) << "brighter further out at step " << i;
    const float ambient = gfx::kAmbientLight * 255;
    int between = 0;
    for (float v : along)
        between += v > ambient + 10 && v < along.front() - 10;
    EXPECT_GE(between, 2) << "a soft edge has values between full light and ambient";
}

TEST_F(GlSpotLight, TheColourAndTheMaterialTintTheLight) {
    struct Case {
        Color light, tint;
    };
    for (Case c : {Case{{1, 0, 0, 1}, Color::white()}, Case{Color::white(), {0, 0, 1, 1}},
                   Case{{1, 1, 0, 1}, {1, 0.5f, 1, 1}}}) {
        freshWorld();
        engine::Light& light = scene();
        light.color = c.light;
        world().findObjectOfType<engine::MeshRenderer>()->sharedMaterial->setColor(c.tint);
        frame();
        // At the centre the light is nearly full: tint × (ambient + light), clamped.
        auto channel = [&](float l, float t) { return std::min(1.0f, t * (gfx::kAmbientLight + l * 0.92f)); };
        Color expected{channel(c.light.r, c.tint.r), channel(c.light.g, c.tint.g),
                       channel(c.light.b, c.tint.b), 1};
        EXPECT_TRUE(near(pixelAt({0, 0}), expected, 6));
    }
}

} // namespace
} // namespace gltest
