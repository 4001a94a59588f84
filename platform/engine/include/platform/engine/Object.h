// Object.h — a scene object: name, tag, layer, activity, one Transform and its components.
//
// Objects are made and owned by the World (World::createObject, World::instantiate); they own their
// components. Searches for components skip inactive objects unless asked otherwise.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Message.h"
#include "platform/engine/Transform.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class Object final : public EngineObject {
public:
    Object(World& world, std::string name);
    ~Object() override;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; } // 0…31, for camera culling
    void setLayer(int layer) { layer_ = layer & 31; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Makes a component, attaches it, and (outside a build) runs its OnCreate and OnEnable at once.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        setFrameHooks(ref, frameHooksOf<T>());
        attach(std::move(owned));
        return ref;
    }

    std::span<const std::unique_ptr<Component>> components() const { return components_; }
    // Changes whenever a component is attached or starts being destroyed; unique across all objects, so a
    // lookup cached with it never matches another object's list.
    std::uint64_t componentsStamp() const { return componentsStamp_; }

    // The first component of type T (or derived from it) on this object, none when absent.
    template <class T> T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying())
                return t;
        return nullptr;
    }
    // Calls fn(T&) for each component of type T on this object, in order; allocates nothing.
    template <class T, class Fn> void forEachComponent(Fn&& fn) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying())
                fn(*t);
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        forEachComponent<T>([&](T& t) { out.push_back(&t); });
        return out;
    }
    // Depth first from this object, children in order; inactive objects only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const Object& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const Object& o) {
            o.forEachComponent<T>([&](T& t) { out.push_back(&t); });
            return true;
        });
        return out;
    }
    // This object first, then its ancestors.
    template <class T> T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->object().getComponent<T>())
                return c;
        return nullptr;
    }

    // Calls the handler `name` on every component of this object that publishes one, in component order.
    // Returns whether any did; with RequireReceiver, none is logged as an error.
    bool sendMessage(std::string_view name, const MessageArg& arg = {},
                     SendOptions options = SendOptions::RequireReceiver);

private:
    friend class World;
    friend class Transform;
    friend class Component;

    void attach(std::unique_ptr<Component> component);
    static void setFrameHooks(Component& c, std::uint8_t hooks) { c.frameHooks_ = hooks; }
    // Calls fn on this object and its descendants until fn returns false.
    template <class Fn> bool visit(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy_)
            return true;
        if (!fn(*this))
            return false;
        for (Transform* child : transform_.children())
            if (!child->object().visit(includeInactive, fn))
                return false;
        return true;
    }
    void refreshActivity(); // after activeSelf or the parent changed

    World* world_;
    Transform transform_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keptAcrossScreens_ = false;
    bool prototype_ = false;     // part of a template's prototype (World::templateComponent): never live
    std::size_t recordSlot_ = 0; // its place in the world's (or its prototype's) object list
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsStamp_ = 0;
    void componentsChanged();
};

} // namespace engine
