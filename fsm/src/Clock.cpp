/*
 * Looks up the current world on each call, so the results follow whichever world is current then.
 */
#include "Clock.h"

#include "platform/engine/World.h"

#include <cstdio>

namespace fsm::detail {

float frameTime() {
    engine::World* w = engine::World::current();
    return w ? w->time().deltaTime : 0.0f;
}

void appendTime(std::string& line) {
    engine::World* w = engine::World::current();
    char text[32];
    // The 0.0 makes both branches double, which %g expects.
    std::snprintf(text, sizeof text, " at %g", w ? w->time().time : 0.0);
    line += text;
}

} // namespace fsm::detail
