/*
 * Gives a component its link to its object and world, its named message handlers, and its routines
 * and delayed calls. Handlers live in the component itself, while routines and delayed calls are
 * kept by the world with the component as owner. Calls that reach the world need object_ to be
 * set.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace engine {

// handlers_ and object_ are not copied, so a copy starts without the original's handlers and has
// to publish its own.
Component::Component(const Component& other)
    : EngineObject(other, CopyOf{}), useGuiLayout(other.useGuiLayout), frameHooks_(other.frameHooks_),
      enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}

World& Component::world() const {
    return object_->world();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Before the component has an object there is no world to tell, so just the flag is stored.
    if (object_)
        world().refreshLive(*this);
}

// Keeps one handler per name: publishing a name again replaces the earlier handler.
void Component::publish(std::string name, MessageHandler handler) {
    for (auto& [n, h] : handlers_)
        if (n == name) {
            h = std::move(handler);
            return;
        }
    handlers_.emplace_back(std::move(name), std::move(handler));
}

const MessageHandler* Component::findHandler(std::string_view name) const {
    for (const auto& [n, h] : handlers_)
        if (n == name)
            return &h;
    return nullptr;
}

RoutineId Component::startRoutine(Routine routine) {
    return world().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    world().stopRoutine(id);
}

void Component::stopAllRoutines() {
    world().stopRoutines(*this);
}

void Component::invoke(std::string name, double delay, double interval) {
    if (object_->prototype_) {
        log::warning("Delayed call " + name + " not made: its object is a template's prototype", object_);
        return;
    }
    World& w = world();
    // At time 10 a delay of 2 is due at 12, and a negative delay is due at once. Repeated names
    // are queued separately.
    w.invocations_.push_back(
        {this, std::move(name), w.time_.time + std::max(delay, 0.0), std::max(interval, 0.0)});
}

// Marks entries without erasing them, so the list keeps its size and order. An empty name matches
// all of this component's calls.
void Component::cancelInvoke(std::string_view name) {
    for (auto& inv : world().invocations_)
        if (inv.owner == this && (name.empty() || inv.name == name))
            inv.cancelled = true;
}

bool Component::isInvoking(std::string_view name) const {
    for (const auto& inv : world().invocations_)
        if (inv.owner == this && !inv.cancelled && (name.empty() || inv.name == name))
            return true;
    return false;
}

} // namespace engine
