// qzUIControl.h — the base of every UI control: a rectangle (qzPlane) in a tree of controls, with its own
// active flag, a picking priority, an optional collider hit test, an optional pointer grab, and a table of
// named event slots, each a list of listeners.
//
// Slots. Creation (OnCreate) makes a slot for every name of GetEventNames() the table lacks, resolves the
// authored bindings in `events`, and caches the slots of the class in its fields (onFocus …); a subclass
// extends GetEventNames and CacheEventListeners. The cached fields point into the table (map nodes never
// move) and are none before creation, when the event methods dispatch nothing.
//
// Bindings. A binding names a receiver object and a method; the method is looked up among the receiver's
// components that publish UI handlers (qzUIEventReceiver.h), so authored data can reach code by name.
// Unresolved bindings log "Can not find method <method> in <object>" and are skipped.
//
// Tree. `parent` and `children` are kept by the manager from the scene hierarchy (qzUIMng) and by
// AddChild / RemoveChild; they are references, so a destroyed control reads as none. A destroyed control
// leaves its parent's list and its children lose their parent.
//
// Not copied by World::instantiate: controls belong to screens, built from their documents.
#pragma once

#include "framework/render/qzPlane.h"
#include "framework/ui/qzUIEvent.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz2D {

class qzUIControl : public qzPlane {
public:
    // One authored binding target.
    struct SlotInfo {
        engine::Ref<engine::Object> receiver;
        std::string method;
        bool capturePhase = false;
    };
    // The bindings of one slot.
    struct EventTrigger {
        std::string name;
        std::vector<SlotInfo> slots;
    };

    static const std::vector<std::string_view>& eventNames();
    static const std::vector<std::string_view>& allEventNames() { return eventNames(); }

    // The base slots, cached at creation.
    qzUIEventListenerList* onFocus = nullptr;
    qzUIEventListenerList* onUnfocus = nullptr;
    qzUIEventListenerList* onActive = nullptr;
    qzUIEventListenerList* onDeactive = nullptr;
    qzUIEventListenerList* onHoverIn = nullptr;
    qzUIEventListenerList* onHoverOut = nullptr;
    qzUIEventListenerList* onHoverMove = nullptr;
    qzUIEventListenerList* onPressDown = nullptr;
    qzUIEventListenerList* onPressUp = nullptr;
    qzUIEventListenerList* onMouseWheel = nullptr;

    engine::Ref<qzUIControl> parent;
    std::vector<engine::Ref<qzUIControl>> children; // in scene-hierarchy order

    int priority = 0;              // picking order among root controls, highest first
    bool useCollider = false;      // hit-test with the object's collider instead of the rectangle
    bool grabMouseOrTouch = false; // once pressed, keep receiving the pointer
    std::vector<EventTrigger> events;

    // ---- slots
    virtual void CacheEventListeners();
    virtual const std::vector<std::string_view>& GetEventNames() const { return eventNames(); }
    // The slot named `name`, or none.
    qzUIEventListenerList* FindSlot(std::string_view name);
    // Appends a listener unless the slot already holds an equal function with the same phase; a missing
    // slot is made.
    void AddEventListener(std::string_view name, const qzUIEventFunc& func, bool capturePhase = false);
    // Removes the first listener with an equal function and the same phase.
    void RemoveEventListener(std::string_view name, const qzUIEventFunc& func, bool capturePhase = false);
    // Dispatches through the slot `name`; nothing without one.
    void DispatchEvent(std::string_view name, qzUIEvent& event);
    // Resolves authored bindings of `eventName` on `ctrl` (see the banner).
    static void AddEventListeners(qzUIControl& ctrl, std::string_view eventName,
                                  std::span<const SlotInfo> slots);

    // ---- event methods: dispatch the cached slot with this control as sender
    void OnFocus(qzUIEvent& e) { send(onFocus, e); }
    void OnUnfocus(qzUIEvent& e) { send(onUnfocus, e); }
    void OnActive(qzUIEvent& e) { send(onActive, e); }
    void OnDeactive(qzUIEvent& e) { send(onDeactive, e); }
    void OnHoverIn(qzUIEvent& e) { send(onHoverIn, e); }
    void OnHoverOut(qzUIEvent& e) { send(onHoverOut, e); }
    void OnHoverMove(qzUIEvent& e) { send(onHoverMove, e); }
    void OnPressDown(qzUIEvent& e) { send(onPressDown, e); }
    void OnPressUp(qzUIEvent& e) { send(onPressUp, e); }
    void OnMouseWheel(qzUIEvent& e) { send(onMouseWheel, e); }

    // A notification of this class named `name` whose handlers take the sending object, for
    // qzUIEventSender; none of the framework's controls publishes any.
    virtual engine::Event<engine::Object&>* FindNotification(std::string_view name) {
        (void)name;
        return nullptr;
    }

    // ---- activity
    // This control and every ancestor control are active.
    bool activeInHierarchy() const;
    // Unchanged: nothing (children are not visited). Otherwise stores it, raises onActive / onDeactive
    // (non-bubbling) and writes the value to every child in order.
    void activeInHierarchy(bool value);
    bool activeSelf() const { return active_; }
    // Stores it and raises onActive / onDeactive when it changes; children are not visited.
    void activeSelf(bool value);
    void Internal_SetActive(bool active) { active_ = active; }

    // ---- tree
    bool IsSelfOrAncestorOf(const qzUIControl* ctrl) const;
    // Refuses none, a current child, this control and its ancestors; otherwise moves ctrl here.
    void AddChild(qzUIControl* ctrl);
    void RemoveChild(qzUIControl* ctrl);
    // The number of ancestor controls.
    int depthInTree() const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

    // The cached slot of `name` (none when the table lacks it); for CacheEventListeners.
    qzUIEventListenerList* slot(std::string_view name) { return FindSlot(name); }
    void send(qzUIEventListenerList* list, qzUIEvent& event);
    // Concatenates a base's names and a class's own, for GetEventNames of subclasses.
    static std::vector<std::string_view> joinNames(const std::vector<std::string_view>& base,
                                                   const std::vector<std::string_view>& own);

    bool active_ = true;
    std::map<std::string, qzUIEventListenerList, std::less<>> eventListenerTable;

private:
    std::uint64_t nextOrder_ = 0; // the last number given to a listener
};

} // namespace qz2D
