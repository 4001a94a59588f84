// Event.h — a multicast callback: every handler runs, in the order added, each time the event is raised.
//
// A handler added while the event is being raised is called from the next raise on; one removed while it
// is being raised is not called any more, even later in that raise. A handler that throws is logged as an
// error and the next one runs, so one faulty handler silences no other. Main thread only.
#pragma once

#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace engine {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    using HandlerId = std::uint64_t;
    static constexpr HandlerId kNoHandler = 0;

    // An empty function is not added (kNoHandler).
    HandlerId add(Handler handler) {
        if (!handler)
            return kNoHandler;
        entries_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    // Removing an unknown id does nothing.
    void remove(HandlerId id) {
        for (Entry& e : entries_)
            if (e.id == id)
                e.handler = nullptr;
        compact();
    }
    void clear() {
        for (Entry& e : entries_)
            e.handler = nullptr;
        compact();
    }
    std::size_t size() const {
        return std::size_t(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.handler); }));
    }

    void operator()(Args... args) {
        ++raising_;
        const std::size_t count = entries_.size(); // handlers added now wait for the next raise
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries_[i].handler)
                continue;
            // A copy: the handler may add handlers, which can move the list under it.
            Handler call = entries_[i].handler;
            try {
                call(args...);
            } catch (const std::exception& e) {
                log::error(std::string("An event handler failed: ") + e.what());
            } catch (...) {
                log::error("An event handler failed");
            }
        }
        --raising_;
        compact();
    }

private:
    struct Entry {
        HandlerId id;
        Handler handler; // empty once removed
    };
    void compact() {
        if (raising_ == 0)
            std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }

    std::vector<Entry> entries_; // in the order added
    HandlerId lastId_ = kNoHandler;
    int raising_ = 0; // nesting depth of operator()
};

} // namespace engine
