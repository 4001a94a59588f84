// Drawing particle effects: a burst shows where its particles are and nowhere else, in their colour times
// the material's texture (the part its settings name, turned back when stored turned); particles fade with
// their alpha over life; quads face the camera; particles and effects sort back to front, effects among
// transparent meshes.
#include "platform/engine/Object.h"
#include "platform/engine/Particles.h"
#include "support/GlContext.h"

#include <string>
#include <vector>

namespace gltest {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Particles that stay where they are born: `count` at `position`, `size` across, living `lifetime` s.
engine::ParticleEffect& burst(engine::World& world, Vec3 position, Color color, float size = 0.5f,
                              int count = 4, float lifetime = 10) {
    engine::ParticleSettings s;
    s.burstCount = count;
    s.emissionRate = 0;
    s.looping = false;
    s.duration = 0; // the burst only
    s.startSpeed = 0;
    s.startSize = size;
    s.startLifetime = lifetime;
    s.startColor = color;
    engine::Object& o = world.createObject("fx");
    o.transform().setPosition(position);
    return o.addComponent<engine::ParticleEffect>(s);
}

using GlParticles = GlTest;

TEST_F(GlParticles, ABurstShowsWhereItsParticlesAreAndNothingElsewhere) {
    const Color background{0.1f, 0.1f, 0.3f, 1};
    orthoCamera(world(), background);
    // Plain squares in the particle colour, and squares of a texture times the particle colour.
    burst(world(), {0.5f, 0.5f, 0}, {1, 0, 0, 1});
    auto& textured = burst(world(), {-0.5f, -0.5f, 0}, {1, 1, 0, 1});
    auto& green = solidTexture(world(), {0, 255, 255, 255});
    textured.material = &material(world(), "qz2D/Alpha Blended", Color::white(), &green);
    for (int i = 0; i < 3; ++i)
        frame();

    struct Probe {
        Vec2 at; // world
        Color expected;
    };
    const std::vector<Probe> probes = {
        {{0.5f, 0.5f}, {1, 0, 0, 1}},   {{0.7f, 0.3f}, {1, 0, 0, 1}}, {{0.3f, 0.7f}, {1, 0, 0, 1}},
        {{0.8f, 0.5f}, background},     {{0.5f, 0.2f}, background},   {{-0.5f, -0.5f}, {0, 1, 0, 1}},
        {{-0.3f, -0.7f}, {0, 1, 0, 1}}, {{-0.5f, 0.5f}, background},  {{0.5f, -0.5f}, background},
        {{0, 0}, background},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(pixelAt(p.at), p.expected)) << "at " << p.at.x << ", " << p.at.y;
}

TEST_F(GlParticles, AParticleShowsItsTextureRectUprightWhenStoredTurned) {
    const Color background{0.1f, 0.1f, 0.3f, 1};
    orthoCamera(world(), background);
    // Texels from the bottom row up: red, green / blue, white.
    auto& page = world().createAsset<engine::Texture2D>(2, 2, "page");
    page.setPixel(0, 0, {255, 0, 0, 255});
    page.setPixel(1, 0, {0, 255, 0, 255});
    page.setPixel(0, 1, {0, 0, 255, 255});
    page.setPixel(1, 1, {255, 255, 255, 255});
    page.filterMode = engine::FilterMode::Point;
    page.apply();
    engine::Material& m = material(world(), "qz2D/Alpha Blended", Color::white(), &page);
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};

    struct Case {
        const char* what;
        engine::Rect rect;
        bool turned;
        Color lowerLeft, upperLeft, lowerRight; // quarters of the particle as shown
    } cases[] = {
        {"whole page", {0, 0, 1, 1}, false, red, blue, green},
        {"whole page turned", {0, 0, 1, 1}, true, green, red, white},
        {"right column", {0.5f, 0, 0.5f, 1}, false, green, white, green},
        {"bottom row turned", {0, 0, 1, 0.5f}, true, green, red, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& fx = burst(world(), {0, 0, 0}, Color::white(), 1, 1);
        fx.material = &m;
        fx.settings().textureRect = c.rect;
        fx.settings().textureTurned = c.turned;
        frame();
        EXPECT_TRUE(near(pixelAt({-0.25f, -0.25f}), c.lowerLeft));
        EXPECT_TRUE(near(pixelAt({-0.25f, 0.25f}), c.upperLeft));
        EXPECT_TRUE(near(pixelAt({0.25f, -0.25f}), c.lowerRight));
        world().destroyImmediate(fx.object());
    }
}

TEST_F(GlParticles, ParticlesFadeWithTheirAlphaOverLife) {
    const Color background{0.2f, 0.4f, 0.6f, 1};
    const Color red{1, 0, 0, 1};
    orthoCamera(world(), background);
    auto& fx = burst(world(), {0, 0, 0}, red, 0.5f, 1, 1);
    fx.settings().deathTint = {1, 1, 1, 0};
    // Each frame ages the particle by 1/60 s before it is drawn; it dies at 1 s.
    int frames = 0;
    for (int until : {1, 15, 30, 45, 59}) {
        SCOPED_TRACE(testing::Message() << "frame " << until);
        for (; frames < until; ++frames)
            frame();
        float alpha = 1 - float(until) * kit().frameSeconds();
        EXPECT_TRUE(near(pixelAt({0, 0}), over({red.r, red.g, red.b, alpha}, background), 2));
        EXPECT_TRUE(near(pixelAt({0.5f, 0}), background));
    }
    frame();
    frame(); // sixty steps of 1/60 s may sum to a hair under a second
    EXPECT_TRUE(near(pixelAt({0, 0}), background)) << "gone at the end of its life";
    EXPECT_FALSE(fx.isAlive());
}

TEST_F(GlParticles, QuadsFaceTheCamera) {
    // Seen from the side, along +x: a quad flat in the xy plane would be an edge; a facing one is a square.
    const Color background = Color::black();
    engine::Camera& camera = orthoCamera(world(), background);
    camera.transform().setPosition({-10, 0, 0});
    camera.transform().setEulerAngles({0, 90, 0});
    burst(world(), {0, 0, 0}, Color::white(), 0.6f);
    frame();
    // Screen axes of this camera: its right is world −z, its up world +y.
    for (Vec2 inside : {Vec2{0, 0}, Vec2{0.25f, 0.25f}, Vec2{-0.25f, -0.25f}, Vec2{0.25f, -0.25f}})
        EXPECT_TRUE(near(pixelAt(inside), Color::white())) << "inside at " << inside.x << ", " << inside.y;
    for (Vec2 outside : {Vec2{0.4f, 0}, Vec2{-0.4f, 0}, Vec2{0, 0.4f}})
        EXPECT_TRUE(near(pixelAt(outside), background)) << "outside at " << outside.x << ", " << outside.y;
}

TEST_F(GlParticles, EffectsSortBackToFrontWithTransparentMeshes) {
    const Color background = Color::black();
    const Color red{1, 0, 0, 1}, halfBlue{0, 0, 1, 0.5f};
    struct Case {
        const char* what;
        float particlesZ, meshZ; // the camera is at z = −10
        bool particlesFirst;     // made before the mesh
        Color expected;
    };
    const std::vector<Case> cases = {
        {"particles behind, made last", 1, 0, false, over(halfBlue, red)},
        {"particles in front, made first", -1, 0, true, red},
        {"particles behind, made first", 1, 0, true, over(halfBlue, red)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        orthoCamera(world(), background);
        auto quad = [&] {
            drawn(world(), quadMesh(world(), {1, 1}), material(world(), "Unlit/Transparent", halfBlue),
                  {0, 0, c.meshZ});
        };
        if (!c.particlesFirst)
            quad();
        burst(world(), {0, 0, c.particlesZ}, red, 1.0f);
        if (c.particlesFirst)
            quad();
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), c.expected));
    }
}

TEST_F(GlParticles, TheParticlesOfAnEffectDrawBackToFront) {
    // Two half-transparent bursts of one effect: red near the camera first, then blue far behind it. Drawn
    // in emission order the blue would cover the red.
    const Color background = Color::black();
    const Color red{1, 0, 0, 0.5f}, blue{0, 0, 1, 0.5f};
    orthoCamera(world(), background);
    auto& fx = burst(world(), {0, 0, -2}, red, 1.0f, 1);
    frame();
    fx.stop();
    fx.settings().startColor = blue;
    fx.transform().setPosition({0, 0, 2});
    fx.play();
    frame();
    ASSERT_EQ(fx.particles().size(), 2u);
    EXPECT_TRUE(near(pixelAt({0, 0}), over(red, over(blue, background)), 2));
}

TEST_F(GlParticles, AnEffectOnAnInactiveObjectOrWithoutALiveShaderDrawsNothing) {
    const Color background{0.3f, 0.3f, 0.3f, 1};
    for (const char* what : {"inactive", "disabled", "material without shader"}) {
        SCOPED_TRACE(what);
        freshWorld();
        orthoCamera(world(), background);
        auto& fx = burst(world(), {0, 0, 0}, Color::white());
        std::string w = what;
        if (w == "inactive")
            fx.object().setActive(false);
        else if (w == "disabled")
            fx.setEnabled(false);
        else
            fx.material = &world().createAsset<engine::Material>(nullptr, "no shader");
        frame();
        EXPECT_TRUE(near(pixelAt({0, 0}), background));
        engine::log::clearCaptured(); // the shaderless material logs its error
    }
}

} // namespace
} // namespace gltest
