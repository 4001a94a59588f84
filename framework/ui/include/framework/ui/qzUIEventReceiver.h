// qzUIEventReceiver.h — what a component offers to authored event bindings: handlers taking a UI event,
// published under method names. qzUIControl::AddEventListeners looks a binding's method up on every such
// component of the receiver object.
//
// A component derives from it besides engine::Component and publishes in OnCreate (or earlier):
//   class Score : public engine::Component, public qz2D::qzUIEventReceiver {
//       void OnCreate() override { PublishUIEventHandler("Clicked", [this](qz2D::qzUIEvent&) { ++n; }); }
//   };
// The published function carries the receiver and the method name as its identity, so binding it twice
// to one slot keeps one listener. Publishing a name again replaces its handler. Handlers capture their
// component, so a copy starts without any.
#pragma once

#include "framework/ui/qzUIEvent.h"

#include <string>
#include <string_view>
#include <vector>

namespace qz2D {

class qzUIEventReceiver {
public:
    // The handler published under `method`, or none.
    const qzUIEventFunc* FindUIEventHandler(std::string_view method) const {
        for (const Entry& e : handlers_)
            if (e.name == method)
                return &e.func;
        return nullptr;
    }

protected:
    qzUIEventReceiver() = default;
    // A copy starts without handlers: the published ones belong to the original.
    qzUIEventReceiver(const qzUIEventReceiver&) {}
    qzUIEventReceiver& operator=(const qzUIEventReceiver&) { return *this; }
    ~qzUIEventReceiver() = default;

    void PublishUIEventHandler(std::string method, qzUIEventFunc::Call call) {
        for (Entry& e : handlers_)
            if (e.name == method) {
                e.func = qzUIEventFunc(this, e.key, std::move(call));
                return;
            }
        // The key is the entry's number, stable as the list grows.
        const void* key = reinterpret_cast<const void*>(handlers_.size() + 1);
        handlers_.push_back({std::move(method), key, qzUIEventFunc(this, key, std::move(call))});
    }

private:
    struct Entry {
        std::string name;
        const void* key;
        qzUIEventFunc func;
    };
    std::vector<Entry> handlers_;
};

} // namespace qz2D
