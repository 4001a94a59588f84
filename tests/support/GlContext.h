// GlContext.h — what the rendering tests stand on: a hidden window with an OpenGL 3.3 core context (SDL's
// offscreen driver unless SDL_VIDEODRIVER names another), a fixture that skips when no context can be made,
// and small scene builders. Screen: kSize × kSize pixels; orthoCamera() shows world x and y in −1…1, so
// world (x, y) lands on pixel ((x + 1) · kSize / 2, (y + 1) · kSize / 2).
//
// Every test fails when an error line was logged (GL errors in debug builds log one) unless it cleared the
// capture after checking the errors it expected.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/gl/GlGui.h"
#include "platform/gl/Renderer.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace gltest {

inline constexpr int kSize = 64; // pixels, both ways
inline constexpr engine::Color32 kWhite32{255, 255, 255, 255};

class GlContext {
public:
    // Makes the window and the context and makes it current; error() says why when ok() is false.
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }

private:
    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    bool videoUp_ = false;
    std::string error_;
};

// One context for the whole test program, a renderer and GUI per test, a world per test or per case of a
// table (freshWorld). frame() runs one world step with the renderer in the render hook, then draws the GUI,
// like the desktop loop.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::testkit::TestWorld& kit() { return *kit_; }
    engine::World& world() { return kit_->world(); }
    // Replaces the world with an empty one (the renderer and GUI stay); checks the log first.
    void freshWorld();
    void frame();
    engine::Color32 pixel(int x, int y);
    // The pixel under a world point, for orthoCamera().
    engine::Color32 pixelAt(engine::Vec2 world);
    // Fails the test for every error line captured so far, then forgets them.
    void expectNoErrors();
    // Makes `other` the world's GUI and the one frame() draws (until the next freshWorld).
    void useGui(gfx::GlGui& other);

    std::unique_ptr<gfx::Renderer> renderer;
    gfx::GlGui gui;

private:
    void install();

    gfx::GlGui* drawnGui_ = &gui;
    static GlContext& context();
    std::unique_ptr<engine::testkit::TestWorld> kit_;
};

// A component that runs `onGui` in the world's GUI pass.
class GuiScript : public engine::Component {
public:
    std::function<void(engine::Gui&)> onGui;

protected:
    void OnGui(engine::Gui& g) override {
        if (onGui)
            onGui(g);
    }
};
GuiScript& guiScript(engine::World& world, std::function<void(engine::Gui&)> onGui);

// An orthographic camera at z = −10 looking along +z, seeing world x and y in −1…1 on a square screen.
engine::Camera& orthoCamera(engine::World& world, engine::Color background,
                            engine::Rect viewport = {0, 0, 1, 1}, float depth = 0);
// A w × h rectangle around the origin in the xy plane, corners counter-clockwise from the bottom left, with
// uv 0…1 and these corner colours.
engine::Mesh& quadMesh(engine::World& world, engine::Vec2 size,
                       std::array<engine::Color32, 4> corners = {kWhite32, kWhite32, kWhite32, kWhite32});
engine::Material& material(engine::World& world, const char* shader,
                           engine::Color color = engine::Color::white(),
                           engine::Texture2D* texture = nullptr);
engine::Texture2D& solidTexture(engine::World& world, engine::Color32 color, int size = 2);
// An object at `position` drawing `mesh` with `material`.
engine::Object& drawn(engine::World& world, engine::Mesh& mesh, engine::Material& material,
                      engine::Vec3 position, int layer = 0);

// Channels as floats 0…1; blends in float, as the GPU does before rounding.
engine::Color toFloat(engine::Color32 c);
engine::Color over(engine::Color source, engine::Color destination); // source-alpha blending, opaque result
::testing::AssertionResult near(engine::Color32 actual, engine::Color expected, int tolerance = 3);
::testing::AssertionResult near(engine::Color32 actual, engine::Color32 expected, int tolerance = 3);
float luminance(engine::Color32 c); // 0…255

} // namespace gltest
