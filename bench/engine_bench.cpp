// engine_bench — what one frame of the engine loop costs with many live components, and how many heap
// allocations a warm frame makes (the goal is none); what destroying many objects costs (linear in N).
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/engine_bench
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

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
    long before = engine::testkit::allocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.step(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] = double(engine::testkit::allocationCount() - before) / double(frames);
    state.counters["components"] = double(state.range(0) + state.range(0) / 10);
}
BENCHMARK(BM_WorldStep)->Arg(100)->Arg(1000)->Arg(10000);

// N children of one parent: the whole world torn down, or every child destroyed in creation order at the
// end of one frame. per_object stays flat when the cost is linear.
void BM_DestroyMany(benchmark::State& state) {
    const bool teardown = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        Object& parent = world->createObject("parent");
        std::vector<Object*> children;
        for (std::int64_t i = 0; i < state.range(0); ++i)
            children.push_back(&world->createObject("c", &parent.transform()));
        state.ResumeTiming();
        if (teardown) {
            world.reset();
            continue;
        }
        for (Object* c : children)
            world->destroy(*c);
        world->step(1.0f / 60.0f);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_object"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyMany)
    ->ArgsProduct({{5000, 50000}, {1, 0}})
    ->ArgNames({"N", "teardown"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
