// AppData.h — the application object as the popups reach it: quietly absent in screens without one.
#pragma once

#include "app/MainData.h"
#include "platform/engine/World.h"

namespace popups::detail {

// The world's MainData when one registered itself; none otherwise, without a log line.
inline MainData* appData(engine::World& world) {
    return world.singletons().get<MainData>();
}

// The socket client a popup or board talks through: its own when one is wired, else the application
// object's; none without either.
inline Jnet* clientFor(engine::World& world, const engine::Ref<Jnet>& own) {
    if (own)
        return own.get();
    MainData* main = appData(world);
    return main ? main->network.get() : nullptr;
}

// Shows `line` with "no connection" in the application's language, or hides it; nothing without a line.
void showNoConnection(engine::World& world, engine::Object* line, bool shown);

// Every text sprite under `root` (hidden ones too) in the application font; nothing without MainData.
void applyAppFont(engine::Object& root);

} // namespace popups::detail
