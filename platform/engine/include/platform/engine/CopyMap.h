// CopyMap.h — what one World::instantiate(const Object&) copied: every object and component of the copied
// hierarchy paired with its copy.
//
// A copied component reads it in Component::remapReferences to re-point what refers into the original
// hierarchy (Ref<Object>, Ref<SomeComponent>, Transform*, raw object or component pointers) at the copy.
// References to anything outside the copied hierarchy (assets, other objects) stay as they are. The map
// lives only for the duration of the copy; keep none of its pointers.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <type_traits>
#include <unordered_map>

namespace engine {

class CopyMap {
public:
    // The copy of `original`; none when it is not part of the copied hierarchy or was left out.
    EngineObject* copyOf(const EngineObject& original) const {
        auto it = pairs_.find(&original);
        return it == pairs_.end() ? nullptr : it->second;
    }
    template <class T>
    requires std::is_base_of_v<EngineObject, T> T* copyOf(const T& original) const {
        return dynamic_cast<T*>(copyOf(static_cast<const EngineObject&>(original)));
    }

    // The copy of the target when it was copied; otherwise the reference unchanged (none stays none).
    template <class T> Ref<T> remap(const Ref<T>& ref) const { return Ref<T>(remap(ref.get())); }
    template <class T>
    requires std::is_base_of_v<EngineObject, T> T* remap(T* target) const {
        if (!target)
            return nullptr;
        T* copy = copyOf(*target);
        return copy ? copy : target;
    }
    // The transform of the copied object when its object was copied; otherwise unchanged.
    Transform* remap(Transform* target) const {
        if (!target)
            return nullptr;
        Object* copy = copyOf(target->object());
        return copy ? &copy->transform() : target;
    }

    std::size_t size() const { return pairs_.size(); }

private:
    friend class World;
    void add(const EngineObject& original, EngineObject& copy) { pairs_[&original] = &copy; }

    std::unordered_map<const EngineObject*, EngineObject*> pairs_;
};

} // namespace engine
