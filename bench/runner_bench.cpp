// runner_bench — what one frame of the runner screen "game2" costs: its documents as the program builds
// them, the run held steady (the run meter topped up, the enemy kept 100 m behind, skulls turned into run
// items before they can end it) with the touch held on the ground so the light follows it and items are
// picked each frame (held:1) or without a touch (held:0).
//   runnerLogic  the world's step alone: the game's rules and the 2D framework, no drawing (the phone-class
//                budget is 2 ms of CPU per frame for this part)
//   runnerFrame  the step with the cameras drawing offscreen, as the program does
// Reports CPU time per frame (compare the medians) and the heap allocations of a steady frame (goal: none).
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/runner_bench
#include "OffscreenRenderer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "programs/zelvaran/Content.h"
#include "runner/EnemyAni.h"
#include "runner/GItem.h"
#include "runner/GameMain2.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmFrames = 400; // past the opening fade and the enemy's entry, every item re-spawned once

// The runner screen in a world of its own, over the built assets.
class RunnerScreen {
public:
    explicit RunnerScreen(engine::Vec2 size) {
        world.setSettings(engine::Settings::inMemory());
        world.setScreenSize(int(size.x), int(size.y));
        engine::log::setCapture(true); // the start-up's lines stay out of the report
        zelvaran::registerContent(world, ZEL_ASSETS_DIR);
        engine::registerEngineComponents(registry);
        zelvaran::registerContentComponents(registry);
        std::string error;
        documents = std::make_unique<engine::DocumentLibrary>(world, registry);
        // As the program starts: the title makes the application object, then the run begins.
        if (!documents->addFolder(ZEL_ASSETS_DIR, error) || !world.loadScreenNow("title")) {
            failure = error.empty() ? "no screen title" : error;
            return;
        }
        world.step(kFrameSeconds);
        if (!world.loadScreenNow("game2"))
            failure = "no screen game2";
    }
    ~RunnerScreen() { engine::log::setCapture(false); }

    // Holds the run where it is, and with `touch` the touch down on the ground ahead.
    void steady(bool touch) {
        GameMain2* g = GameMain2::H();
        if (!g)
            return;
        g->hp = 70;
        if (EnemyAni* enemy = g->ema.get())
            enemy->SetLenth(g->score - 100);
        world.forEachObjectOfType<GItem>([](GItem& item) {
            if (item.type == GITEMTYPE::SKULL)
                item.type = GITEMTYPE::HP;
        });
        engine::Input& input = world.input();
        if (!touch)
            return;
        input.setPointer({world.screenSize().x * 0.6f, world.screenSize().y * 0.45f});
        if (!input.button(0))
            input.pressButton(0);
    }

    engine::World world;
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::DocumentLibrary> documents;
    std::string failure;
};

// Runs the warm frames, then the measured ones; `frame` is what is counted, `wait` (the frame's wait for
// the GPU) is not.
void measure(benchmark::State& state, RunnerScreen& screen, const std::function<void()>& frame,
             const std::function<void()>& wait = {}) {
    if (!screen.failure.empty()) {
        state.SkipWithError(screen.failure.c_str());
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) {
        frame();
        if (wait)
            wait();
    }
    long allocations = 0;
    for (auto _ : state) {
        allocations += engine::testkit::allocationsDuring(frame);
        if (wait)
            wait();
    }
    state.counters["frames"] = double(state.iterations());
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    if (!GameMain2::H())
        state.SkipWithError("the run ended while measured");
}

void runnerLogic(benchmark::State& state) {
    RunnerScreen screen({320, 480});
    measure(state, screen, [&] {
        screen.steady(state.range(0) != 0);
        screen.world.step(kFrameSeconds);
    });
}

void runnerFrame(benchmark::State& state) {
    std::unique_ptr<bench::OffscreenRenderer> offscreen = bench::openOffscreen(state);
    if (!offscreen)
        return;
    gfx::Renderer& renderer = offscreen->renderer;
    const engine::Vec2 size = offscreen->window->drawableSize();
    RunnerScreen screen(size);
    screen.world.setRenderHook([&](engine::World& w) { renderer.render(w, size); });
    measure(
        state, screen,
        [&] {
            screen.steady(state.range(0) != 0);
            screen.world.step(kFrameSeconds);
        },
        [&] {
            // One pixel read waits for the rasteriser, as a real swap waits at vsync.
            benchmark::DoNotOptimize(renderer.readPixels(0, 0, 1, 1));
            offscreen->window->swap();
        });
}

} // namespace

BENCHMARK(runnerLogic)
    ->ArgName("held")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(runnerFrame)
    ->ArgName("held")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
