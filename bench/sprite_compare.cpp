// sprite_compare — the framework's layered sprites drawn through our GL renderer, side by side with the
// same workload drawn by SFML (one sf::Sprite draw each, and one sf::VertexArray of quads) and by SDL2's
// SDL_RenderGeometry, when they are there.
//
// Workload: N textured 16 × 16 quads from one 256 × 256 atlas in a 320 × 480 target, spread over it; every
// frame 1% or all of them move, the target is cleared, every quad drawn, and one pixel read back so that
// each frame waits for its own drawing. The number is CPU time of the drawing thread per frame per sprite
// (moving the sprites, ours: the layer update and the GL submission); then the ratios ours / peer.
//
//   cmake --preset bench && cmake --build --preset bench --target sprite_compare
//   build/bench/bench/sprite_compare              (SFML needs an X display; without one it is skipped)
//
// Ours runs on SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise; the peers on whatever their
// library opens. A peer that is not built in, or cannot open its target, is reported as skipped.
#include "OffscreenRenderer.h"
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/AllocationCounter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#ifdef ZEL_BENCH_SFML
#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>
#endif

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 480;
constexpr int kQuad = 16;
constexpr int kAtlas = 256;
constexpr int kWarmFrames = 5;

// Where quad i sits at `frame`: spread over the target; a moving quad slides 0…7 pixels sideways.
struct Place {
    float x, y; // bottom-left corner, pixels from the top left
};
Place place(std::size_t i, int frame, bool moving) {
    const float x = float((i * 37) % std::size_t(kWidth - kQuad - 8));
    const float y = float((i * 53) % std::size_t(kHeight - kQuad));
    return {x + (moving ? float(frame % 8) : 0.0f), y};
}

// Every quad, or every 100th, starting at a different one each frame.
template <class Fn> void forMoving(std::size_t n, int percent, int frame, Fn&& fn) {
    const std::size_t stride = percent >= 100 ? 1 : 100;
    for (std::size_t i = std::size_t(frame) % stride; i < n; i += stride)
        fn(i);
}

// The atlas's pixels: a soft checker, so that every peer samples the same texture.
std::vector<std::uint8_t> atlasPixels() {
    std::vector<std::uint8_t> rgba(std::size_t(kAtlas * kAtlas * 4));
    for (int y = 0; y < kAtlas; ++y)
        for (int x = 0; x < kAtlas; ++x) {
            std::uint8_t* p = &rgba[std::size_t((y * kAtlas + x) * 4)];
            const bool odd = ((x / 8) + (y / 8)) % 2 != 0;
            p[0] = odd ? 255 : 96;
            p[1] = std::uint8_t(x);
            p[2] = std::uint8_t(y);
            p[3] = 255;
        }
    return rgba;
}

// CPU time of the calling thread, in nanoseconds.
double threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Per frame of the timed run.
double perFrame(const benchmark::State& state, double total) {
    return total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The warm frames, then `afterWarm` (which clears what they counted), then the timed frames.
template <class Step, class AfterWarm>
void runFrames(benchmark::State& state, Step& step, AfterWarm afterWarm) {
    for (int i = 0; i < kWarmFrames; ++i)
        step();
    afterWarm();
    for (auto _ : state)
        step();
}
template <class Step> void runFrames(benchmark::State& state, Step& step) {
    runFrames(state, step, [] {});
}

void report(benchmark::State& state, long allocations) {
    state.counters["sprites"] = double(state.range(0));
    state.counters["ns/sprite"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (allocations >= 0)
        state.counters["allocs/frame"] = perFrame(state, double(allocations));
}

// ---- ours: one dynamic layer of qzSprite, the world's step drawing through gfx::Renderer

void ours(benchmark::State& state) {
    std::unique_ptr<bench::OffscreenRenderer> offscreen = bench::openOffscreen(state);
    if (!offscreen)
        return;
    engine::log::mute("UpdateBuffers"); // per-sprite and per-mesh lines, as the program mutes them
    engine::log::mute("Apply___");
    const auto n = std::size_t(state.range(0));
    const int percent = int(state.range(1));
    {
        gfx::Renderer& renderer = offscreen->renderer;
        engine::World world;
        const engine::Vec2 size = offscreen->window->drawableSize();
        world.setScreenSize(int(size.x), int(size.y));
        double renderNs = 0; // the renderer's own share of the frames: its render call
        world.setRenderHook([&](engine::World& w) {
            const double start = threadCpuNs();
            renderer.render(w, size);
            renderNs += threadCpuNs() - start;
        });

        engine::Texture2D& atlas = world.createAsset<engine::Texture2D>(kAtlas, kAtlas, "atlas");
        const std::vector<std::uint8_t> pixels = atlasPixels();
        atlas.setPixels(
            0, 0, kAtlas, kAtlas,
            std::span(reinterpret_cast<const engine::Color32*>(pixels.data()), pixels.size() / 4));
        atlas.apply();
        qz2D::qzTextureInfo region{"quad"};
        region.texture = &atlas;
        region.width = region.rawWidth = kQuad;
        region.height = region.rawHeight = kQuad;

        engine::Object& cameraObject = world.createObject("camera");
        cameraObject.transform().setPosition({0, 0, -10});
        cameraObject.addComponent<engine::Camera>().backgroundColor = {0, 0, 0, 1};
        auto& renderer2D = cameraObject.addComponent<qz2D::qz2DRenderer>();
        renderer2D.ResetCamera(true);
        qz2D::qzLayer& layer = renderer2D.CreateLayer();
        std::vector<qz2D::qzSprite*> sprites;
        sprites.reserve(n);
        auto move = [&](std::size_t i, int frame, bool moving) {
            const Place p = place(i, frame, moving);
            // Pixels from the top left to world units around the centre, y up.
            sprites[i]->transform().setLocalPosition(
                {p.x + kQuad / 2.0f - kWidth / 2.0f, kHeight / 2.0f - p.y - kQuad / 2.0f, 0});
        };
        for (std::size_t i = 0; i < n; ++i) {
            engine::Object& o = world.createObject("s", &layer.object().transform());
            auto& s = o.addComponent<qz2D::qzSprite>();
            s.textureInfo(&region);
            s.depth(float(i % 16));
            layer.Add(s, false);
            sprites.push_back(&s);
            move(i, 0, false);
        }
        int frame = 0;
        long allocations = 0; // of the moves and the step, not of the pixel read
        auto step = [&] {
            ++frame;
            allocations += engine::testkit::allocationsDuring([&] {
                forMoving(n, percent, frame, [&](std::size_t i) { move(i, frame, true); });
                world.step(1.0f / 60);
            });
            benchmark::DoNotOptimize(renderer.readPixels(0, 0, 1, 1));
            offscreen->window->swap();
        };
        runFrames(state, step, [&] {
            allocations = 0;
            renderNs = 0;
        });
        report(state, allocations);
        state.counters["render ns/sprite"] = perFrame(state, renderNs) / double(n);
        state.counters["meshes"] = double(layer.liveMeshes().size());
    }
}

// ---- SDL2: one SDL_RenderGeometry call of every quad

void sdlGeometry(benchmark::State& state) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError((std::string("SDL video: ") + SDL_GetError()).c_str());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("sprite_compare", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) {
        state.SkipWithError((std::string("SDL renderer: ") + SDL_GetError()).c_str());
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    state.SetLabel(std::string("SDL ") + info.name);
    std::vector<std::uint8_t> pixels = atlasPixels();
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kAtlas, kAtlas);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kAtlas * 4);

    const auto n = std::size_t(state.range(0));
    const int percent = int(state.range(1));
    std::vector<SDL_Vertex> vertices(n * 4);
    std::vector<int> indices(n * 6);
    const float u = float(kQuad) / kAtlas;
    auto move = [&](std::size_t i, int frame, bool moving) {
        const Place p = place(i, frame, moving);
        SDL_Vertex* v = &vertices[i * 4];
        v[0].position = {p.x, p.y};
        v[1].position = {p.x + kQuad, p.y};
        v[2].position = {p.x + kQuad, p.y + kQuad};
        v[3].position = {p.x, p.y + kQuad};
    };
    for (std::size_t i = 0; i < n; ++i) {
        SDL_Vertex* v = &vertices[i * 4];
        const SDL_FPoint uv[4] = {{0, 0}, {u, 0}, {u, u}, {0, u}};
        for (int k = 0; k < 4; ++k)
            v[k] = {{0, 0}, {255, 255, 255, 255}, uv[k]};
        const int b = int(i * 4);
        const int quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(quad, quad + 6, &indices[i * 6]);
        move(i, 0, false);
    }
    int frame = 0;
    std::uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    auto step = [&] {
        ++frame;
        forMoving(n, percent, frame, [&](std::size_t i) { move(i, frame, true); });
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, texture, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
        SDL_RenderPresent(sdl);
    };
    runFrames(state, step);
    report(state, -1);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
#else
    state.SkipWithError("SDL older than 2.0.18 has no SDL_RenderGeometry");
#endif
}

// ---- SFML: sf::Sprite (one draw each) and sf::VertexArray (one draw of every quad)

#ifdef ZEL_BENCH_SFML
// A render texture of the target's size with the atlas, made once for the whole run (SFML opens a display
// connection per context and gives it back late); none, and the benchmark skipped, without a display.
struct SfmlTarget {
    sf::RenderTexture target;
    sf::Texture atlas;
};
SfmlTarget* openSfml(benchmark::State& state) {
    static std::unique_ptr<SfmlTarget> shared;
    static std::string failure;
    if (!shared && failure.empty()) {
        if (!std::getenv("DISPLAY")) {
            failure = "SFML needs an X display (DISPLAY is not set)";
        } else {
            shared = std::make_unique<SfmlTarget>();
            if (!shared->target.create(kWidth, kHeight) || !shared->atlas.create(kAtlas, kAtlas)) {
                failure = "SFML cannot make its render texture";
                shared.reset();
            } else {
                const std::vector<std::uint8_t> pixels = atlasPixels();
                shared->atlas.update(pixels.data());
            }
        }
    }
    if (!shared)
        state.SkipWithError(failure.c_str());
    return shared.get();
}

// One frame's end for SFML: the drawing is finished before the next frame starts.
void finish(SfmlTarget& t) {
    t.target.display();
    t.target.setActive(true);
    std::uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    benchmark::DoNotOptimize(pixel[0]);
}

void sfmlSprite(benchmark::State& state) {
    SfmlTarget* t = openSfml(state);
    if (!t)
        return;
    const auto n = std::size_t(state.range(0));
    const int percent = int(state.range(1));
    std::vector<sf::Sprite> sprites(n, sf::Sprite(t->atlas, sf::IntRect(0, 0, kQuad, kQuad)));
    auto move = [&](std::size_t i, int frame, bool moving) {
        const Place p = place(i, frame, moving);
        sprites[i].setPosition(p.x, p.y);
    };
    for (std::size_t i = 0; i < n; ++i)
        move(i, 0, false);
    int frame = 0;
    auto step = [&] {
        ++frame;
        forMoving(n, percent, frame, [&](std::size_t i) { move(i, frame, true); });
        t->target.clear(sf::Color::Black);
        for (const sf::Sprite& s : sprites)
            t->target.draw(s);
        finish(*t);
    };
    runFrames(state, step);
    report(state, -1);
}

void sfmlVertexArray(benchmark::State& state) {
    SfmlTarget* t = openSfml(state);
    if (!t)
        return;
    const auto n = std::size_t(state.range(0));
    const int percent = int(state.range(1));
    sf::VertexArray quads(sf::Quads, n * 4);
    auto move = [&](std::size_t i, int frame, bool moving) {
        const Place p = place(i, frame, moving);
        quads[i * 4 + 0].position = {p.x, p.y};
        quads[i * 4 + 1].position = {p.x + kQuad, p.y};
        quads[i * 4 + 2].position = {p.x + kQuad, p.y + kQuad};
        quads[i * 4 + 3].position = {p.x, p.y + kQuad};
    };
    for (std::size_t i = 0; i < n; ++i) {
        const sf::Vector2f uv[4] = {{0, 0}, {kQuad, 0}, {kQuad, kQuad}, {0, kQuad}};
        for (std::size_t k = 0; k < 4; ++k)
            quads[i * 4 + k].texCoords = uv[k];
        move(i, 0, false);
    }
    int frame = 0;
    auto step = [&] {
        ++frame;
        forMoving(n, percent, frame, [&](std::size_t i) { move(i, frame, true); });
        t->target.clear(sf::Color::Black);
        t->target.draw(quads, &t->atlas);
        finish(*t);
    };
    runFrames(state, step);
    report(state, -1);
}
#else
void sfmlSprite(benchmark::State& state) {
    state.SkipWithError("built without SFML (libsfml-dev not found)");
}
void sfmlVertexArray(benchmark::State& state) {
    state.SkipWithError("built without SFML (libsfml-dev not found)");
}
#endif

void workloads(benchmark::internal::Benchmark* b) {
    b->ArgNames({"N", "moving%"});
    for (int n : {1000, 10000, 50000})
        for (int percent : {100, 1})
            b->Args({n, percent});
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// The benchmarks by family, registered in the child process that runs them.
struct Family {
    const char* name;
    void (*run)(benchmark::State&);
};
constexpr Family kOurs{"ours", ours};
constexpr Family kPeers[] = {
    {"sfmlSprite", sfmlSprite}, {"sfmlVertexArray", sfmlVertexArray}, {"sdlGeometry", sdlGeometry}};

// The median CPU time per sprite of every run, written as "family<TAB>args<TAB>ns" lines to `out` (a pipe
// to the parent process), beside the usual console output.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    explicit MedianReporter(int out) : out_(out) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto sprites = run.counters.find("sprites");
            if (run.error_occurred || run.aggregate_name != "median" || sprites == run.counters.end())
                continue;
            const double ns = run.GetAdjustedCPUTime() * 1e6 / sprites->second.value; // ms → ns
            const std::string line =
                run.run_name.function_name + "\t" + run.run_name.args + "\t" + std::to_string(ns) + "\n";
            if (write(out_, line.data(), line.size()) < 0)
                std::perror("sprite_compare: pipe");
        }
    }

private:
    int out_;
};

// Runs one family of benchmarks in a child process and gives its medians, by workload. Each library gets
// a fresh process: their GL contexts (EGL for ours and SDL, GLX for SFML) do not take turns on one thread.
std::map<std::string, double> runFamily(const Family& family) {
    std::map<std::string, double> out;
    int fds[2];
    if (pipe(fds) != 0)
        return out;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        MedianReporter reporter(fds[1]);
        workloads(benchmark::RegisterBenchmark(family.name, family.run));
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    std::istringstream lines(text);
    for (std::string name, args, ns;
         std::getline(lines, name, '\t') && std::getline(lines, args, '\t') && std::getline(lines, ns);)
        out[args] = std::stod(ns);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::map<std::string, double> ourRuns = runFamily(kOurs);
    std::map<std::string, std::map<std::string, double>> peerRuns;
    for (const Family& peer : kPeers)
        peerRuns[peer.name] = runFamily(peer);

    std::printf("\nCPU per frame per sprite, median (ns); ratio ours / peer\n");
    std::printf("%-22s %10s %12s %12s %12s\n", "workload", "ours", "sf::Sprite", "VertexArray",
                "SDL_Geometry");
    for (const auto& [args, ns] : ourRuns) {
        std::printf("%-22s %10.1f", args.c_str(), ns);
        for (const Family& peer : kPeers) {
            const std::map<std::string, double>& runs = peerRuns[peer.name];
            if (auto it = runs.find(args); it != runs.end())
                std::printf(" %12.2f", ns / it->second);
            else
                std::printf(" %12s", "skipped");
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
