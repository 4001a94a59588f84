// Guard.h — runs a hook so that a failure inside it is logged and ends only that hook.
#pragma once

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <exception>
#include <string>

namespace engine::detail {

// The object's world is current while the hook runs.
template <class Fn> void guarded(const Object& object, const char* hook, Fn&& fn) {
    World::Scope scope(object.world());
    try {
        fn();
    } catch (const std::exception& e) {
        log::error(std::string(e.what()) + " (in " + hook + " of " + object.name() + ")", &object);
    } catch (...) {
        log::error(std::string("Unknown failure (in ") + hook + " of " + object.name() + ")", &object);
    }
}

} // namespace engine::detail
