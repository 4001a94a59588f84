// EngineObject.h — the base of everything the engine can destroy (scene objects, components, assets),
// and Ref<T>, the one reference type that knows when its target is gone.
//
// Liveness: a Ref reads as none (null) from the moment its target is destroyed; a target that is only
// scheduled for destruction (World::destroy) stays alive until the end of the frame. Two refs are equal when
// they name the same live target; every ref to a destroyed target equals none, and hashes as none does. So a
// ref kept as a key of an unordered container changes its hash when its target dies: take such keys out
// before, or sweep them by iterator (std::erase_if).
#pragma once

#include "platform/engine/Flags.h"

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

using InstanceId = std::int64_t;

// What the editor-era flags said about runtime-made objects; kept as data. Hidden objects stay out of
// searches by name.
enum class HideFlags : std::uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
template <> struct EnableFlags<HideFlags> : std::true_type {};

class EngineObject;

namespace detail {
// Shared by an object and every Ref to it; the object clears `target` as it dies.
struct LifeToken {
    EngineObject* target = nullptr;
    InstanceId id = 0;
};
} // namespace detail

class EngineObject {
public:
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject();

    // Unique for the program's life, increasing in creation order.
    InstanceId instanceId() const { return token_->id; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    HideFlags hideFlags() const { return hideFlags_; }
    void setHideFlags(HideFlags flags) { hideFlags_ = flags; }
    // True once destruction is scheduled; the object is still alive until it happens.
    bool isDestroying() const { return destroying_; }

    const std::shared_ptr<detail::LifeToken>& lifeToken() const { return token_; }

protected:
    explicit EngineObject(std::string name = {});
    // A new object (its own id and life token) with the other's name and hide flags; for copies of
    // components (World::instantiate), never for the implicit copy of a whole type.
    struct CopyOf {};
    EngineObject(const EngineObject& other, CopyOf);
    void markDestroying() { destroying_ = true; }

private:
    friend class World;
    std::shared_ptr<detail::LifeToken> token_;
    std::string name_;
    HideFlags hideFlags_ = HideFlags::None;
    bool destroying_ = false;
};

// A non-owning reference that reads as none once its target is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return token_ && token_->target ? ptr_ : nullptr; }
    T* operator->() const {
        assert(get() && "Ref: the target was destroyed or never set");
        return get();
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    // The target's id, also after it died; 0 for a ref that never had a target.
    InstanceId id() const { return token_ ? token_->id : 0; }
    void reset() { *this = Ref(); }

    // The target seen as another type; none when it is not one.
    template <class U> Ref<U> as() const { return Ref<U>(dynamic_cast<U*>(get())); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeToken> token_;
};

} // namespace engine

// Agrees with ==: a live target hashes by its id, none and every dead ref alike.
template <class T> struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<engine::InstanceId>{}(r ? r.id() : 0);
    }
};
