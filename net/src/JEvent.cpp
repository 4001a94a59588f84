/*
 * Keeps a list of handlers under a mutex and calls them on whichever thread raises the event.
 * Handlers added through Recorded land in the same event, but their ids are also noted in
 * delegates. That lets RemoveAllEvents take away just those and leave handlers added directly.
 */
#include "net/JEvent.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <exception>
#include <string>

NetHandlerId NetEvent::add(NetHandler handler) {
    std::lock_guard lock(mutex_);
    NetHandlerId id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

bool NetEvent::remove(NetHandlerId id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [id](const auto& h) { return h.first == id; });
    if (it == handlers_.end())
        return false;
    handlers_.erase(it);
    return true;
}

bool NetEvent::empty() const {
    std::lock_guard lock(mutex_);
    return handlers_.empty();
}

void NetEvent::raise(engine::EngineObject* sender, const NetEventArgs& e) const {
    // The handlers run from a copy, outside the lock, so one of them may add or remove handlers
    // without deadlock. A handler removed during a raise can still be called by it.
    std::vector<NetHandler> handlers;
    {
        std::lock_guard lock(mutex_);
        if (handlers_.empty())
            return;
        handlers.reserve(handlers_.size());
        for (const auto& h : handlers_)
            handlers.push_back(h.second);
    }
    for (const NetHandler& handler : handlers) {
        try {
            handler(sender, e);
        } catch (const std::exception& failure) {
            engine::log::error(std::string(failure.what()) + " (in a net event handler)");
        } catch (...) {
            engine::log::error("Unknown failure (in a net event handler)");
        }
    }
}

NetHandlerId JEvent::Recorded::add(NetHandler handler) {
    NetHandlerId id = owner_.MyRealEvent.add(std::move(handler));
    owner_.delegates.push_back(id);
    return id;
}

// An id that is not in delegates is ignored, even if the event itself knows it.
void JEvent::Recorded::remove(NetHandlerId id) {
    auto& list = owner_.delegates;
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end())
        return;
    list.erase(it);
    owner_.MyRealEvent.remove(id);
}

void JEvent::RemoveAllEvents() {
    for (NetHandlerId id : delegates)
        MyRealEvent.remove(id);
    delegates.clear();
}
