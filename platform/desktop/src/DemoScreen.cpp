/*
 * Builds a small scene that exercises the engine's drawing, input, text, GUI and sound, and
 * registers it as a screen. buildDemo makes two cameras, the UI quads, a lit plane and a few
 * objects whose components run each frame. Layers tie the parts together: the perspective camera
 * draws layer 0, and the orthographic one draws kUiLayer over it. The components take time, input
 * and screen size from the world, so a run with fixed steps and scripted input animates and logs
 * the same way each time.
 */
#include "platform/desktop/DemoScreen.h"

#include "platform/desktop/Script.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Light.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Random.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace desktop {

namespace {

using namespace engine;

constexpr float kTurnSpeed = 45;            // degrees per second of the vertex-coloured quad
constexpr int kCheckerSize = 64;            // texels
constexpr int kCheckerSquare = 8;           // texels per square
constexpr int kPlaneCells = 16;             // per side: the light is sampled at least at the vertices
constexpr float kPlaneSide = 8;             // world units
constexpr Vec3 kPlaneCentre{0, 0, 3};       // world units
constexpr Rect kLabelRect{16, 12, 240, 20}; // GUI units
constexpr Rect kFieldRect{16, 34, 180, 26}; // GUI units
constexpr float kClickSeconds = 0.06f;      // length of the press sound
constexpr float kClickHertz = 880;          // its pitch
constexpr float kClickVolume = 0.3f;        // its peak, of full scale

// Keeps one UI unit at one pixel whatever the window's height.
class FitUiCamera : public Component {
protected:
    // Recomputed every frame, so a resized window is followed at once: a screen 640 high gives
    // 320, half the visible height. buildCameras sets the same value at creation, before any
    // Update has run.
    void Update() override {
        if (Camera* camera = object().getComponent<Camera>())
            camera->orthographicSize = world().screenSize().y * 0.5f;
    }
};

// Turns the quad about the view axis, so that frames differ from one another.
class Turner : public Component {
protected:
    // Scaled by the frame time, so the speed does not depend on the frame rate: a step of 1/60 s
    // turns the quad by 0.75 degrees.
    void Update() override { transform().rotate(kForward, kTurnSpeed * world().time().deltaTime); }
};

// Logs what arrives from the input, so scripted runs show in the log that their events landed; clicks on
// each press.
class InputEcho : public Component {
public:
    explicit InputEcho(AudioClip& click) : click_(click) {}

protected:
    void Start() override {
        // Takes one number from the global generator, which makes the effect of a seed visible in
        // the log but also shifts what later draws return.
        log::info("demo: random " + std::to_string(Random::global().Int(0, 999999)));
        const Device& device = world().device();
        log::info("demo: platform " + std::string(device.platformName()) +
                  (device.isDesktop() ? " (desktop)" : ""));
    }
    void Update() override {
        const Input& input = world().input();
        auto at = [&] {
            // The conversion to int drops the fraction, so a pointer at 12.9 is logged as 12.
            return std::to_string(int(input.pointer().x)) + " " + std::to_string(int(input.pointer().y));
        };
        if (input.buttonDown(0)) {
            log::info("demo: press at " + at());
            // The sound is optional: without an AudioSource on this object, or without the clip,
            // the press is still logged.
            if (AudioSource* source = object().getComponent<AudioSource>(); source && click_)
                source->playOneShot(*click_);
        }
        if (input.buttonUp(0))
            log::info("demo: release at " + at());
        // Asks for each key in turn, starting after Unknown and stopping before Count. This relies
        // on the Key values being contiguous between the two.
        for (int k = int(Key::Unknown) + 1; k < int(Key::Count); ++k)
            if (input.keyDown(Key(k)))
                log::info("demo: key " + keyName(Key(k)));
    }

private:
    Ref<AudioClip> click_;
};

class NameField : public Component {
protected:
    void OnGui(Gui& gui) override {
        gui.label(kLabelRect, caption_);
        // The field hands back the edited text and keeps none of it here, so the result must be
        // stored in text_ for the next call to show it.
        std::string typed = gui.textField(kFieldRect, text_, kDemoTextLength);
        // Comparing first gives one log line per change instead of one per GUI call. The text has
        // been moved out of typed by the time it is logged, so the line reads text_.
        if (typed != text_) {
            text_ = std::move(typed);
            log::info("demo: text \"" + printableText(text_) + "\"");
        }
    }

private:
    const std::string caption_ = "Nickname (up to " + std::to_string(kDemoTextLength) + " letters)";
    std::string text_;
};

// A black veil over the whole screen that clears by the frame time, once per frame: it has no layout pass.
class FadeIn : public Component {
public:
    explicit FadeIn(Texture2D& white) : white_(white) { useGuiLayout = false; }

protected:
    void OnGui(Gui& gui) override {
        // Once the veil is clear nothing more is drawn, but the component stays on its object.
        if (opacity_ <= 0 || !white_)
            return;
        gui.color = {0, 0, 0, opacity_};
        Vec2 screen = world().screenSize();
        gui.drawTexture({0, 0, screen.x, screen.y}, *white_);
        // Lowered after drawing, so the first frame is fully black and the veil clears in about
        // one second. With steps of 0.25 s it is drawn at 1, 0.75, 0.5 and 0.25. This counts on
        // one OnGui call per frame, which is why the constructor turns the layout pass off; a
        // second call would double the speed.
        opacity_ -= world().time().deltaTime;
    }

private:
    Ref<Texture2D> white_;
    float opacity_ = 1;
};

// A quad centred on its object, facing a camera that looks along +z; colours only when given.
Mesh& quadMesh(World& world, Vec2 size, std::span<const Color32> colors = {}) {
    Mesh& mesh = world.createAsset<Mesh>("demo quad");
    Vec2 h = size * 0.5f;
    const Vec3 positions[] = {{-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {h.x, -h.y, 0}};
    const Vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Vec3 normals[] = {kBack, kBack, kBack, kBack};
    // Both triangles share the diagonal from corner 0 to corner 2 and go round in the same
    // direction, so the two halves face the same way.
    const std::uint32_t triangles[] = {0, 1, 2, 0, 2, 3};
    mesh.setVertices(positions);
    mesh.setUVs(uv);
    if (!colors.empty())
        mesh.setColors(colors);
    mesh.setNormals(normals);
    mesh.setTriangles(triangles);
    return mesh;
}

Mesh& planeMesh(World& world) {
    Mesh& mesh = world.createAsset<Mesh>("demo plane");
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> triangles;
    constexpr int n = kPlaneCells;
    // Inclusive bounds: 16 cells need 17 vertices per side, 289 in all. The cell loops further
    // down stop one short, because each cell reaches to the next row and column.
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            Vec2 f{float(x) / n, float(z) / n};
            // Centres the plane on its object: a fraction of 0 gives -4, 0.5 gives 0 and 1 gives
            // 4, with neighbouring vertices half a unit apart.
            positions.push_back({(f.x - 0.5f) * kPlaneSide, 0, (f.y - 0.5f) * kPlaneSide});
            normals.push_back(kUp);
            uv.push_back(f);
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            // Rows are n + 1 = 17 vertices long. The cell at x = 2, z = 1 has a = 19 and b = 20 in
            // its own row, and c = 36 and d = 37 in the next.
            std::uint32_t a = std::uint32_t(z * (n + 1) + x), b = a + 1, c = a + n + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    }
    mesh.setVertices(positions);
    mesh.setNormals(normals);
    mesh.setUVs(uv);
    mesh.setTriangles(triangles);
    return mesh;
}

Texture2D& checkerTexture(World& world) {
    Texture2D& texture = world.createAsset<Texture2D>(kCheckerSize, kCheckerSize, "demo checker");
    for (int y = 0; y < kCheckerSize; ++y)
        for (int x = 0; x < kCheckerSize; ++x)
            texture.setPixel(x, y,
                             (x / kCheckerSquare + y / kCheckerSquare) % 2 ? demo::kCheckerLight
                                                                           : demo::kCheckerDark);
    texture.filterMode = FilterMode::Point;
    texture.apply();
    return texture;
}

// A short decaying tone, made here so the demo needs no sound file.
AudioClip& clickClip(World& world) {
    const int count = int(kClickSeconds * AudioClip::kDefaultSampleRate);
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        float t = float(i) / AudioClip::kDefaultSampleRate;
        samples[std::size_t(i)] =
            kClickVolume * std::exp(-t * 60) * std::sin(2 * 3.14159265f * kClickHertz * t);
    }
    return addAudioClip(world, "sound/demo_click", AudioClip::fromSamples("demo_click", std::move(samples)));
}

Material& material(World& world, std::string_view shader, std::string name) {
    return world.createAsset<Material>(findShader(shader), std::move(name));
}

// The layer decides which camera shows the object: 0 for the world camera, kUiLayer for the UI
// camera. The object is returned so that a caller can add more to it, as buildUi does with Turner.
Object& meshObject(World& world, std::string name, Mesh& mesh, Material& mat, int layer, Vec3 position) {
    Object& o = world.createObject(std::move(name));
    o.setLayer(layer);
    o.transform().setPosition(position);
    o.addComponent<MeshFilter>().sharedMesh = &mesh;
    o.addComponent<MeshRenderer>().sharedMaterial = &mat;
    return o;
}

void buildCameras(World& world) {
    Object& worldCamera = world.createObject("World Camera");
    worldCamera.setTag("MainCamera");
    worldCamera.transform().setPosition({0, 3, -3});
    // Aimed above the plane's centre, so the lit spot shows in the lower half, under the UI quads.
    worldCamera.transform().lookAt(kPlaneCentre + Vec3{0, 1.2f, 0});
    Camera& perspective = worldCamera.addComponent<Camera>();
    perspective.fieldOfView = 60;
    perspective.depth = 0;
    // Must match the layer buildLitPlane passes to meshObject, otherwise the plane disappears.
    perspective.cullingMask = 1u << 0;
    perspective.backgroundColor = {0.10f, 0.12f, 0.18f, 1};

    Object& uiCamera = world.createObject("UI Camera");
    // The quads lie at z = 0 and cameras look along +z unless turned, so standing back on the z
    // axis is enough and no lookAt is needed.
    uiCamera.transform().setPosition({0, 0, -100});
    Camera& ortho = uiCamera.addComponent<Camera>();
    ortho.orthographic = true;
    ortho.orthographicSize = world.screenSize().y * 0.5f;
    ortho.depth = 1;
    ortho.cullingMask = 1u << kUiLayer;
    // Clears depth but keeps the colours, so the picture of the world camera, which has the lower
    // depth, remains behind the quads.
    ortho.clearFlags = CameraClear::DepthOnly;
    uiCamera.addComponent<FitUiCamera>();
}

void buildUi(World& world) {
    Texture2D& checker = checkerTexture(world);
    Mesh& plain = quadMesh(world, {demo::kQuadSide, demo::kQuadSide});
    Material& textured = material(world, "qz2D/Alpha Blended", "demo textured");
    textured.setMainTexture(&checker);
    meshObject(world, "Textured Quad", plain, textured, kUiLayer, Vec3(demo::kTexturedCentre, 0));

    // In quadMesh's corner order: red lower left, green upper left, blue upper right, yellow lower
    // right. Four different colours make the turning visible.
    const std::array<Color32, 4> corners{Color32{230, 40, 40, 255}, Color32{40, 200, 60, 255},
                                         Color32{40, 80, 230, 255}, Color32{250, 220, 40, 255}};
    Mesh& coloured = quadMesh(world, {demo::kQuadSide, demo::kQuadSide}, corners);
    Material& vertexColour = material(world, "qz2D/Alpha Blended (Use Vertex Color)", "demo vertex colour");
    meshObject(world, "Coloured Quad", coloured, vertexColour, kUiLayer, Vec3(demo::kColouredCentre, 0))
        .addComponent<Turner>();

    Mesh& big = quadMesh(world, {demo::kClippedSide, demo::kClippedSide});
    Material& clipped = material(world, "qz2D/Alpha Blended (Clipping)", "demo clipped");
    clipped.setMainTexture(&checker);
    clipped.setColor(demo::kClippedTint);
    // The UI camera's world units are its pixels, so the clip rectangle is in the same units as the quad.
    clipped.setVector("_ClipRect", {demo::kClippedCentre, demo::kClipSize});
    meshObject(world, "Clipped Quad", big, clipped, kUiLayer, Vec3(demo::kClippedCentre, 0));
}

void buildLitPlane(World& world) {
    Material& lit = material(world, "Lit/Spot", "demo lit");
    lit.setColor({0.9f, 0.9f, 0.85f, 1});
    meshObject(world, "Lit Plane", planeMesh(world), lit, 0, kPlaneCentre);

    Object& lamp = world.createObject("Spot Light");
    // Works out to (0.5, 3, 2.5), about 3.1 units from the plane's centre and so well within the
    // range of 8. The small sideways offset makes the light fall slightly aslant.
    lamp.transform().setPosition(kPlaneCentre + Vec3{0.5f, 3, -0.5f});
    lamp.transform().lookAt(kPlaneCentre);
    Light& light = lamp.addComponent<Light>();
    light.type = LightType::Spot;
    light.spotAngle = 50;
    light.range = 8;
    light.intensity = 1.5f;
    light.color = {1.0f, 0.9f, 0.7f, 1};
}

void buildDemo(World& world) {
    buildCameras(world);
    buildUi(world);
    buildLitPlane(world);
    Object& echo = world.createObject("Input Echo");
    // Has to be on the same object as InputEcho, which looks for its AudioSource there on each
    // press.
    echo.addComponent<AudioSource>();
    echo.addComponent<InputEcho>(clickClip(world));
    world.createObject("Name Field").addComponent<NameField>();
    // Made last so its GUI draws over everything else.
    Texture2D& white = world.createAsset<Texture2D>(2, 2, "demo fade");
    white.fill(Color32{255, 255, 255, 255});
    white.apply();
    world.createObject("Fade").addComponent<FadeIn>(white);
}

} // namespace

void registerDemoScreen(World& world) {
    // Passes the function without calling it, so registering creates none of the scene's objects.
    world.registerScreen(std::string(kDemoScreen), buildDemo);
}

} // namespace desktop
