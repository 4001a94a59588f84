// particle_bench — what drawing particle effects costs per frame: the world's step (the effects' Update)
// and one camera drawing every effect as camera-facing quads, offscreen. Reports CPU time per frame and the
// heap allocations of a warm step (the whole render, so allocations outside the particle path count too).
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/particle_bench
#include "OffscreenRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Particles.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmFrames = 120; // every effect at its steady count, every buffer grown
constexpr int kEffects = 10;

void particleFrame(benchmark::State& state) {
    std::unique_ptr<bench::OffscreenRenderer> offscreen = bench::openOffscreen(state);
    if (!offscreen)
        return;
    gfx::Renderer& renderer = offscreen->renderer;
    desktop::Window* window = offscreen->window.get();
    engine::World world;
    engine::Vec2 size = window->drawableSize();
    world.setRenderHook([&](engine::World& w) { renderer.render(w, size); });
    engine::Object& eye = world.createObject("Camera");
    eye.transform().setPosition({0, 0, -20});
    eye.addComponent<engine::Camera>();
    // Each effect keeps about state.range(0) particles alive (rate × lifetime); with none, the frame costs
    // what the rest of the step and the render cost.
    const float lifetime = 1;
    for (int i = 0; i < kEffects; ++i) {
        engine::ParticleSettings s;
        s.startLifetime = lifetime;
        s.emissionRate = float(state.range(0)) / lifetime;
        s.maxParticles = int(state.range(0)) * 2;
        s.startSize = 0.2f;
        s.deathTint = {1, 1, 1, 0};
        engine::Object& o = world.createObject("fx");
        o.transform().setPosition({float(i - kEffects / 2), 0, float(i)});
        o.addComponent<engine::ParticleEffect>(s);
    }
    long allocations = 0; // of the steps (which draw), not of the pixel read below
    auto frame = [&] {
        allocations += engine::testkit::allocationsDuring([&] { world.step(kFrameSeconds); });
        benchmark::DoNotOptimize(renderer.readPixels(0, 0, 1, 1)); // waits for the drawing
        window->swap();
    };
    for (int i = 0; i < kWarmFrames; ++i)
        frame();
    allocations = 0;
    for (auto _ : state)
        frame();
    state.counters["particles"] = double(state.range(0) * kEffects);
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}

} // namespace

BENCHMARK(particleFrame)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
