// document_bench — what reading a screen document costs (parse and check) and what building it costs, for a
// large screen: 500 objects in groups of ten, each with a collider, some with cameras, lights and sound, and
// references between them. Building must stay well under a frame (16 ms).
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/document_bench
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Document.h"
#include "platform/engine/World.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

using namespace engine;

class Follower : public Copyable<Follower> {
public:
    Ref<Object> target;
    float speed = 0;
    int hp = 0;
    std::string label;
};

// `groups` parents of ten children each; every child follows its group's first child.
std::string largeScreen(int groups) {
    std::string text = R"({"objects": [)";
    for (int g = 0; g < groups; ++g) {
        char head[160];
        std::snprintf(head, sizeof head,
                      R"(%s{"name": "Group%d", "layer": %d, "transform": {"position": [%d, 0, 0]},
  "children": [)",
                      g ? "," : "", g, g % 32, g * 10);
        text += head;
        for (int c = 0; c < 10; ++c) {
            char child[640];
            std::snprintf(
                child, sizeof child,
                R"(%s{"name": "Item%d", "tag": "Item", "transform": {"position": [0, %d, 1], "rotation": [0, 0, %d], "scale": [1, 2, 1]},
  "components": [{"type": "BoxCollider", "size": [10, 20, 0], "center": [0, 5, 0]},
                 {"type": "Follower", "target": "Group%d/Item0", "speed": 1.5, "hp": %d, "label": "item %d"}%s]})",
                c ? "," : "", c, c * 20, c * 9, g, c * 10, c,
                c == 0
                    ? R"(, {"type": "Camera", "orthographic": true, "orthographicSize": 240, "backgroundColor": "#0E1330"})"
                : c == 1 ? R"(, {"type": "Light", "lightType": "Spot", "spotAngle": 40, "color": [1, 0.8, 0.5]})"
                : c == 2 ? R"(, {"type": "AudioSource", "volume": 0.5, "loop": true})"
                         : "");
            text += child;
        }
        text += "]}";
    }
    return text + "]}";
}

ComponentRegistry makeRegistry() {
    ComponentRegistry registry;
    registerEngineComponents(registry);
    registry.add<Follower>("Follower")
        .reference("target", &Follower::target)
        .field("speed", &Follower::speed)
        .field("hp", &Follower::hp)
        .field("label", &Follower::label);
    return registry;
}

void BM_ParseAndCheck(benchmark::State& state) {
    const ComponentRegistry registry = makeRegistry();
    const std::string text = largeScreen(int(state.range(0)) / 10);
    std::string error;
    for (auto _ : state) {
        auto doc = Document::parse(text, "large.json", DocumentKind::Screen, registry, error);
        if (!doc) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseAndCheck)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_BuildScreen(benchmark::State& state) {
    const ComponentRegistry registry = makeRegistry();
    std::string error;
    auto doc = Document::parse(largeScreen(int(state.range(0)) / 10), "large.json", DocumentKind::Screen,
                               registry, error);
    if (!doc) {
        state.SkipWithError(error.c_str());
        return;
    }
    World world;
    world.registerScreen("large", [&](World& w) { doc->build(w); });
    world.registerScreen("empty", [](World&) {});
    for (auto _ : state) {
        world.loadScreenNow("large"); // the build measured
        state.PauseTiming();
        world.loadScreenNow("empty"); // the teardown not
        state.ResumeTiming();
    }
    state.counters["objects"] = double(doc->objectCount());
}
BENCHMARK(BM_BuildScreen)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
