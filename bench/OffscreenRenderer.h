// OffscreenRenderer.h — the window and GL renderer the drawing benchmarks run on: a 320 × 480 window on
// SDL's offscreen driver (unless SDL_VIDEODRIVER says otherwise, and with SDL's dummy audio) and a
// started renderer.
#pragma once

#include "platform/desktop/Window.h"
#include "platform/gl/Renderer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

struct OffscreenRenderer {
    // Declared first, so it is destroyed last: the renderer frees its GL objects in the window's context.
    std::unique_ptr<desktop::Window> window;
    gfx::Renderer renderer;
};

// Opens both; when either cannot start, marks the benchmark skipped with the reason and gives none.
inline std::unique_ptr<OffscreenRenderer> openOffscreen(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto out = std::make_unique<OffscreenRenderer>();
    std::string error;
    out->window = desktop::Window::open(desktop::WindowSize{320, 480}, error);
    if (!out->window) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    if (!out->renderer.init()) {
        state.SkipWithError("the renderer cannot start");
        return nullptr;
    }
    return out;
}

} // namespace bench
