// Message.h — calls by name: a component publishes handlers under names; objects deliver to them.
#pragma once

#include "platform/engine/EngineObject.h"

#include <functional>
#include <string>
#include <variant>

namespace engine {

// The one argument a by-name call may carry.
using MessageArg = std::variant<std::monostate, std::string, float, int, bool, Ref<EngineObject>>;
using MessageHandler = std::function<void(const MessageArg&)>;

enum class SendOptions {
    RequireReceiver,     // no handler of that name on the object logs an error
    DontRequireReceiver, // no handler is fine
};

} // namespace engine
