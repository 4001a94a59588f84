// Event.h — event ids an owner of a machine can pass around, and a latch that turns events raised by
// controls (a click handler, a message) into conditions the machine polls.
//
// The machine itself never raises events. `NULL` is a macro in C++, so the null id is NULL_ID.
#pragma once

#include <cstdint>
#include <functional>

namespace fsm {

struct Event {
    static constexpr std::int32_t UNKNOWN = -1;
    static constexpr std::int32_t NULL_ID = 0;
    static constexpr std::int32_t NEXT = 1;
    static constexpr std::int32_t TRIGGER = 2;
    static constexpr std::int32_t FINISHED = 3;
    static constexpr std::int32_t USER_FIELD = 1000; // the first id of user events

    std::int32_t id = UNKNOWN;
};

// Holds the ids posted since they were last taken, at most one of each. A condition made by `when` takes
// its id when it is there, so one post fires one transition once.
class EventLatch {
public:
    void post(Event e);
    // True once per post of `id`: the id is taken.
    bool take(std::int32_t id);
    bool pending(std::int32_t id) const;
    void clear() { count_ = 0; }
    // A condition for State::Add and UIState::to; the latch must outlive it.
    std::function<bool()> when(std::int32_t id) {
        return [this, id] { return take(id); };
    }

private:
    static constexpr int kCapacity = 16; // ids waiting at once; more are dropped with a warning
    std::int32_t ids_[kCapacity] = {};
    int count_ = 0;
};

} // namespace fsm
