// BusyScene.h — the steady per-frame work of a game screen, for warm-frame allocation tests and benches: a
// component that updates, runs a routine waiting game seconds and a repeating delayed call, and mesh
// renderers that draw nothing (on inactive objects, or on a layer no camera sees). Each part counts what it
// did, so a test can tell that a frame which allocated nothing also did its work.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Shader.h"
#include "platform/engine/World.h"

#include <array>
#include <string>

namespace engine::testkit::busy {

inline constexpr int kHiddenLayer = 30; // no camera of these scenes sees it
// Longer than any short-string buffer, so a copy of it would reach the heap.
inline constexpr const char* kDelayedCall = "advanceTheDelayedCallCounter";

// What the parts of the scene did so far.
struct Progress {
    long updates = 0;
    long afterUpdates = 0;
    long routineWakes = 0;
    long delayedCalls = 0;
};

class Worker : public engine::Component {
public:
    explicit Worker(Progress& progress) : progress_(progress) {}

protected:
    void OnCreate() override {
        publish(kDelayedCall, [this](const engine::MessageArg&) { ++progress_.delayedCalls; });
    }
    void Start() override {
        startRoutine(wake());
        invoke(kDelayedCall, 0.02, 0.02);
    }
    void Update() override {
        ++progress_.updates;
        transform().translate({0.01f, 0, 0});
    }
    void AfterUpdate() override {
        ++progress_.afterUpdates;
        (void)transform().localToWorld();
    }

private:
    engine::Routine wake() {
        for (;;) {
            co_await engine::waitSeconds(0.05);
            ++progress_.routineWakes;
        }
    }
    Progress& progress_;
};

inline engine::Object& worker(engine::World& world, Progress& progress) {
    engine::Object& o = world.createObject("worker");
    o.addComponent<Worker>(progress);
    return o;
}

// A 1 × 1 quad with uv, the mesh every renderer of these scenes draws.
inline engine::Mesh& unitQuad(engine::World& world) {
    engine::Mesh& mesh = world.createAsset<engine::Mesh>("busy quad");
    const std::array<engine::Vec3, 4> positions{
        {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}};
    const std::array<engine::Vec2, 4> uv{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    const std::array<std::uint32_t, 6> triangles{0, 1, 2, 0, 2, 3};
    mesh.setVertices(positions);
    mesh.setUVs(uv);
    mesh.setTriangles(triangles);
    return mesh;
}

inline engine::MeshRenderer& renderer(engine::World& world, engine::Mesh& mesh, engine::Material& material,
                                      engine::Vec3 position, int layer) {
    engine::Object& o = world.createObject("renderer");
    o.setLayer(layer);
    o.transform().setPosition(position);
    o.addComponent<engine::MeshFilter>().sharedMesh = &mesh;
    engine::MeshRenderer& r = o.addComponent<engine::MeshRenderer>();
    r.sharedMaterial = &material;
    return r;
}

// `count` renderers that draw nothing: every other one on an inactive object, the rest on kHiddenLayer.
inline void unseenRenderers(engine::World& world, int count) {
    engine::Mesh& mesh = unitQuad(world);
    engine::Material& material =
        world.createAsset<engine::Material>(engine::findShader("Unlit/Texture"), "busy unseen");
    for (int i = 0; i < count; ++i) {
        engine::MeshRenderer& r =
            renderer(world, mesh, material, {float(i % 10), float(i / 10), 0}, kHiddenLayer);
        if (i % 2 == 0)
            r.object().setActive(false);
    }
}

} // namespace engine::testkit::busy
