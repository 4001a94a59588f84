// JEvent.h — the client's events: a multicast event, and the record of the handlers subscribed through
// MyEvent so that RemoveAllEvents can drop exactly those.
//
// Threads: the client raises its events on the main thread and on the socket thread, so the handler list
// of NetEvent is guarded; a handler runs on the thread that raises. Handlers run in the order added,
// outside the lock (a handler may add or remove handlers; the change counts from the next raise). A
// handler that throws a std::exception is logged as an error and the next handler still runs: a bad
// received number ends the handling of that message only, never the frame or the socket thread.
//
// JEvent's `delegates` belongs to the thread that subscribes (the main thread).
#pragma once

#include "net/NetEventArgs.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
class EngineObject;
}

using NetHandler = std::function<void(engine::EngineObject* sender, const NetEventArgs& e)>;
using NetHandlerId = std::uint64_t; // names a subscription; 0 is none

// A multicast event.
class NetEvent {
public:
    NetHandlerId add(NetHandler handler);
    bool remove(NetHandlerId id); // false when not subscribed
    bool empty() const;
    // Calls every handler with (sender, e); see the banner for failures.
    void raise(engine::EngineObject* sender, const NetEventArgs& e) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<NetHandlerId, NetHandler>> handlers_; // in the order added
    NetHandlerId nextId_ = 1;
};

class JEvent {
public:
    // Subscriptions through MyEvent: recorded in `delegates` as well as added to MyRealEvent.
    class Recorded {
    public:
        NetHandlerId add(NetHandler handler);
        void remove(NetHandlerId id);

    private:
        friend class JEvent;
        explicit Recorded(JEvent& owner) : owner_(owner) {}
        JEvent& owner_;
    };

    std::vector<NetHandlerId> delegates; // the handlers subscribed through MyEvent
    NetEvent MyRealEvent;                // the event that is raised; direct subscriptions are not recorded

    Recorded MyEvent() { return Recorded(*this); }
    // Removes every recorded handler from MyRealEvent, then empties `delegates`; direct ones stay.
    void RemoveAllEvents();
    // Raises MyRealEvent with (o, e).
    void OnEvent(engine::EngineObject* o, const NetEventArgs& e) const { MyRealEvent.raise(o, e); }
};
