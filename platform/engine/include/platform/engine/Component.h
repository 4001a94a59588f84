// Component.h — behaviour attached to a scene object, called by the world at fixed points of each frame.
//
// Order within a frame (see World.h): Start for components that have not started, Update, routines and
// delayed calls, AfterUpdate, the after-update services (sprite animation, then clipping and stand-alone
// sprites, then the 2D renderer), drawing, the GUI pass (OnGui), end-of-frame routines, then deferred
// destruction and screen loads.
//
// OnCreate runs once, when the component is made (while a template or screen is being built: after the
// whole build exists), as soon as its object is active in the hierarchy; it runs also when the component
// itself starts disabled. OnEnable/OnDisable follow the component's enabled flag together with its
// object's activity. Start runs once, before the first Update, never inside the call that made the
// component; a component made during a frame starts before that frame's next phase and first updates in
// the next frame. Update, AfterUpdate and OnGui run only while enabled and active; OnGui runs once or twice
// a frame (see useGuiLayout and Gui.h). OnDestroy runs when
// the component or its object is destroyed, after OnDisable.
//
// A hook that throws is logged as an error; the frame goes on.
//
// The world visits a component in the Update, AfterUpdate and GUI passes only when its type overrides that
// hook (frameHooks(), read from the type when the component is added); afterUpdateOrder() is read once, then.
//
// Copies (World::instantiate of an object): a component type takes part by deriving from Copyable (below),
// which makes Component::clone from its copy constructor. The copy constructor copies the type's own fields;
// the base part (owner, registration, routines, delayed calls, published handlers, which capture `this`)
// starts empty as in a new component, except the enabled flag, the name and the hide flags. So publish
// handlers in OnCreate, not in the constructor, or a copy goes without them. A component whose fields
// point into its own hierarchy overrides remapReferences and re-points them with the CopyMap:
//   class Follow : public engine::Copyable<Follow> {
//   public:
//       engine::Ref<engine::Object> target;
//   protected:
//       void remapReferences(const engine::CopyMap& map) override { target = map.remap(target); }
//   };
// A type that is not Copyable is left out of copies with a warning.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Message.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class CopyMap;
class Object;
class Transform;
class World;
class Gui;

// Where a component's AfterUpdate runs among the after-update work; later groups run later.
enum class AfterUpdateOrder {
    Normal,          // every ordinary component, in creation order
    SpriteAnimation, // frame animation players
    Clipping,        // clip rectangles and stand-alone sprites
    Renderer,        // the 2D renderer: after all other per-frame work
};

// The per-frame hooks a component type overrides, as bits of Component::frameHooks().
namespace frame_hook {
inline constexpr std::uint8_t kUpdate = 1;
inline constexpr std::uint8_t kAfterUpdate = 2;
inline constexpr std::uint8_t kOnGui = 4;
inline constexpr std::uint8_t kAll = kUpdate | kAfterUpdate | kOnGui;
} // namespace frame_hook

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    Object& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and created.
    bool isActiveAndEnabled() const { return live_; }
    bool started() const { return started_; }

    // Handlers other code may call by name (messages, delayed calls, authored bindings).
    void publish(std::string name, MessageHandler handler);
    const MessageHandler* findHandler(std::string_view name) const;

    // Routines owned by this component.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Calls the published handler `name` after `delay` seconds of game time, and then every `interval`
    // seconds when interval > 0. Runs while the component is disabled, until cancelled or destroyed.
    void invoke(std::string name, double delay, double interval = 0);
    void cancelInvoke(std::string_view name); // empty name cancels all
    bool isInvoking(std::string_view name) const;

    virtual AfterUpdateOrder afterUpdateOrder() const { return AfterUpdateOrder::Normal; }
    // The frame_hook bits of the hooks this component's type overrides; all of them when the type could
    // not be read (a final type, a private or overloaded hook).
    std::uint8_t frameHooks() const { return frameHooks_; }

    // On: each frame's OnGui runs a Layout pass before the Repaint pass, so automatic layout can measure
    // before it draws. Off: the Repaint pass only, for a component that draws at given rectangles.
    bool useGuiLayout = true;

protected:
    // The base part of a copy (see the banner); for copy constructors of component types.
    Component(const Component& other);

    // A new, unattached component with this one's fields; none when this type cannot be copied.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    // Runs on a copy once the whole copied hierarchy exists, before its OnCreate.
    virtual void remapReferences(const CopyMap& map) { (void)map; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void AfterUpdate() {}
    virtual void OnGui(Gui&) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // The primary pointer went down over this object's collider; and went up after such a press,
    // wherever the pointer is then.
    virtual void OnPointerDown() {}
    virtual void OnPointerUp() {}

private:
    friend class World;
    friend class Object;

    Object* object_ = nullptr;
    std::vector<std::pair<std::string, MessageHandler>> handlers_;
    std::size_t slot_ = 0; // index in the world's component list
    // Index in the world's Update, AfterUpdate and GUI lists, for the hooks in frameHooks_.
    std::size_t hookSlots_[3] = {};
    std::uint8_t frameHooks_ = frame_hook::kAll;
    std::uint8_t afterUpdateList_ = 0; // afterUpdateOrder() when attached
    bool enabled_ = true;
    bool created_ = false; // OnCreate has run
    bool live_ = false;    // OnEnable has run without a later OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool tornDown_ = false; // OnDisable/OnDestroy have run
};

// Reads which frame hooks T overrides: a hook T leaves alone still names Component's own.
template <class T> struct HookProbe : T {
    static constexpr std::uint8_t hooks() {
        std::uint8_t bits = 0;
        if constexpr (requires { &HookProbe::Update; }) {
            if constexpr (!std::is_same_v<decltype(&HookProbe::Update), void (Component::*)()>)
                bits |= frame_hook::kUpdate;
        } else {
            bits |= frame_hook::kUpdate;
        }
        if constexpr (requires { &HookProbe::AfterUpdate; }) {
            if constexpr (!std::is_same_v<decltype(&HookProbe::AfterUpdate), void (Component::*)()>)
                bits |= frame_hook::kAfterUpdate;
        } else {
            bits |= frame_hook::kAfterUpdate;
        }
        if constexpr (requires { &HookProbe::OnGui; }) {
            if constexpr (!std::is_same_v<decltype(&HookProbe::OnGui), void (Component::*)(Gui&)>)
                bits |= frame_hook::kOnGui;
        } else {
            bits |= frame_hook::kOnGui;
        }
        return bits;
    }
};

template <class T> constexpr std::uint8_t frameHooksOf() {
    if constexpr (std::is_final_v<T>)
        return frame_hook::kAll;
    else
        return HookProbe<T>::hooks();
}

// Gives a component type clone() by its copy constructor; Base is the type's own base class:
//   class Spinner : public engine::Copyable<Spinner> { … };
//   class BoxCollider : public engine::Copyable<BoxCollider, Collider> { … };
// A type derived further that is not Copyable itself is not copied, rather than cut down to Derived.
template <class Derived, class Base = Component> class Copyable : public Base {
public:
    using Base::Base;

protected:
    std::unique_ptr<Component> clone() const override {
        if (typeid(*this) != typeid(Derived))
            return nullptr;
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace engine
