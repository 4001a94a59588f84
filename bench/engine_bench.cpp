// engine_bench — what one frame of the engine loop costs with many live components, and how many heap
// allocations a warm frame makes (the goal is none).
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/engine_bench
#include "engine/World.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

} // namespace

// The hook pairs malloc with free on purpose; the compiler cannot see that it is one allocator.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

class Mover : public Component {
protected:
    void Update() override { transform().translate(kForward * world().time().deltaTime); }
    void AfterUpdate() override { (void)transform().localToWorld(); }
};

class Waiter : public Component {
protected:
    void Start() override { startRoutine(loop()); }

private:
    Routine loop() {
        for (;;)
            co_await nextFrame();
    }
};

void buildScene(World& world, int count) {
    for (int i = 0; i < count; ++i) {
        Object& o = world.createObject("o");
        o.addComponent<Mover>();
        if (i % 10 == 0)
            o.addComponent<Waiter>();
    }
}

void BM_WorldStep(benchmark::State& state) {
    World world;
    buildScene(world, int(state.range(0)));
    for (int i = 0; i < 10; ++i)
        world.step(1.0f / 60.0f); // warm: starts, first routine waits, capacities
    long before = allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocations.load() - before) / double(frames);
    state.counters["components"] = double(state.range(0) + state.range(0) / 10);
}
BENCHMARK(BM_WorldStep)->Arg(100)->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
