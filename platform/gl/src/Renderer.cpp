#include "platform/gl/Renderer.h"

#include "GlCheck.h"
#include "GpuResources.h"
#include "ParticleBatch.h"
#include "Program.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Shader.h"
#include "platform/engine/UiCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <map>
#include <set>
#include <string>

namespace gfx {

using detail::Program;
using engine::Color32;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kSpotSoftEdge = 0.2f; // the outer part of the cone's half angle that fades to dark
constexpr float kNoClip = 1e30f;      // a clip rectangle that holds everything (world units)
constexpr int kMinGlVersion = 33;     // OpenGL 3.3, as epoxy counts versions

static_assert(sizeof(Color32) == 4, "Color32 must map to GL_RGBA / GL_UNSIGNED_BYTE");
static_assert(sizeof(engine::Vertex2D) == 20 && offsetof(engine::Vertex2D, uv) == 8 &&
                  offsetof(engine::Vertex2D, color) == 16,
              "the 2D vertex layout below assumes a packed Vertex2D");

// What one mesh renderer or particle effect draws this frame.
struct DrawItem {
    engine::Mesh* mesh;         // none for particles
    engine::Material* material; // none for particles drawn in their colours only
    const engine::Shader* shader;
    Mat4 model;
    Vec3 boundsCenter; // world units
    int layer;
    int queue;
    std::size_t sceneOrder;
    float distance = 0; // along the current camera's forward axis
    const engine::ParticleEffect* particles = nullptr;
};

// The light the lit programs read this frame; zero colour when there is none.
struct LightState {
    Vec3 position{0};
    Vec3 direction{0, 0, 1};
    Vec3 color{0}; // colour × intensity
    Vec4 cone{0};  // cos outer half angle, cos inner half angle, range, type
};

LightState findLight(const engine::World& world) {
    LightState s;
    if (world.lights().empty())
        return s;
    const engine::Light& light = *world.lights().front();
    float outer = light.coneCosine();
    float halfAngle = std::acos(outer);
    s.position = light.position();
    s.direction = light.direction();
    s.color = Vec3(light.color.r, light.color.g, light.color.b) * light.intensity;
    s.cone = {outer, std::cos(halfAngle * (1 - kSpotSoftEdge)), light.range, float(int(light.type))};
    return s;
}

// Draw order within a pass; the scene order last makes every key distinct, so an unstable sort gives the
// stable order (std::stable_sort would take a buffer each frame).
bool beforeOpaque(const DrawItem* a, const DrawItem* b) {
    return a->queue != b->queue ? a->queue < b->queue : a->sceneOrder < b->sceneOrder;
}

bool beforeTransparent(const DrawItem* a, const DrawItem* b) {
    if (a->distance != b->distance)
        return a->distance > b->distance; // far first
    return beforeOpaque(a, b);
}

// Drawn in the back-to-front pass.
bool isTransparent(const DrawItem& item) {
    return item.shader->transparent() || item.particles;
}

// Screen pixels of a camera, rounded to whole pixels on both edges so that neighbours neither gap nor
// overlap.
struct PixelBox {
    GLint x, y;
    GLsizei width, height;
};

PixelBox pixelBox(const engine::Rect& r) {
    auto x0 = GLint(std::lround(r.xMin())), y0 = GLint(std::lround(r.yMin()));
    auto x1 = GLint(std::lround(r.xMax())), y1 = GLint(std::lround(r.yMax()));
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// GUI pixels (origin top left, y down) to clip space.
Mat4 guiProjection(Vec2 size) {
    Mat4 m(1.0f);
    m[0][0] = 2.0f / size.x;
    m[1][1] = -2.0f / size.y;
    m[3][0] = -1.0f;
    m[3][1] = 1.0f;
    return m;
}

glm::mat3 normalMatrix(const Mat4& model) {
    glm::mat3 m(model);
    // A flattened object (scale 0 on an axis) has no inverse; its own axes are the best normals left.
    return std::abs(glm::determinant(m)) > 1e-12f ? glm::transpose(glm::inverse(m)) : m;
}

} // namespace

struct Renderer::Impl {
    bool initialized = false;
    bool warnedUninitialized = false;

    std::map<std::uint32_t, Program> programs; // by ShaderVariant::key
    std::set<std::uint32_t> failedVariants;    // logged once, not retried every frame
    detail::GpuResources resources;
    GLuint white = 0; // 1×1 white: what a material without a texture samples

    detail::StreamArray gui;
    detail::ParticleBatch particles;
    detail::CameraAxes view; // of the camera being drawn

    // How one camera of the frame uses the depth buffer.
    struct DepthPlan {
        bool opaque = false;      // it draws opaque geometry
        bool transparent = false; // it draws alpha-blended geometry or particles
        bool test = false;        // it tests depth
        bool clear = false;       // it clears depth (its flags ask, and a test at or after it reads it)
    };
    std::vector<DepthPlan> depthPlans; // per camera, in drawing order
    bool depthFrameClear = false;      // some camera tests: the frame starts with depth cleared
    Renderer::FrameStats stats;

    std::uint64_t lightStamp = 0;
    LightState light;
    GLuint currentProgram = 0;

    // Kept between frames so that a warm frame allocates nothing.
    std::vector<DrawItem> items;              // this frame's drawable renderers and effects, in scene order
    std::vector<const DrawItem*> opaque;      // the current camera's, in drawing order
    std::vector<const DrawItem*> transparent; // the current camera's, in drawing order
    std::vector<engine::Camera*> cameras;     // this frame's, in drawing order
    std::vector<engine::UiCanvas*> canvases;  // this frame's retained UI, in drawing order

    bool ready();
    Program* program(const engine::Shader& shader);
    Program* program(const ShaderVariant& variant, std::string_view what);
    void useProgram(const Program& p);
    void bindTexture(GLuint name);
    void beginFrame(Vec2 drawable);
    void collectItems(const engine::World& world, std::uint32_t layersSeen);
    void planDepth();
    void drawCamera(const engine::Camera& camera, const DepthPlan& plan);
    void draw(const DrawItem& item, const Mat4& viewProjection);
    void gatherParticles(const engine::World& world, std::uint32_t layersSeen, std::vector<DrawItem>& items,
                         std::size_t& order);
    // Draws a 2D draw list over the whole drawable, alpha blended, without depth.
    void drawOverlay(const engine::DrawList2D& list, Vec2 drawable);
    void makeGuiObjects();
    void freeAll();
};

bool Renderer::Impl::ready() {
    if (initialized)
        return true;
    if (!warnedUninitialized)
        engine::log::error("Renderer: drawing before a successful init(); nothing is drawn");
    warnedUninitialized = true;
    return false;
}

Program* Renderer::Impl::program(const engine::Shader& shader) {
    return program(ShaderVariant::of(shader), shader.name());
}

Program* Renderer::Impl::program(const ShaderVariant& variant, std::string_view what) {
    std::uint32_t key = variant.key();
    if (auto it = programs.find(key); it != programs.end())
        return &it->second;
    if (failedVariants.contains(key))
        return nullptr;
    Program p = detail::buildProgram(variant, what);
    if (!p.id) {
        failedVariants.insert(key);
        return nullptr;
    }
    currentProgram = 0; // building leaves no program bound
    return &programs.emplace(key, p).first->second;
}

void Renderer::Impl::useProgram(const Program& p) {
    if (currentProgram != p.id)
        GFX_GL(glUseProgram(p.id));
    currentProgram = p.id;
}

void Renderer::Impl::bindTexture(GLuint name) {
    GFX_GL(glBindTexture(GL_TEXTURE_2D, name ? name : white));
}

void Renderer::Impl::beginFrame(Vec2 drawable) {
    resources.sweep();
    GFX_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    GFX_GL(glViewport(0, 0, GLsizei(drawable.x), GLsizei(drawable.y)));
    GFX_GL(glDisable(GL_CULL_FACE));
    GFX_GL(glDisable(GL_SCISSOR_TEST));
    GFX_GL(glActiveTexture(GL_TEXTURE0));
    // The caller (or an earlier transparent pass) may have left writes off; clears obey the masks.
    GFX_GL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    GFX_GL(glDepthMask(GL_TRUE));
    currentProgram = 0;
    GFX_GL(glUseProgram(0));
}

void Renderer::Impl::collectItems(const engine::World& world, std::uint32_t layersSeen) {
    items.clear();
    for (engine::MeshRenderer* mr : world.meshRenderers()) {
        if (!((layersSeen >> (mr->object().layer() & 31)) & 1u))
            continue; // no camera draws it: skip its matrices
        engine::Mesh* mesh = mr->mesh();
        engine::Material* material = mr->sharedMaterial.get();
        const engine::Shader* shader = material ? material->shader() : nullptr;
        if (!mesh || !shader || mesh->indexCount() == 0)
            continue;
        items.push_back({mesh, material, shader, mr->transform().localToWorld(),
                         mr->worldBounds(*mesh).center, mr->object().layer(), material->renderQueue(),
                         items.size()});
    }
    std::size_t order = items.size();
    gatherParticles(world, layersSeen, items, order);
}

void Renderer::Impl::planDepth() {
    // Depth is cleared to the far plane before any camera reads it, so a test matters only where opaque
    // geometry was written earlier and not cleared since: a camera tests when it draws opaque geometry, or
    // transparent geometry without clearing depth itself after an opaque camera. A depth clear matters
    // only to a test at or after it.
    depthPlans.clear();
    bool opaqueBefore = false;
    for (const engine::Camera* camera : cameras) {
        DepthPlan plan;
        for (const DrawItem& item : items)
            if (camera->seesLayer(item.layer))
                (isTransparent(item) ? plan.transparent : plan.opaque) = true;
        const bool clears = camera->clearFlags != engine::CameraClear::Nothing;
        plan.test = plan.opaque || (plan.transparent && !clears && opaqueBefore);
        plan.clear = clears;
        opaqueBefore = opaqueBefore || plan.opaque;
        depthPlans.push_back(plan);
    }
    bool testLater = false;
    for (std::size_t i = depthPlans.size(); i-- > 0;) {
        DepthPlan& plan = depthPlans[i];
        testLater = testLater || plan.test;
        plan.clear = plan.clear && testLater;
    }
    depthFrameClear = testLater;
}

void Renderer::Impl::drawCamera(const engine::Camera& camera, const DepthPlan& plan) {
    PixelBox box = pixelBox(camera.pixelRect());
    if (box.width <= 0 || box.height <= 0)
        return;
    GFX_GL(glViewport(box.x, box.y, box.width, box.height));
    GFX_GL(glEnable(GL_SCISSOR_TEST)); // clears ignore the viewport
    GFX_GL(glScissor(box.x, box.y, box.width, box.height));

    const Mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    view = {eye, forward, camera.transform().right(), camera.transform().up()};

    opaque.clear();
    transparent.clear();
    for (DrawItem& item : items) {
        if (!camera.seesLayer(item.layer))
            continue;
        if (isTransparent(item)) {
            float distance = glm::dot(item.boundsCenter - eye, forward);
            item.distance = std::isnan(distance) ? 0.0f : distance; // the sort needs a strict order
            transparent.push_back(&item);
        } else {
            opaque.push_back(&item);
        }
    }
    std::sort(opaque.begin(), opaque.end(), beforeOpaque);
    std::sort(transparent.begin(), transparent.end(), beforeTransparent);

    GLbitfield clear = 0;
    if (camera.clearFlags == engine::CameraClear::SolidColor) {
        const engine::Color& c = camera.backgroundColor;
        GFX_GL(glClearColor(c.r, c.g, c.b, c.a));
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (plan.clear) {
        GFX_GL(glDepthMask(GL_TRUE));
        clear |= GL_DEPTH_BUFFER_BIT;
        ++stats.depthClears;
    }
    if (clear)
        GFX_GL(glClear(clear));

    if (plan.test) {
        GFX_GL(glEnable(GL_DEPTH_TEST));
        GFX_GL(glDepthFunc(GL_LEQUAL)); // coplanar opaque geometry: the later draw wins, as in scene order
        ++stats.depthCameras;
    } else {
        GFX_GL(glDisable(GL_DEPTH_TEST));
    }
    GFX_GL(glDepthMask(GL_TRUE));
    GFX_GL(glDisable(GL_BLEND));
    for (const DrawItem* item : opaque)
        draw(*item, viewProjection);

    GFX_GL(glEnable(GL_BLEND));
    // Colour: source alpha over; alpha: accumulates coverage so an opaque background stays opaque.
    GFX_GL(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    GFX_GL(glDepthMask(GL_FALSE));
    for (const DrawItem* item : transparent)
        draw(*item, viewProjection);
    GFX_GL(glDepthMask(GL_TRUE));
}

void Renderer::Impl::draw(const DrawItem& item, const Mat4& viewProjection) {
    ShaderVariant variant = ShaderVariant::of(*item.shader);
    if (item.particles && !variant.vertexColorOnly)
        variant.vertexColor = true; // the particle colour always shows
    GLuint vao = 0;
    GLsizei indexCount = 0;
    Mat4 model = item.model;
    const detail::GpuMesh* mesh = nullptr;
    if (item.particles) {
        indexCount = particles.build(*item.particles, view);
    } else {
        mesh = &resources.mesh(*item.mesh);
        vao = mesh->vao;
        indexCount = mesh->indexCount;
        if (mesh->positionComponents == 2)
            model[3] += model[2] * mesh->z; // the shared z the positions leave out
        variant.uniformVertexColor =
            (variant.vertexColor || variant.vertexColorOnly) && !mesh->perVertexColor();
    }
    if (indexCount == 0)
        return;
    Program* p = program(variant, item.shader->name());
    if (!p)
        return;
    useProgram(*p);
    if (p->lightStamp != lightStamp) {
        GFX_GL(glUniform3fv(p->lightPosition, 1, glm::value_ptr(light.position)));
        GFX_GL(glUniform3fv(p->lightDirection, 1, glm::value_ptr(light.direction)));
        GFX_GL(glUniform3fv(p->lightColor, 1, glm::value_ptr(light.color)));
        GFX_GL(glUniform4fv(p->lightCone, 1, glm::value_ptr(light.cone)));
        GFX_GL(glUniform1f(p->ambient, kAmbientLight));
        p->lightStamp = lightStamp;
    }
    const engine::Material* m = item.material;
    if (!m) {
        // No material: plain white, nothing clipped; 0 makes the next material load its own.
        GFX_GL(glUniform4f(p->color, 1, 1, 1, 1));
        GFX_GL(glUniform4f(p->clipRect, 0, 0, kNoClip, kNoClip));
        p->material = 0;
    } else if (p->material != m->instanceId() || p->materialVersion != m->version()) {
        engine::Color c = m->color();
        GFX_GL(glUniform4f(p->color, c.r, c.g, c.b, c.a));
        // A clipping shader on a material without a rectangle clips nothing.
        Vec4 clip = m->hasProperty("_ClipRect") ? m->getVector("_ClipRect") : Vec4(0, 0, kNoClip, kNoClip);
        GFX_GL(glUniform4fv(p->clipRect, 1, glm::value_ptr(clip)));
        p->material = m->instanceId();
        p->materialVersion = m->version();
    }
    if (p->vertexColor >= 0) {
        const engine::Color c = engine::toColor(mesh->color);
        GFX_GL(glUniform4f(p->vertexColor, c.r, c.g, c.b, c.a));
    }
    const Mat4 modelViewProjection = viewProjection * model;
    GFX_GL(glUniformMatrix4fv(p->modelViewProjection, 1, GL_FALSE, glm::value_ptr(modelViewProjection)));
    if (p->model >= 0)
        GFX_GL(glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(model)));
    if (p->normalMatrix >= 0) {
        glm::mat3 n = normalMatrix(model);
        GFX_GL(glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, glm::value_ptr(n)));
    }
    const engine::Texture2D* texture = m ? m->mainTexture() : nullptr;
    bindTexture(texture ? resources.texture(*texture) : white);
    if (vao)
        GFX_GL(glBindVertexArray(vao)); // the particle batch has bound its own
    GFX_GL(glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr));
    ++stats.drawCalls;
}

void Renderer::Impl::gatherParticles(const engine::World& world, std::uint32_t layersSeen,
                                     std::vector<DrawItem>& items, std::size_t& order) {
    // Without a material, particles draw as plain alpha-blended quads in their own colours.
    static const engine::Shader* const plain = engine::findShader("qz2D/Alpha Blended");
    for (const engine::ParticleEffect* fx : world.particleEffects()) {
        const int layer = fx->object().layer();
        if (!((layersSeen >> (layer & 31)) & 1u) || fx->particles().empty())
            continue;
        engine::Material* material = fx->material.get();
        const engine::Shader* shader = material ? material->shader() : plain;
        if (!shader)
            continue; // a material without a live shader draws nothing
        int queue = material ? material->renderQueue() : engine::kRenderQueueTransparent;
        items.push_back(
            {nullptr, material, shader, Mat4(1.0f), fx->bounds().center, layer, queue, ++order, 0, fx});
    }
}

void Renderer::Impl::drawOverlay(const engine::DrawList2D& list, Vec2 drawable) {
    if (list.empty())
        return;
    Program* p = program(ShaderVariant{.vertexColor = true}, "GUI");
    if (!p)
        return;
    useProgram(*p);
    Mat4 projection = guiProjection(Vec2(std::floor(drawable.x), std::floor(drawable.y)));
    GFX_GL(glUniformMatrix4fv(p->modelViewProjection, 1, GL_FALSE, glm::value_ptr(projection)));
    GFX_GL(glUniform4f(p->color, 1, 1, 1, 1));
    // The world's next draws with this program must load their own material again.
    p->material = 0;

    GFX_GL(glViewport(0, 0, GLsizei(drawable.x), GLsizei(drawable.y)));
    GFX_GL(glDisable(GL_SCISSOR_TEST));
    GFX_GL(glDisable(GL_DEPTH_TEST));
    GFX_GL(glEnable(GL_BLEND));
    GFX_GL(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    GFX_GL(glBindVertexArray(gui.vao));
    auto vertices = list.vertices();
    auto indices = list.indices();
    gui.vertices.upload(GL_ARRAY_BUFFER, vertices.data(), vertices.size_bytes(), GL_STREAM_DRAW);
    gui.indices.upload(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size_bytes(), GL_STREAM_DRAW);
    for (const engine::DrawCommand2D& cmd : list.commands()) {
        const engine::Texture2D* texture = cmd.texture.get();
        if (!cmd.white && !texture)
            continue;
        bindTexture(cmd.white ? white : resources.texture(*texture));
        GFX_GL(glDrawElements(
            GL_TRIANGLES, GLsizei(cmd.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(std::size_t(cmd.firstIndex) * sizeof(std::uint32_t))));
    }
    GFX_GL(glBindVertexArray(0));
}

void Renderer::Impl::makeGuiObjects() {
    gui.make(2, GLsizei(sizeof(GuiVertex)), offsetof(GuiVertex, uv), offsetof(GuiVertex, color));
}

void Renderer::Impl::freeAll() {
    resources.clear();
    for (auto& [key, p] : programs)
        detail::destroyProgram(p);
    programs.clear();
    if (white)
        GFX_GL(glDeleteTextures(1, &white));
    gui.release();
    particles.release();
    white = 0;
    initialized = false;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    impl_->freeAll();
}

bool Renderer::initialized() const {
    return impl_->initialized;
}

bool Renderer::init() {
    Impl& r = *impl_;
    if (r.initialized)
        return true;
    int version = epoxy_gl_version();
    if (epoxy_is_desktop_gl() && version < kMinGlVersion) {
        engine::log::error("Renderer: OpenGL " + std::to_string(version / 10) + "." +
                           std::to_string(version % 10) + " is too old; 3.3 core is needed");
        return false;
    }
    detail::drainGlErrors();

    bool ok = true;
    for (const engine::Shader* shader : engine::ShaderLibrary::builtIn().all()) {
        ShaderVariant variant = ShaderVariant::of(*shader);
        ok = r.program(variant, shader->name()) != nullptr && ok;
        // A mesh of one colour draws with the colour as a uniform: ready before the first frame needs it.
        if (variant.vertexColor || variant.vertexColorOnly) {
            variant.uniformVertexColor = true;
            ok = r.program(variant, shader->name()) != nullptr && ok;
        }
    }
    if (!ok) {
        r.freeAll();
        return false;
    }

    // What an attribute reads when a mesh has no array of the right length for it (see Mesh.h). These
    // are context state, not vertex-array state, so they are set once.
    GFX_GL(glVertexAttrib2f(detail::kUv, 0, 0));
    GFX_GL(glVertexAttrib4f(detail::kColor, 1, 1, 1, 1));
    GFX_GL(glVertexAttrib3f(detail::kNormal, 0, 0, -1));

    const Color32 white{255, 255, 255, 255};
    GFX_GL(glGenTextures(1, &r.white));
    GFX_GL(glBindTexture(GL_TEXTURE_2D, r.white));
    GFX_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white));
    GFX_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GFX_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    GFX_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0));
    r.makeGuiObjects();
    r.particles.init();
    r.initialized = true;
    return true;
}

void Renderer::render(engine::World& world, Vec2 drawable) {
    Impl& r = *impl_;
    if (!r.ready() || drawable.x < 1 || drawable.y < 1)
        return;
    int width = int(drawable.x), height = int(drawable.y);
    if (world.screenSize() != Vec2(float(width), float(height)))
        world.setScreenSize(width, height);
    r.beginFrame(Vec2(float(width), float(height)));
    r.stats = {};
    r.resources.resetStats();
    GFX_GL(glClearColor(0, 0, 0, 1));

    engine::Camera::sortByDepth(world, r.cameras);
    std::uint32_t layersSeen = 0;
    for (const engine::Camera* camera : r.cameras)
        layersSeen |= camera->cullingMask;
    r.collectItems(world, layersSeen);
    r.planDepth();
    if (r.depthFrameClear)
        ++r.stats.depthClears;
    GFX_GL(glClear(GL_COLOR_BUFFER_BIT | (r.depthFrameClear ? GL_DEPTH_BUFFER_BIT : 0)));
    r.light = findLight(world);
    ++r.lightStamp;
    for (std::size_t i = 0; i < r.cameras.size(); ++i)
        r.drawCamera(*r.cameras[i], r.depthPlans[i]);
    // The retained UI over every camera; the GUI pass comes later, over it.
    engine::UiCanvas::sorted(world, r.canvases);
    for (engine::UiCanvas* canvas : r.canvases)
        r.drawOverlay(canvas->buildDrawList(), Vec2(float(width), float(height)));

    GFX_GL(glDisable(GL_SCISSOR_TEST));
    GFX_GL(glBindVertexArray(0));
    r.stats.uploadedBytes = r.resources.stats().bytes;
    r.stats.bufferWrites = r.resources.stats().writes;
}

void Renderer::renderGui(GlGui& gui, Vec2 drawable) {
    Impl& r = *impl_;
    if (!r.ready() || drawable.x < 1 || drawable.y < 1)
        return;
    const engine::DrawList2D& list = gui.drawList();
    r.beginFrame(drawable);
    r.drawOverlay(list, drawable);
}

std::vector<Color32> Renderer::readPixels(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0)
        return {};
    std::vector<Color32> out(std::size_t(w) * std::size_t(h));
    GLint drawBuffer = GL_BACK;
    GFX_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, 0));
    GFX_GL(glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer));
    GFX_GL(glReadBuffer(GLenum(drawBuffer))); // what was just drawn, single- or double-buffered
    GFX_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    GFX_GL(glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data()));
    return out;
}

std::size_t Renderer::cachedMeshCount() const {
    return impl_->resources.meshCount();
}

std::size_t Renderer::cachedTextureCount() const {
    return impl_->resources.textureCount();
}

unsigned Renderer::meshVertexArray(engine::InstanceId mesh) const {
    return impl_->resources.vertexArrayOf(mesh);
}

unsigned Renderer::textureName(engine::InstanceId texture) const {
    return impl_->resources.textureNameOf(texture);
}

const Renderer::FrameStats& Renderer::lastFrame() const {
    return impl_->stats;
}

} // namespace gfx
