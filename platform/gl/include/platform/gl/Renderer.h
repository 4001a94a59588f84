// Renderer.h — draws an engine::World and a GlGui with OpenGL 3.3 core (GLSL 330; the shaders are also
// valid GLSL ES 3.00). It needs a current context with a depth buffer, made by the caller (the desktop uses
// SDL: SDL_GL_DEPTH_SIZE 24), and that same context must be current for every call after the constructor,
// the destructor included.
//
// A frame (see GlGui.h for the whole loop):
//   render(world, size)   from the world's render hook: every enabled camera in ascending depth, then the
//                         retained UI's canvases (UiCanvas.h) in ascending sort order over them
//   renderGui(gui, size)  after World::step: the GUI pass's draw list over the world
// render() draws only the world; the GUI pass runs after the hook, so its list is complete only after the
// step. Drawing from the hook (not after step) keeps objects destroyed at the end of the frame, and a
// screen loaded then, out of the frame they do not belong to.
//
// Per camera: viewport and scissor = Camera::pixelRect(); clear per clearFlags (the depth part only when
// the camera uses depth, below); then the enabled mesh
// renderers whose object's layer the camera sees, with a live mesh, material and shader: opaque shaders
// first (render queue, then scene order; depth test and write), then alpha-blended ones back to front by
// the distance of their world-bounds centre along the camera's forward axis (ties: render queue, then
// scene order; depth test without writes). Faces are never culled: mirrored sprites have negative scale.
// Particle effects (engine::ParticleEffect) take part as transparent geometry whatever their material's
// blend: each effect is placed among the others by the centre of its bounds, and its particles are drawn
// back to front as squares facing the camera, in the particle colour times the material's texture and
// colour (plain colour squares without a material). Their quads are rebuilt per camera into buffers the
// renderer reuses.
// The drawable is cleared to black before the first camera, so no camera means a black frame.
//
// Depth: a camera uses the depth buffer only when it draws opaque geometry, or transparent geometry over
// depth that an earlier camera of the frame wrote and it did not clear. A camera of 2D layers and sprites
// alone (all alpha blended) neither clears nor tests depth; a depth clear it skips is made up by the next
// camera that does use depth, so every picture is the same as with depth everywhere.
//
// GPU copies of engine assets are cached by instance id and follow their version: meshes upload only the
// arrays they mark dirty, and of an array that kept its length only the dirty span (then
// Mesh::clearDirty); textures again when Texture2D::version() moved. What is one value over a whole mesh
// is not fetched per vertex: one colour for every vertex goes as a uniform (its colours are not uploaded
// while it lasts), and one z for every position moves into the model matrix. One draw call per mesh renderer.
// A cached asset that has been destroyed is freed at the start of the next render() or renderGui(). One
// renderer per context: the dirty bits are cleared by whichever renderer uploads first.
//
// Failures: init() logs each compile or link error and returns false; render calls before a successful
// init log one error and draw nothing. In debug builds every GL call is followed by a glGetError check
// that logs the call and its source line.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"
#include "platform/engine/World.h"
#include "platform/gl/GlGui.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace gfx {

inline constexpr float kAmbientLight = 0.08f; // what lit shaders show outside every light: dark, not black

class Renderer {
public:
    Renderer();  // no GL calls
    ~Renderer(); // frees every GL object it made
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the built-in shaders and makes the shared GL objects. Calling it again does nothing.
    bool init();
    bool initialized() const;

    // Draws every enabled camera of the world into the default framebuffer of size `drawable` (pixels).
    // The world's screen size is set to the drawable first, so camera rectangles, aspects and screen
    // points agree with the pixels drawn.
    void render(engine::World& world, engine::Vec2 drawable);
    // Draws the GUI's finished draw list over the whole drawable, alpha blended, without depth.
    void renderGui(GlGui& gui, engine::Vec2 drawable);

    // The default framebuffer's pixels in the block at (x, y) of size w × h: origin at the bottom left,
    // rows from the bottom up. Empty for an empty block.
    std::vector<engine::Color32> readPixels(int x, int y, int w, int h);

    // What the renderer holds on the GPU, for tests and diagnostics. The names are 0 when nothing is
    // cached for that asset id.
    std::size_t cachedMeshCount() const;
    std::size_t cachedTextureCount() const;
    unsigned meshVertexArray(engine::InstanceId mesh) const;
    unsigned textureName(engine::InstanceId texture) const;

    // What the last render() did.
    struct FrameStats {
        std::size_t drawCalls = 0;
        std::size_t uploadedBytes = 0; // mesh vertex and index bytes handed to GL
        std::size_t bufferWrites = 0;  // mesh buffer uploads, whole or partial
        int depthCameras = 0;          // cameras drawn with the depth test
        int depthClears = 0;           // depth clears, the frame's own included
    };
    const FrameStats& lastFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gfx
