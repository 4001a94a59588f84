// Time.h — the engine's clocks for the current frame. All times are seconds.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0;             // this frame's time × timeScale
    float unscaledDeltaTime = 0;     // this frame's time as measured (or as fixed by the caller)
    float smoothDeltaTime = 0;       // deltaTime smoothed over recent frames
    double time = 0;                 // sum of deltaTime since start
    double unscaledTime = 0;         // sum of unscaledDeltaTime since start
    double realtimeSinceStartup = 0; // wall time since start; with a fixed step it equals unscaledTime
    std::int64_t frameCount = 0;     // frames begun since start; 1 during the first frame
    float timeScale = 1;             // the engine's own scale (0…100); the game's is MainData.TimeScale
};

} // namespace engine
