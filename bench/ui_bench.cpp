// ui_bench — what the UI framework costs: one event run through the dispatcher with 1,000 controls on
// screen, the manager's whole frame while the mouse moves over them, and the frame of a 200-row scroll
// view flinging and springing (rows are buttons with an effect and a sprite in a layer), each with the
// heap allocations of a warm frame.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/ui_bench
#include "BenchAtlas.h"
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIEffect.h"
#include "framework/ui/qzUIMng.h"
#include "framework/ui/qzUIScrollView.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmFrames = 120;
constexpr int kPanels = 10, kButtonsPerPanel = 100; // 1,000 buttons in 10 panels of a 320 × 480 screen

// A world with a UI camera and its manager, everything made by `make` inside one build.
template <class Make> qz2D::qzUIMng& uiWorld(engine::World& world, Make make) {
    world.setScreenSize(320, 480);
    world.device().setPlatform(engine::Platform::WindowsEditor); // the mouse only
    qz2D::qzUIMng* mng = nullptr;
    world.build([&] {
        engine::Object& cam = world.createObject("UICamera");
        cam.transform().setPosition({0, 0, -10});
        auto& camera = cam.addComponent<engine::Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 240;
        mng = &cam.addComponent<qz2D::qzUIMng>();
        make(cam);
    });
    return *mng;
}

template <class T>
T& control(engine::World& world, const std::string& name, engine::Object* parent, engine::Vec2 at,
           engine::Vec2 size) {
    engine::Object& o = world.createObject(name, parent ? &parent->transform() : nullptr);
    o.transform().setLocalPosition({at.x, at.y, 0});
    T& c = o.addComponent<T>();
    c.width(size.x);
    c.height(size.y);
    return c;
}

// Ten panels, each a column of 100 buttons 32 × 4.8 px, tiling the screen.
qz2D::qzUIButton* thousandButtons(engine::World& world) {
    qz2D::qzUIButton* last = nullptr;
    for (int p = 0; p < kPanels; ++p) {
        const float x = -144 + 32.0f * float(p);
        auto& panel = control<qz2D::qzUIControl>(world, "panel", nullptr, {x, 0}, {32, 480});
        for (int b = 0; b < kButtonsPerPanel; ++b)
            last = &control<qz2D::qzUIButton>(world, "button", &panel.object(), {0, 237.6f - 4.8f * float(b)},
                                              {32, 4.8f});
    }
    return last;
}

void dispatchOneEvent(benchmark::State& state) {
    engine::World world;
    qz2D::qzUIButton* target = nullptr;
    uiWorld(world, [&](engine::Object&) { target = thousandButtons(world); });
    long calls = 0;
    // A capture listener and a plain one: five calls for the capture one (panel, button, panel), two more.
    target->AddEventListener("onHoverMove", qz2D::qzUIEventFunc([&calls](qz2D::qzUIEvent&) { ++calls; }),
                             true);
    target->AddEventListener("onHoverMove", qz2D::qzUIEventFunc([&calls](qz2D::qzUIEvent&) { ++calls; }));
    qz2D::qzUIPointEvent event;
    event.isMouse = true;
    event.AddPoint({0, {10, 10}, {1, 0}, {0, 0, 0}, {1, 0, 0}});
    long allocations = 0;
    for (auto _ : state)
        allocations += engine::testkit::allocationsDuring([&] {
            event.Reset();
            target->OnHoverMove(event);
        });
    benchmark::DoNotOptimize(calls);
    state.counters["controls"] = double(kPanels * (kButtonsPerPanel + 1));
    state.counters["allocs/event"] = double(allocations) / double(state.iterations());
}

void managerFrame(benchmark::State& state) {
    engine::World world;
    uiWorld(world, [&](engine::Object&) { thousandButtons(world); });
    // The mouse sweeps down a column, crossing a button every frame: hover-out, hover-in and a move.
    int frame = 0;
    const auto step = [&] {
        world.input().setPointer({150, float(470 - (frame++ % 90) * 5)});
        world.step(kFrameSeconds);
    };
    for (int i = 0; i < kWarmFrames; ++i)
        step();
    long allocations = 0;
    for (auto _ : state)
        allocations += engine::testkit::allocationsDuring(step);
    state.counters["controls"] = double(kPanels * (kButtonsPerPanel + 1));
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}

void scrollViewFrame(benchmark::State& state) {
    constexpr int kRows = 200;
    engine::World world;
    BenchAtlas rowArt("row");
    qz2D::qzUIScrollView* view = nullptr;
    uiWorld(world, [&](engine::Object& cam) {
        qz2D::qzLayer& layer = cam.addComponent<qz2D::qz2DRenderer>().CreateLayer();
        view = &control<qz2D::qzUIScrollView>(world, "list", &layer.object(), {0, 0}, {240, 400});
        engine::Object& content = world.createObject("content", &view->transform());
        content.transform().setLocalPosition({0, 200, 0});
        view->contentAnchor = &content;
        view->contentSize({240, 36.0f * kRows});
        for (int i = 0; i < kRows; ++i) {
            auto& row =
                control<qz2D::qzUIButton>(world, "row", &content, {0, -18 - 36.0f * float(i)}, {240, 32});
            row.allowDrag = false;
            auto& sprite = row.object().addComponent<qz2D::qzSprite>();
            sprite.textureInfo(&rowArt.region);
            sprite.width(240);
            sprite.height(32);
            auto& effect = row.object().addComponent<qz2D::qzUIEffect>();
            qz2D::EffectInfo_Color hover;
            hover.target = &sprite;
            hover.duration = 0.12f;
            hover.propInfos.push_back({qz2D::EffectEventType::Hover, {0.6f, 0.9f, 0.9f, 1}});
            effect.colorInfos.push_back(hover);
        }
    });
    // Every two seconds a fling down the list and back again, so momentum, the spring at the ends and the
    // content's movement all run; the mouse rests over the rows.
    int frame = 0;
    const auto step = [&] {
        if (frame % 120 == 0)
            view->velocity = {0, (frame / 120) % 2 ? -9000.0f : 9000.0f};
        if (frame % 120 == 0)
            view->StartScroll();
        world.input().setPointer({160, float(240 + (frame % 40) * 4)});
        ++frame;
        world.step(kFrameSeconds);
    };
    for (int i = 0; i < kWarmFrames * 2; ++i)
        step();
    long allocations = 0;
    for (auto _ : state)
        allocations += engine::testkit::allocationsDuring(step);
    state.counters["rows"] = double(kRows);
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}

} // namespace

BENCHMARK(dispatchOneEvent)->Unit(benchmark::kNanosecond);
BENCHMARK(managerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(scrollViewFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
