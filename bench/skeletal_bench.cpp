// skeletal_bench — what a playing skeleton costs per frame and per bone: the pose alone (keys sampled and
// the bone tree composed), and the whole frame of the component in a headless world (head, events, pose,
// the attached sprites moved and their layer rebuilt), with the heap allocations of a warm frame.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/skeletal_bench
#include "BenchAtlas.h"
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/skeletal/SkeletonData.h"
#include "platform/skeletal/SkeletonPlayer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmFrames = 120;

// A chain of `bones` bones, each keyed in rotation and scale over a 1 s loop with a beat at its start,
// and (with an atlas) one sprite per bone.
std::unique_ptr<skeletal::SkeletonData> chain(int bones, qz2D::qzAtlas* atlas) {
    auto s = std::make_unique<skeletal::SkeletonData>();
    s->setName("skeletal/chain");
    s->atlas = atlas;
    skeletal::ClipData clip;
    clip.name = "wave";
    clip.duration = 1;
    clip.loop = true;
    clip.events = {{0, "beat"}};
    for (int i = 0; i < bones; ++i) {
        s->bones.push_back({"b" + std::to_string(i), i - 1, {{i ? 4.0f : 0.0f, 0}, 0, {1, 1}}});
        s->parents.push_back(i - 1);
        clip.timelines.push_back({i,
                                  skeletal::Channel::Rotation,
                                  {{0, {0, 0}, skeletal::KeyCurve::Smooth}, {0.5f, {10, 0}}, {1, {0, 0}}}});
        clip.timelines.push_back(
            {i, skeletal::Channel::Scale, {{0, {1, 1}}, {0.3f, {1.1f, 0.9f}}, {1, {1, 1}}}});
        if (atlas)
            s->attachments.push_back({"a" + std::to_string(i), i, "part", {}, engine::Color::white(), 0});
    }
    s->clips.push_back(std::move(clip));
    return s;
}

void poseAndCompose(benchmark::State& state) {
    const int bones = int(state.range(0));
    const std::unique_ptr<skeletal::SkeletonData> s = chain(bones, nullptr);
    std::vector<skeletal::BonePose> local(static_cast<std::size_t>(bones));
    std::vector<skeletal::Affine2> world(static_cast<std::size_t>(bones));
    float time = 0;
    for (auto _ : state) {
        time = time + kFrameSeconds < 1 ? time + kFrameSeconds : 0;
        s->clips[0].pose(s->bones, time, local);
        skeletal::composeBones(s->parents, local, world);
        benchmark::DoNotOptimize(world.back());
    }
    state.counters["bones"] = double(bones);
    // Seconds per bone, shown with an SI prefix (20n is 20 ns).
    state.counters["time/bone"] = benchmark::Counter(
        double(bones), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void componentFrame(benchmark::State& state) {
    const int bones = int(state.range(0));
    engine::World world;
    BenchAtlas parts("part");
    qz2D::qzAtlas& atlas = parts.atlas;
    engine::Object& eye = world.createObject("Camera");
    eye.transform().setPosition({0, 0, -10});
    eye.addComponent<engine::Camera>();
    qz2D::qzLayer& layer = eye.addComponent<qz2D::qz2DRenderer>().CreateLayer();

    const std::unique_ptr<skeletal::SkeletonData> s = chain(bones, &atlas);
    engine::Object& figure = world.createObject("Figure", &layer.transform());
    auto& anim = figure.addComponent<skeletal::SkeletonPlayer>();
    anim.skeleton(s.get());
    long beats = 0;
    anim.onEvent.add([&beats](const skeletal::SkeletonEvent&) { ++beats; });
    anim.Play(0);
    for (int i = 0; i < kWarmFrames; ++i)
        world.step(kFrameSeconds);
    long allocations = 0;
    for (auto _ : state)
        allocations += engine::testkit::allocationsDuring([&] { world.step(kFrameSeconds); });
    benchmark::DoNotOptimize(beats);
    state.counters["bones"] = double(bones);
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}

} // namespace

BENCHMARK(poseAndCompose)->Arg(5)->Arg(32)->Arg(256)->Unit(benchmark::kNanosecond);
BENCHMARK(componentFrame)->Arg(5)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
