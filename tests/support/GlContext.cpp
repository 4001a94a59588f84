/*
 * Puts the rendering tests on a real OpenGL context and gives them the scene pieces and colour
 * checks they share. One context serves the whole process, while each test gets its own world and
 * renderer. SetUp makes them and install ties them together, so that a frame steps the world,
 * draws it through the render hook and then draws the GUI on top. Tests build a scene with the
 * free functions, run a frame and compare pixels read back from the renderer. Logged errors are
 * collected along the way and must be checked before the world that captures them goes.
 */
#include "support/GlContext.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gltest {

using engine::Color;
using engine::Color32;

// Each stage records what it acquired before the next one starts, so an early return leaves the
// destructor exactly the parts to release. context_ is set last, so ok() holds only once the
// context is also current.
GlContext::GlContext(int width, int height) {
    // No display here: the offscreen driver gives a real context through EGL. An explicit choice wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    videoUp_ = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("gl test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = std::string("GL context: ") + SDL_GetError();
        return;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        error_ = std::string("GL make current: ") + SDL_GetError();
        // The handle is not in context_ yet, so the destructor would not delete it.
        SDL_GL_DeleteContext(context);
        return;
    }
    context_ = context;
}

// Releases in reverse order of creation: context, window, then the video subsystem.
GlContext::~GlContext() {
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (videoUp_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

GlContext& GlTest::context() {
    // Made once and kept until the process ends: closing SDL's video unloads Mesa's EGL, which then leaves
    // its per-display allocations unreachable, and a context per suite would only repeat the set-up.
    static GlContext* shared = new GlContext(kSize, kSize);
    return *shared;
}

// A skip returns before kit_ exists, which is how TearDown knows there is nothing to undo.
void GlTest::SetUp() {
    if (!context().ok())
        GTEST_SKIP() << "no OpenGL context: " << context().error();
    kit_ = std::make_unique<engine::testkit::TestWorld>();
    renderer = std::make_unique<gfx::Renderer>();
    ASSERT_TRUE(renderer->init());
    install();
}

// Needed for every new world, since the GUI and the render hook belong to the world. It also puts
// the fixture's own GUI back after useGui().
void GlTest::install() {
    drawnGui_ = &gui;
    world().setScreenSize(kSize, kSize);
    world().setGui(&gui);
    world().setRenderHook([this](engine::World& w) { renderer->render(w, {kSize, kSize}); });
}

void GlTest::TearDown() {
    if (!kit_)
        return;
    renderer.reset(); // while the context is current
    // Runs after the renderer's release, so errors logged there count too, and before the kit goes
    // with its log capture.
    expectNoErrors();
    kit_.reset();
}

void GlTest::freshWorld() {
    expectNoErrors();
    kit_.reset(); // its log capture goes with it, so the check comes first
    kit_ = std::make_unique<engine::testkit::TestWorld>();
    install();
}

void GlTest::expectNoErrors() {
    for (const engine::LogLine& line : engine::log::captured())
        if (line.level == engine::LogLevel::Error)
            ADD_FAILURE() << "error logged: " << line.text;
    // Without this, a line reported by freshWorld() would be reported again in TearDown.
    engine::log::clearCaptured();
}

// Only the pointer is kept, so `other` must outlive the frames drawn with it.
void GlTest::useGui(gfx::GlGui& other) {
    drawnGui_ = &other;
    world().setGui(&other);
}

void GlTest::frame() {
    kit_->step();
    renderer->renderGui(*drawnGui_, {kSize, kSize});
}

Color32 GlTest::pixel(int x, int y) {
    return renderer->readPixels(x, y, 1, 1).at(0);
}

Color32 GlTest::pixelAt(engine::Vec2 world) {
    // With kSize 64, −1 gives 0 and 0 gives 32; 1 gives 64, one past the edge, and is clamped to
    // 63.
    auto toPixel = [](float v) { return std::clamp(int(std::floor((v + 1) * kSize / 2)), 0, kSize - 1); };
    return pixel(toPixel(world.x), toPixel(world.y));
}

GuiScript& guiScript(engine::World& world, std::function<void(engine::Gui&)> onGui) {
    auto& script = world.createObject("GUI").addComponent<GuiScript>();
    script.onGui = std::move(onGui);
    return script;
}

// From z = −10 the clip planes keep world z from −9.9 to 90.
engine::Camera& orthoCamera(engine::World& world, Color background, engine::Rect viewport, float depth) {
    engine::Object& o = world.createObject("Camera");
    o.transform().setPosition({0, 0, -10});
    auto& camera = o.addComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 1;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 100;
    camera.backgroundColor = background;
    camera.rect = viewport;
    camera.depth = depth;
    return camera;
}

engine::Mesh& quadMesh(engine::World& world, engine::Vec2 size, std::array<Color32, 4> corners) {
    auto& mesh = world.createAsset<engine::Mesh>("quad");
    float hx = size.x / 2, hy = size.y / 2;
    const std::vector<engine::Vec3> positions{{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    const std::vector<engine::Vec2> uv{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, both counter-clockwise.
    const std::vector<std::uint32_t> triangles{0, 1, 2, 2, 3, 0};
    mesh.setVertices(positions);
    mesh.setUVs(uv);
    mesh.setColors(corners);
    mesh.setTriangles(triangles);
    return mesh;
}

engine::Material& material(engine::World& world, const char* shader, Color color,
                           engine::Texture2D* texture) {
    auto& m = world.createAsset<engine::Material>(engine::findShader(shader), shader);
    m.setColor(color);
    m.setMainTexture(texture);
    return m;
}

engine::Texture2D& solidTexture(engine::World& world, Color32 color, int size) {
    auto& t = world.createAsset<engine::Texture2D>(size, size, "solid");
    t.fill(color);
    t.filterMode = engine::FilterMode::Point;
    t.apply();
    return t;
}

// The components point at the mesh and material passed in, so several objects can share them.
engine::Object& drawn(engine::World& world, engine::Mesh& mesh, engine::Material& material,
                      engine::Vec3 position, int layer) {
    engine::Object& o = world.createObject("Drawn");
    o.transform().setPosition(position);
    o.setLayer(layer);
    o.addComponent<engine::MeshFilter>().sharedMesh = &mesh;
    o.addComponent<engine::MeshRenderer>().sharedMaterial = &material;
    return o;
}

Color toFloat(Color32 c) {
    return engine::toColor(c);
}

// Half-transparent red over blue gives (0.5, 0, 0.5, 1); the destination's alpha plays no part.
Color over(Color s, Color d) {
    return {s.r * s.a + d.r * (1 - s.a), s.g * s.a + d.g * (1 - s.a), s.b * s.a + d.b * (1 - s.a), 1};
}

::testing::AssertionResult near(Color32 actual, Color expected, int tolerance) {
    Color32 e = engine::toColor32(expected);
    return near(actual, e, tolerance);
}

::testing::AssertionResult near(Color32 actual, Color32 e, int tolerance) {
    // The limit is inclusive: at tolerance 3, 131 matches 128 and 132 does not. Alpha is not
    // compared.
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, e.r) || off(actual.g, e.g) || off(actual.b, e.b))
        return ::testing::AssertionFailure()
               << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
               << ") vs expected (" << int(e.r) << ", " << int(e.g) << ", " << int(e.b) << ") ±" << tolerance;
    return ::testing::AssertionSuccess();
}

// The Rec. 709 weights add up to 1, so white gives 255; they are applied to the stored bytes with
// no gamma decoding.
float luminance(Color32 c) {
    return 0.2126f * float(c.r) + 0.7152f * float(c.g) + 0.0722f * float(c.b);
}

} // namespace gltest
