// NetEventArgs.h — the arguments of the client's events.
#pragma once

#include <cstdint>

namespace engine {
class EngineObject;
}

struct NetEventArgs {
    engine::EngineObject* mObject = nullptr; // what raised it: the client
    std::int32_t mState = 0;                 // 0 = success or data waiting, 1 = failure
};
