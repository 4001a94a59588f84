// Singletons.h — a world's registry of its one-of-a-kind objects, by type.
//
// Code that reaches a class-wide instance (the game's main data, the screen manager, the 2D renderer)
// registers it here rather than in a static: each world has its own registry, so two worlds in one
// process never see each other's. Static accessors with no world at hand read the registry of
// World::current() (see World.h).
//
// Lifetime: the registry holds no ownership. An entry reads as none from the moment its object is destroyed
// (a component destroyed with its object, an asset destroyed by its world) and the whole registry dies with
// its world. Main thread of its world only.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/TypeIndex.h"

#include <type_traits>
#include <vector>

namespace engine {

class Singletons {
public:
    // Registers `instance` as this world's T, replacing any earlier one; none clears the entry.
    template <class T> void set(T* instance) {
        static_assert(std::is_base_of_v<EngineObject, T>, "a singleton is an engine object");
        slot(detail::typeIndex<T>()) = Ref<EngineObject>(static_cast<EngineObject*>(instance));
    }
    // This world's T; none when none is registered or the registered one is destroyed.
    template <class T> T* get() const {
        const std::size_t i = detail::typeIndex<T>();
        return i < slots_.size() ? static_cast<T*>(slots_[i].get()) : nullptr;
    }
    // Clears the entry of T only while it is `instance`: a leaving object takes out its own registration,
    // never a successor's.
    template <class T> void clear(const T* instance) {
        if (instance && get<T>() == instance)
            set<T>(nullptr);
    }
    // Clears every entry.
    void clear() { slots_.clear(); }

private:
    Ref<EngineObject>& slot(std::size_t index) {
        if (index >= slots_.size())
            slots_.resize(index + 1);
        return slots_[index];
    }

    std::vector<Ref<EngineObject>> slots_; // by type index
};

} // namespace engine
