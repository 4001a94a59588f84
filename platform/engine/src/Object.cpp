/*
 * Owns an object's components, keeps its active state in step with its ancestors, and delivers
 * named messages to component handlers. Handlers run arbitrary code, so delivery allows for
 * components being added and for the object being destroyed midway.
 */
#include "platform/engine/Object.h"

#include "Guard.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <atomic>

namespace engine {

Object::Object(World& world, std::string name)
    : EngineObject(std::move(name)), world_(&world), transform_(*this) {}

Object::~Object() = default;

void Object::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    refreshActivity();
}

void Object::refreshActivity() {
    Transform* parent = transform_.parent();
    bool now = activeSelf_ && (!parent || parent->object().activeInHierarchy_);
    // Descendants depend on this flag alone, so an unchanged value ends the walk here.
    if (now == activeInHierarchy_)
        return;
    // Must be stored before the recursion, because each child reads it from its parent.
    activeInHierarchy_ = now;
    world_->objectActivityChanged(*this);
    for (Transform* child : transform_.children())
        child->object().refreshActivity();
}

void Object::componentsChanged() {
    // One counter serves all objects, so no two changes share a stamp, even on different objects.
    static std::atomic<std::uint64_t> next{1};
    componentsStamp_ = next.fetch_add(1, std::memory_order_relaxed);
}

void Object::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set before the world hears of the component.
    c.object_ = this;
    components_.push_back(std::move(component));
    componentsChanged();
    world_->attached(c);
}

bool Object::sendMessage(std::string_view name, const MessageArg& arg, SendOptions options) {
    bool received = false;
    Ref<Object> self(this); // a handler may destroy this object at once
    // By index: a handler may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.isDestroying())
            continue;
        if (const MessageHandler* handler = c.findHandler(name)) {
            received = true;
            MessageHandler call = *handler; // the handler may replace itself
            detail::guarded(*this, "a message handler", [&] { call(arg); });
            // Once the object is gone, components_ must not be touched again, so the loop cannot
            // continue.
            if (!self)
                return true;
        }
    }
    if (!received && options == SendOptions::RequireReceiver)
        log::error("SendMessage " + std::string(name) + " has no receiver!", this);
    return received;
}

} // namespace engine
