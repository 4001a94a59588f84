// qzUIControl.cpp — slots, bindings, activity and the control tree.
#include "framework/ui/qzUIControl.h"

#include "framework/ui/qzUIEventReceiver.h"
#include "framework/ui/qzUIMng.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace qz2D {

const std::vector<std::string_view>& qzUIControl::eventNames() {
    static const std::vector<std::string_view> names{"onFocus",   "onUnfocus",   "onActive",    "onDeactive",
                                                     "onHoverIn", "onHoverOut",  "onHoverMove", "onPressDown",
                                                     "onPressUp", "onMouseWheel"};
    return names;
}

// Base names come first. Just the views are copied, so the characters behind them must outlive the
// result, as string literals do.
std::vector<std::string_view> qzUIControl::joinNames(const std::vector<std::string_view>& base,
                                                     const std::vector<std::string_view>& own) {
    std::vector<std::string_view> names = base;
    names.insert(names.end(), own.begin(), own.end());
    return names;
}

// The order matters: each event name gets its list, then the configured bindings fill the lists,
// and last the list pointers are cached for use without a lookup.
void qzUIControl::OnCreate() {
    // A name that already has a list keeps it, so listeners added before creation survive.
    for (std::string_view name : GetEventNames())
        if (eventListenerTable.find(name) == eventListenerTable.end())
            eventListenerTable.emplace(std::string(name), qzUIEventListenerList{});
    for (const EventTrigger& trigger : events)
        AddEventListeners(*this, trigger.name, trigger.slots);
    CacheEventListeners();
}

// Unlinks both ways. A child is orphaned just if it still names this control as its parent; one
// that has since moved elsewhere keeps its new link.
void qzUIControl::OnDestroy() {
    if (qzUIControl* p = parent.get())
        p->RemoveChild(this);
    for (const engine::Ref<qzUIControl>& child : children)
        if (qzUIControl* c = child.get(); c && c->parent.get() == this)
            c->parent.reset();
    children.clear();
}

void qzUIControl::CacheEventListeners() {
    onFocus = slot("onFocus");
    onUnfocus = slot("onUnfocus");
    onActive = slot("onActive");
    onDeactive = slot("onDeactive");
    onHoverIn = slot("onHoverIn");
    onHoverOut = slot("onHoverOut");
    onHoverMove = slot("onHoverMove");
    onPressDown = slot("onPressDown");
    onPressUp = slot("onPressUp");
    onMouseWheel = slot("onMouseWheel");
}

// The pointer leads into the table itself, so listeners added later are seen through it. An
// unknown name gives null.
qzUIEventListenerList* qzUIControl::FindSlot(std::string_view name) {
    auto it = eventListenerTable.find(name);
    return it == eventListenerTable.end() ? nullptr : &it->second;
}

// An unknown name creates its list. The same function may be registered once per phase; a repeat
// with the same phase is dropped.
void qzUIControl::AddEventListener(std::string_view name, const qzUIEventFunc& func, bool capturePhase) {
    auto it = eventListenerTable.find(name);
    if (it == eventListenerTable.end())
        it = eventListenerTable.emplace(std::string(name), qzUIEventListenerList{}).first;
    qzUIEventListenerList& list = it->second;
    for (const qzUIEventListener& l : list)
        if (l.capturePhase == capturePhase && l.func == func)
            return;
    // Numbers grow and are not reused after a removal, which keeps the list ordered for the search
    // in qzUIMng::DispatchEvent. With orders 1, 2, 3, removing 3 and adding it again gives 4.
    nextOrder_ = std::max(nextOrder_, list.empty() ? 0 : list.back().order) + 1;
    list.push_back({capturePhase, func, nextOrder_});
}

// Both the phase and the function must match those given to AddEventListener; otherwise nothing is
// removed.
void qzUIControl::RemoveEventListener(std::string_view name, const qzUIEventFunc& func, bool capturePhase) {
    qzUIEventListenerList* list = FindSlot(name);
    if (!list)
        return;
    auto it = std::find_if(list->begin(), list->end(), [&](const qzUIEventListener& l) {
        return l.capturePhase == capturePhase && l.func == func;
    });
    if (it != list->end())
        list->erase(it);
}

void qzUIControl::DispatchEvent(std::string_view name, qzUIEvent& event) {
    if (qzUIEventListenerList* list = FindSlot(name))
        qzUIMng::DispatchEvent(*this, list, event);
}

void qzUIControl::send(qzUIEventListenerList* list, qzUIEvent& event) {
    qzUIMng::DispatchEvent(*this, list, event);
}

// Looks through the receiver's components for the named handler, leaving out controls and
// components being destroyed. Each component that has it is subscribed, and a warning is logged if
// none does.
void qzUIControl::AddEventListeners(qzUIControl& ctrl, std::string_view eventName,
                                    std::span<const SlotInfo> slots) {
    for (const SlotInfo& s : slots) {
        engine::Object* receiver = s.receiver.get();
        if (!receiver)
            continue;
        bool found = false;
        for (const auto& c : receiver->components()) {
            if (c->isDestroying() || dynamic_cast<qzUIControl*>(c.get()))
                continue;
            auto* r = dynamic_cast<qzUIEventReceiver*>(c.get());
            if (const qzUIEventFunc* handler = r ? r->FindUIEventHandler(s.method) : nullptr) {
                ctrl.AddEventListener(eventName, *handler, s.capturePhase);
                found = true;
            }
        }
        if (!found)
            engine::log::warning("Can not find method " + s.method + " in " + receiver->name(), receiver);
    }
}

// One inactive ancestor is enough to make the control inactive here, even if its own flag is set.
bool qzUIControl::activeInHierarchy() const {
    for (const qzUIControl* c = this; c; c = c->parent.get())
        if (!c->active_)
            return false;
    return true;
}

// Passes the value down the control tree. If this control already has it, the call ends and the
// subtree is left as it is.
void qzUIControl::activeInHierarchy(bool value) {
    if (active_ == value)
        return;
    activeSelf(value);
    // Walks by index and rereads the size, because the handlers run by the calls may change the
    // list.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (qzUIControl* c = children[i].get())
            c->activeInHierarchy(value);
}

void qzUIControl::activeSelf(bool value) {
    if (active_ == value)
        return;
    // The flag changes before the notification, so handlers already read the new state.
    active_ = value;
    qzUIEvent e;
    e.bubbles = false;
    if (value)
        OnActive(e);
    else
        OnDeactive(e);
}

bool qzUIControl::IsSelfOrAncestorOf(const qzUIControl* ctrl) const {
    for (const qzUIControl* c = ctrl; c; c = c->parent.get())
        if (c == this)
            return true;
    return false;
}

// Refuses null, the control itself and its own ancestors: a cycle would make the upward walks
// through parent endless.
void qzUIControl::AddChild(qzUIControl* ctrl) {
    if (!ctrl || ctrl->IsSelfOrAncestorOf(this))
        return;
    if (std::any_of(children.begin(), children.end(), [&](const auto& c) { return c.get() == ctrl; }))
        return;
    // Must come before the new link is made, because RemoveChild resets ctrl->parent.
    if (qzUIControl* old = ctrl->parent.get())
        old->RemoveChild(ctrl);
    children.emplace_back(ctrl);
    ctrl->parent = engine::Ref<qzUIControl>(this);
}

// The parent link is cleared just when ctrl was in this list, so a control belonging to another
// parent is not touched.
void qzUIControl::RemoveChild(qzUIControl* ctrl) {
    auto it = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == ctrl; });
    if (it == children.end())
        return;
    children.erase(it);
    ctrl->parent.reset();
}

// A root has depth 0, its child 1, its grandchild 2.
int qzUIControl::depthInTree() const {
    int depth = 0;
    for (const qzUIControl* c = parent.get(); c; c = c->parent.get())
        ++depth;
    return depth;
}

} // namespace qz2D
