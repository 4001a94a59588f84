// layer_bench — CPU time per frame of the 2D layer update and its upload into engine meshes.
//
//   layer_update/N/P   N sprites of one atlas in one dynamic layer, P percent of them moved every frame
//                      (100 and 1); times the layer update (rewriting the moved sprites' slots and handing
//                      the changed arrays to the engine meshes), not the moves themselves.
//   layer_step/N/P     the same scene and moves, timing the moves and the world's whole step (no render
//                      hook): what a frame costs the drawing thread outside the GL driver.
//   layer_churn/N      N sprites; every frame 1% of them leave, as many join and as many change depth;
//                      times those calls and the layer update together.
//   layer_redepth/N    N sprites that all change depth in one frame: the setters and the next update.
// per_sprite is the time of one iteration divided by N: flat when the cost grows linearly with N.
// No GL: the engine meshes receive exactly what the OpenGL renderer would upload.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace qz2D;

// A world with a camera, a renderer, one dynamic layer and `count` 16 × 16 sprites of one atlas.
struct Scene {
    explicit Scene(int count) {
        engine::log::mute("UpdateBuffers"); // per-sprite and per-mesh lines, as the program mutes them
        engine::log::mute("Apply___");
        engine::Object& cameraObject = world.createObject("camera");
        cameraObject.transform().setPosition({0, 0, -10});
        cameraObject.addComponent<engine::Camera>();
        renderer = &cameraObject.addComponent<qz2DRenderer>();
        layer = &renderer->CreateLayer();
        region.texture = &atlas;
        region.width = region.rawWidth = 16;
        region.height = region.rawHeight = 16;
        for (int i = 0; i < count; ++i)
            sprites.push_back(&make(float(i % 16)));
        renderer->UpdateLayers();
    }

    qzSprite& make(float depth) {
        engine::Object& o = world.createObject("s", &layer->object().transform());
        auto& s = o.addComponent<qzSprite>();
        s.textureInfo(&region);
        s.depth(depth);
        layer->Add(s, false);
        return s;
    }

    void move(std::size_t i, int frame) {
        const float x = float(i % 200) * 4 + float(frame % 8);
        sprites[i]->transform().setLocalPosition({x, float(i / 200) * 4, 0});
    }

    engine::World world;
    engine::Texture2D atlas{256, 256, "atlas"};
    qzTextureInfo region{"element"};
    qz2DRenderer* renderer = nullptr;
    qzLayer* layer = nullptr;
    std::vector<qzSprite*> sprites;
};

// Seconds of one iteration per sprite of the scene.
benchmark::Counter perSprite(const Scene& scene) {
    return benchmark::Counter(double(scene.sprites.size()),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void layer_update(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    const std::size_t stride = std::size_t(100 / state.range(1)); // every sprite, or every 100th
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (std::size_t i = std::size_t(frame) % stride; i < scene.sprites.size(); i += stride)
            scene.move(i, frame);
        state.ResumeTiming();
        scene.renderer->UpdateLayers();
    }
    state.counters["sprites"] = double(scene.sprites.size());
    state.counters["meshes"] = double(scene.layer->liveMeshes().size());
}
BENCHMARK(layer_update)
    ->ArgsProduct({{1000, 10000, 50000}, {100, 1}})
    ->ArgNames({"N", "moving%"})
    ->Unit(benchmark::kMicrosecond);

// One frame of layer_step: the moves, then the world's step.
void frame(Scene& scene, std::size_t stride, int frame) {
    for (std::size_t i = std::size_t(frame) % stride; i < scene.sprites.size(); i += stride)
        scene.move(i, frame);
    scene.world.step(1.0f / 60);
}

// The timed frames, not inlined so that a profiler can count them apart from the warm ones:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timedFrame*' layer_bench ...
[[gnu::noinline]] void timedFrame(Scene& scene, std::size_t stride, int n) {
    frame(scene, stride, n);
}

void layer_step(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    const std::size_t stride = std::size_t(100 / state.range(1));
    int n = 0;
    while (n < 3) // warm: the world's first steps start the components
        frame(scene, stride, ++n);
    for (auto _ : state)
        timedFrame(scene, stride, ++n);
    state.counters["sprites"] = double(scene.sprites.size());
    state.counters["per_sprite"] = perSprite(scene);
}
BENCHMARK(layer_step)
    ->ArgsProduct({{10000, 50000}, {100, 1}})
    ->ArgNames({"N", "moving%"})
    ->Unit(benchmark::kMicrosecond);

void layer_churn(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    std::vector<qzSprite*> spare; // sprites out of the layer, rejoining later
    const std::size_t perFrame = std::max<std::size_t>(1, scene.sprites.size() / 100);
    for (std::size_t i = 0; i < perFrame; ++i)
        spare.push_back(&scene.make(0));
    for (qzSprite* s : spare)
        scene.layer->Remove(*s, false);
    std::mt19937 random(1);
    for (auto _ : state) {
        for (std::size_t k = 0; k < perFrame; ++k) {
            const std::size_t i = random() % scene.sprites.size();
            qzSprite* leaving = scene.sprites[i];
            scene.layer->Remove(*leaving, false);
            qzSprite* joining = spare[k];
            joining->depth(float(random() % 16));
            scene.layer->Add(*joining, false);
            scene.sprites[i] = joining;
            spare[k] = leaving;
            scene.sprites[random() % scene.sprites.size()]->depth(float(random() % 16) + 0.5f);
        }
        scene.renderer->UpdateLayers();
    }
    state.counters["sprites"] = double(scene.sprites.size());
    state.counters["meshes"] = double(scene.layer->liveMeshes().size());
    state.counters["per_sprite"] = perSprite(scene);
}
BENCHMARK(layer_churn)->Arg(1000)->Arg(10000)->Arg(50000)->ArgName("N")->Unit(benchmark::kMicrosecond);

void layer_redepth(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < scene.sprites.size(); ++i)
            scene.sprites[i]->depth(float((i + std::size_t(frame)) % 16));
        scene.renderer->UpdateLayers();
    }
    state.counters["sprites"] = double(scene.sprites.size());
    state.counters["per_sprite"] = perSprite(scene);
}
BENCHMARK(layer_redepth)->Arg(1000)->Arg(16000)->ArgName("N")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
