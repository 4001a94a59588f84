// desktop_bench — what one frame of the demo screen costs on the desktop path: the world's step with its
// camera drawing, the GUI pass and its draw, the swap. Runs offscreen (SDL_VIDEODRIVER=offscreen unless set).
// Reports CPU time per frame (the median over the repetitions is the number to compare) and the heap
// allocations of a warm frame's step and GUI draw (the goal is none). The argument adds that many mesh
// renderers no camera draws (half on inactive objects, half on a hidden layer): their cost should be near
// nothing.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/desktop_bench
#include "OffscreenRenderer.h"
#include "platform/desktop/DemoScreen.h"
#include "platform/engine/Settings.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/engine/testkit/BusyScene.h"
#include "platform/gl/GlGui.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmFrames = 90; // past the fade, with every GPU copy made

void demoFrame(benchmark::State& state) {
    std::unique_ptr<bench::OffscreenRenderer> offscreen = bench::openOffscreen(state);
    if (!offscreen)
        return;
    {
        gfx::Renderer& renderer = offscreen->renderer;
        desktop::Window* window = offscreen->window.get();
        engine::World world;
        gfx::GlGui gui(&world.input());
        world.setGui(&gui);
        world.setSettings(engine::Settings::inMemory());
        engine::Vec2 size = window->drawableSize();
        world.setScreenSize(int(size.x), int(size.y));
        world.setRenderHook([&](engine::World& w) { renderer.render(w, size); });
        desktop::registerDemoScreen(world);
        world.loadScreenNow(desktop::kDemoScreen);
        engine::testkit::busy::unseenRenderers(world, int(state.range(0)));

        long allocations = 0; // of the steps and GUI draws, not of the pixel read below
        auto frame = [&] {
            allocations += engine::testkit::allocationsDuring([&] {
                world.step(kFrameSeconds);
                renderer.renderGui(gui, size);
            });
            // One pixel read waits for the rasteriser, as a real swap waits at vsync, so each frame pays
            // for its own drawing.
            benchmark::DoNotOptimize(renderer.readPixels(0, 0, 1, 1));
            window->swap();
        };
        for (int i = 0; i < kWarmFrames; ++i)
            frame();
        allocations = 0;
        for (auto _ : state)
            frame();
        state.counters["frames"] = double(state.iterations());
        state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
        world.setGui(nullptr);
    }
}

} // namespace

BENCHMARK(demoFrame)
    ->ArgName("unseen")
    ->Arg(0)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
