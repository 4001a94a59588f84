// puzzle_bench — the bubble field's searches on a full field (8 × 11, every usable cell settled): the
// grouping by colour that finds a shot's match, the grouping of drop mode that finds what no longer hangs
// from the ceiling, and the surface walk that picks the next colours, with the heap allocations of one
// search once warm.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/puzzle_bench
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "puzzle/GameProc.h"
#include "puzzle/gBubble.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

// A world with a set-up field whose every usable cell holds a settled bubble of a seeded random colour.
struct FullField {
    engine::World world;
    GameProc* field = nullptr;

    explicit FullField(std::uint64_t seed) {
        world.random().seed(seed);
        engine::Object& o = world.createObject("field");
        world.createObject("shoter", &o.transform()); // the layout object the set-up reads
        field = &o.addComponent<GameProc>();
        world.step(1.0f / 60.0f); // GameProcInit
        field->gf_ofs = 0;
        for (int idx = 0; idx < field->MAX_BUBBLE; ++idx) {
            if (field->parity(idx / field->fw) == 1 && idx % field->fw == 0)
                continue;
            engine::Object& b = world.createObject("ball", &o.transform());
            gBubble& bubble = b.addComponent<gBubble>();
            bubble.field = field;
            bubble.attr = world.random().Int(0, 4);
            bubble.status = BUBBLE_ST::BUBBLE_ALIGN;
            field->SetBubblePos(bubble, idx);
            field->pBubble[std::size_t(idx)] = &bubble;
        }
        field->scanBounds(false, false);
    }
};

template <class Search> void run(benchmark::State& state, Search search) {
    FullField f(7);
    search(*f.field);
    for (auto _ : state)
        search(*f.field);
    state.counters["allocations"] = double(engine::testkit::allocationsDuring([&] { search(*f.field); }));
    state.counters["cells"] = double(f.field->MAX_BUBBLE);
}

void matchSearch(benchmark::State& state) {
    run(state, [](GameProc& f) {
        const int k = f.SetBubbleGroup(f.at(3, 10));
        benchmark::DoNotOptimize(k);
    });
}

void dropSearch(benchmark::State& state) {
    run(state, [](GameProc& f) {
        f.SetBubbleGroup(nullptr);
        int floating = 0;
        for (int idx = 0; idx < f.MAX_BUBBLE; ++idx)
            if (const gBubble* b = f.at(idx))
                floating += b->group != 0;
        benchmark::DoNotOptimize(floating);
    });
}

void surfaceWalk(benchmark::State& state) {
    run(state, [](GameProc& f) {
        f.ChkSurface();
        benchmark::DoNotOptimize(f.surfaceColNum);
    });
}

} // namespace

BENCHMARK(matchSearch);
BENCHMARK(dropSearch);
BENCHMARK(surfaceWalk);
BENCHMARK_MAIN();
