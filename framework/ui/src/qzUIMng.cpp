// qzUIMng.cpp — sampling the pointers, the hot-point passes, picking, focus, hand-over and dispatch.
#include "framework/ui/qzUIMng.h"

#include "framework/ui/qzUIControl.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <string>

namespace qz2D {

namespace {

// The world's cached manager.
struct Instance {
    engine::Ref<qzUIMng> manager;
};

qzUIPointInfo infoOf(const qzHotPoint& p) {
    return {p.id, p.pos, p.delta, p.worldPos, p.worldDelta};
}

void fillFrom(qzUIPointEvent& e, const qzHotPoint& p) {
    e.isMouse = p.isMouse;
    e.AddPoint(infoOf(p));
}

// One button's point from the mouse: a simulated touch moves nothing in the frame its button goes down.
void sampleMouse(qzHotPoint& p, const engine::Input& in, int button, engine::Vec2 mouse, engine::Vec3 world) {
    // Both deltas are taken before the stored position is overwritten. A simulated touch was idle
    // until now, so its old position would give a false jump in the frame it starts.
    p.delta = p.isTouch() && in.buttonDown(button) ? engine::Vec2{0, 0} : mouse - p.pos;
    p.pos = mouse;
    p.worldDelta = world - p.worldPos;
    p.worldPos = world;
    p.pressDown = in.buttonDown(button);
    p.pressUp = in.buttonUp(button);
}

// Where a point's press, moves and release go: its hover, or the grabbing control it pressed.
qzUIControl* targetOf(const qzHotPoint& p) {
    // A grabbing control keeps receiving moves and the release after the pointer has left it;
    // otherwise they follow the hover.
    qzUIControl* pressed = p.pressed.get();
    if (pressed && pressed->grabMouseOrTouch)
        return pressed;
    return p.hover.get();
}

// Capture calls, root down to `ancestor`.
void captureDown(qzUIControl* ancestor, const qzUIEventListener& l, qzUIEvent& event) {
    if (!ancestor)
        return;
    // Recursing before the call visits the root first without building a list of ancestors.
    captureDown(ancestor->parent.get(), l, event);
    event.currentTarget = ancestor;
    l.func(event);
}

std::string nameOf(const engine::Ref<qzUIControl>& c) {
    return c ? c->object().name() : std::string("None");
}

} // namespace

qzUIMng* qzUIMng::inst() {
    engine::World* w = engine::World::current();
    return w ? inst(*w) : nullptr;
}

// Searches the world just while the cache is empty, and may return null if there is no manager.
qzUIMng* qzUIMng::inst(engine::World& world) {
    Instance& cache = world.local<Instance>();
    if (!cache.manager)
        cache.manager = world.findObjectOfType<qzUIMng>();
    return cache.manager.get();
}

engine::Camera* qzUIMng::camera() const {
    return object().getComponent<engine::Camera>();
}

// Without a camera the screen coordinates serve as world coordinates, with z at 0.
engine::Vec3 qzUIMng::toWorld(engine::Vec2 screen) const {
    engine::Camera* c = camera();
    return c ? c->screenToWorldPoint({screen.x, screen.y, 0}) : engine::Vec3{screen.x, screen.y, 0};
}

// Sets up once. If the camera is missing it logs and leaves initialized unset, so a later call can
// try again.
void qzUIMng::Init() {
    if (initialized)
        return;
    if (!camera()) {
        engine::log::error("The qzUIMng should attach to a camera", &object());
        return;
    }
    switch (world().device().platform()) {
    case engine::Platform::Android:
    case engine::Platform::IPhone:
        hasTouch = true;
        break;
    case engine::Platform::WindowsEditor:
    case engine::Platform::MacEditor:
        hasMouse = true;
        break;
    case engine::Platform::Desktop:
        // The desktop program is driven by the mouse, and by touches when a touch screen sends them.
        hasMouse = true;
        hasTouch = true;
        break;
    case engine::Platform::Other:
        break;
    }
    for (int i = 0; i < kTouchPoints; ++i) {
        touchPoints[std::size_t(i)].id = i;
        touchPoints[std::size_t(i)].isMouse = false;
        touchPoints[std::size_t(i)].Reset();
    }
    for (int i = 0; i < kMousePoints; ++i) {
        mousePoints[std::size_t(i)].id = i;
        mousePoints[std::size_t(i)].isMouse = true;
        mousePoints[std::size_t(i)].Reset();
    }
    // Just controls with no control above them are registered as roots; AddControl then collects
    // their descendants.
    world().forEachObjectOfType<qzUIControl>(
        [this](qzUIControl& c) {
            if (!FindParent(c))
                AddControl(&c);
        },
        true);
    world().local<Instance>().manager = this;
    initialized = true;
}

// Press flags last one frame. They are cleared on all points before sampling, since a point that
// is not sampled this time would otherwise repeat its press or release.
void qzUIMng::HandleEvents() {
    for (qzHotPoint& p : touchPoints)
        p.pressDown = p.pressUp = false;
    for (qzHotPoint& p : mousePoints)
        p.pressDown = p.pressUp = false;
    if (hasMouse)
        HandleMouse();
    // Simulated touches own the touch points, so real ones wait until the simulation is off.
    if (hasTouch && !(hasMouse && simulateMouseAsTouch))
        HandleTouches();
}

void qzUIMng::HandleMouse() {
    const engine::Input& in = world().input();
    const engine::Vec2 mouse = in.pointer();
    const engine::Vec3 world = toWorld(mouse);
    // Each mouse button plays one finger, so the touch path can be driven without a touch screen.
    if (simulateMouseAsTouch) {
        for (int b = 0; b < kMousePoints; ++b) {
            qzHotPoint& p = touchPoints[std::size_t(b)];
            p.id = b;
            // The frame of the release still counts as active, because the release step skips
            // inactive points. The point is reset a frame later.
            p.active = in.buttonDown(b) || in.button(b) || in.buttonUp(b);
            if (!p.active) {
                p.Reset();
                continue;
            }
            sampleMouse(p, in, b, mouse, world);
        }
        HandleHotPoints(touchPoints, false);
        return;
    }
    // The mouse has one point per button, all at the same position and active even with no button
    // down, so hovering works without a press.
    for (int b = 0; b < kMousePoints; ++b) {
        qzHotPoint& p = mousePoints[std::size_t(b)];
        p.active = true;
        sampleMouse(p, in, b, mouse, world);
    }
    HandleHotPoints(mousePoints, true);
}

void qzUIMng::HandleTouches() {
    const std::vector<engine::Touch>& touches = world().input().touches();
    std::array<bool, kTouchPoints> seen{};
    for (const engine::Touch& t : touches) {
        if (t.fingerId < 0 || t.fingerId >= kTouchPoints)
            continue; // only ten fingers are tracked
        qzHotPoint& p = touchPoints[std::size_t(t.fingerId)];
        seen[std::size_t(t.fingerId)] = true;
        p.active = true;
        p.pos = t.position;
        p.delta = t.deltaPosition;
        p.worldPos = toWorld(t.position);
        // The earlier position is projected too, so the world delta follows the camera's
        // conversion and not the stored worldPos.
        p.worldDelta = p.worldPos - toWorld(t.position - t.deltaPosition);
        p.pressDown = t.phase == engine::TouchPhase::Began;
        // A cancelled touch counts as a release, so its control does not stay pressed.
        p.pressUp = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
    }
    // A finger gone since its release frame is no longer present.
    for (std::size_t i = 0; i < touchPoints.size(); ++i)
        if (!seen[i] && touchPoints[i].active)
            touchPoints[i].Reset();
    HandleHotPoints(touchPoints, false);
}

// Runs hover, press, move and release in this order, because each step uses the targets set before
// it: a press goes to the control just hovered, and a release still finds the control pressed in
// the same frame.
void qzUIMng::HandleHotPoints(std::span<qzHotPoint> points, bool isMouse) {
    // 1. hover
    const std::size_t hoverCount = isMouse ? std::min<std::size_t>(1, points.size()) : points.size();
    // The mouse points share one position, so picking for the first is enough; the others copy its
    // hover below.
    for (std::size_t i = 0; i < hoverCount; ++i) {
        qzHotPoint& p = points[i];
        if (!p.active)
            continue;
        // A grabbed pointer keeps its hover until release, so dragging across other controls sends
        // them no hover events.
        if (qzUIControl* pressed = p.pressed.get(); pressed && pressed->grabMouseOrTouch)
            continue;
        qzUIControl* picked = PickControl(p.pos);
        qzUIControl* previous = p.hover.get();
        // Stored before the notifications, so handlers already see the new hover.
        p.hover = picked;
        if (picked == previous)
            continue;
        qzUIPointEvent e;
        fillFrom(e, p);
        if (previous)
            previous->OnHoverOut(e);
        if (picked) {
            // The event is reused for the second control, so it is reset between the two.
            e.Reset();
            picked->OnHoverIn(e);
            if (p.isTouch())
                p.pressDown = true; // a finger entering a control presses it
        }
    }
    // 2. mouse extras
    if (isMouse && !points.empty()) {
        // Without this copy, presses of the other buttons would have no target.
        for (std::size_t i = 1; i < points.size(); ++i)
            points[i].hover = points[0].hover;
        const float wheel = world().input().wheel();
        if (qzUIControl* h = points[0].hover.get(); wheel != 0 && h) {
            qzUIWheelEvent e;
            e.delta = wheel;
            h->OnMouseWheel(e);
        }
    }
    // 3. press
    for (qzHotPoint& p : points) {
        if (!p.active || !p.pressDown)
            continue;
        // Chosen again for each point, because the hover step may have changed the hover or set
        // pressDown on a finger that slid in.
        qzUIControl* target = targetOf(p);
        if (target) {
            qzUIPointEvent e;
            fillFrom(e, p);
            target->OnPressDown(e);
        }
        // Stored even when null, so a press over empty space leaves no earlier control as pressed.
        p.pressed = target;
    }
    // 4. move, one event per target carrying all its points in point order
    std::array<bool, kTouchPoints> done{};
    // If fingers 0 and 2 move on one control and finger 1 on another, the first control gets one
    // event with points 0 and 2, then the second gets one with point 1. done keeps point 2 from
    // being sent again.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const qzHotPoint& p = points[i];
        if (done[i] || !p.active || p.delta == engine::Vec2{0, 0})
            continue;
        qzUIControl* target = targetOf(p);
        if (!target)
            continue;
        qzUIPointEvent e;
        e.isMouse = p.isMouse;
        for (std::size_t j = i; j < points.size(); ++j) {
            const qzHotPoint& q = points[j];
            if (done[j] || !q.active || q.delta == engine::Vec2{0, 0} || targetOf(q) != target)
                continue;
            done[j] = true;
            e.AddPoint(infoOf(q));
        }
        target->OnHoverMove(e);
    }
    // 5. release
    for (qzHotPoint& p : points) {
        if (!p.active || !p.pressUp)
            continue;
        qzUIPointEvent e;
        fillFrom(e, p);
        // A touch also leaves the control when it is lifted, so a hover-out follows the release.
        // The mouse stays where it is and gets none.
        if (qzUIControl* target = targetOf(p)) {
            target->OnPressUp(e);
            if (p.isTouch())
                target->OnHoverOut(e);
        }
        // Cleared after the events, because targetOf still needs it to find a grabbing control.
        p.pressed.reset();
    }
}

// Ignores null and controls already listed, then builds the control's subtree from the transforms.
void qzUIMng::AddControl(qzUIControl* ctrl) {
    if (!ctrl)
        return;
    for (const auto& c : controls)
        if (c.get() == ctrl)
            return;
    controls.emplace_back(ctrl);
    FindAndAddChild(*ctrl);
}

void qzUIMng::sortControls() {
    // Stable and in place: equal priorities keep their order, and an ordered list costs one pass.
    if (sorted_.size() != controls.size())
        sorted_ = controls;
    const ControlSorterByPriority less;
    // Insertion sort: priorities 1, 3, 3 become 3, 1, 3 and then 3, 3, 1. Equal ones are not
    // swapped, so the two 3s keep their order.
    for (std::size_t i = 1; i < sorted_.size(); ++i) {
        qzUIControl* c = sorted_[i].get();
        if (!c)
            continue;
        std::size_t j = i;
        while (j > 0 && sorted_[j - 1] && less(c, sorted_[j - 1].get())) {
            std::swap(sorted_[j], sorted_[j - 1]);
            --j;
        }
    }
}

// Searches the control trees by rectangle first, roots in priority order, and turns to colliders
// just when no rectangle was hit. The collider search needs a camera.
qzUIControl* qzUIMng::PickControl(engine::Vec2 screenPos) {
    engine::Camera* cam = camera();
    const engine::Vec3 worldPos = toWorld(screenPos);
    sortControls();
    for (const auto& root : sorted_)
        if (qzUIControl* found = RecursivelyGetUIControl(root.get(), worldPos))
            return found;
    if (!cam)
        return nullptr;
    engine::Ray ray = cam->screenPointToRay(screenPos);
    // Starts the ray at the camera's own z, so colliders are tested from there.
    ray.origin.z = cam->transform().position().z;
    qzUIControl* deepest = nullptr;
    int deepestLevel = -1;
    for (engine::Collider* collider : world().colliders()) {
        if (!collider->intersect(ray))
            continue;
        engine::Object& o = collider->object();
        qzUIControl* c = o.activeInHierarchy() ? o.getComponent<qzUIControl>() : nullptr;
        if (!c || !c->activeInHierarchy())
            continue;
        const int level = c->depthInTree();
        // The deepest control in the tree wins. Since the test is >=, a later collider wins over
        // an earlier one of the same depth, and the start value of -1 lets a root at 0 qualify.
        if (level >= deepestLevel) {
            deepest = c;
            deepestLevel = level;
        }
    }
    return deepest;
}

// Returns the first hit, trying children before their parent. An inactive object or control hides
// its whole subtree.
qzUIControl* qzUIMng::RecursivelyGetUIControl(qzUIControl* ctrl, engine::Vec3 worldPos) {
    if (!ctrl || !ctrl->object().activeSelf() || !ctrl->activeSelf())
        return nullptr;
    // A control with useCollider has no rectangle test, but its children are still searched.
    if (!ctrl->useCollider) {
        const engine::Vec3 at = ctrl->transform().position();
        const engine::Vec2 p{worldPos.x - at.x, worldPos.y - at.y};
        const auto corners = ctrl->GetRectVertices(engine::Space::Self);
        // The low edges belong to the rectangle and the high ones do not: from 0 to 10, x = 0 hits
        // and x = 10 misses, so neighbours sharing an edge do not both match. A miss also rules
        // out the children, even those reaching outside.
        if (!(p.x >= corners[0].x && p.x < corners[2].x && p.y >= corners[0].y && p.y < corners[2].y))
            return nullptr;
    }
    for (std::size_t i = 0; i < ctrl->children.size(); ++i)
        if (qzUIControl* found = RecursivelyGetUIControl(ctrl->children[i].get(), worldPos))
            return found;
    // A control with useCollider is not returned here; it is left to the collider search in
    // PickControl.
    return ctrl->useCollider ? nullptr : ctrl;
}

// Focusing the focused control again does nothing, and null just removes the focus. The old
// control is told first, while focus still names it.
void qzUIMng::SetFocus(qzUIControl* ctrl) {
    qzUIControl* old = focus.get();
    if (old == ctrl)
        return;
    if (old) {
        qzUIFocusEvent e;
        e.relatedTarget = old;
        old->OnUnfocus(e);
    }
    focus = ctrl;
    if (ctrl) {
        qzUIFocusEvent e;
        e.relatedTarget = old;
        ctrl->OnFocus(e);
    }
}

// Takes the pointer with this id away from ctrl and gives it to the parent control, as hover and
// as press. qzUIButton uses it when a press turns into a drag, so that a container can take over
// the movement.
void qzUIMng::HoverOut(qzUIControl* ctrl, int id) {
    if (!ctrl)
        return;
    // With both kinds handled (the desktop), the kind whose point holds the control gives it up.
    const auto holds = [&](const qzHotPoint& p) {
        return p.active && p.id == id && (p.hover.get() == ctrl || p.pressed.get() == ctrl);
    };
    // On the desktop, id 0 may mean finger 0 or mouse button 0. The touch points are used if that
    // finger holds the control; otherwise the mouse points are.
    const bool touches = simulateMouseAsTouch || (hasTouch && !hasMouse) ||
                         (hasTouch && id >= 0 && id < kTouchPoints && holds(touchPoints[std::size_t(id)]));
    std::span<qzHotPoint> points =
        touches ? std::span<qzHotPoint>(touchPoints) : std::span<qzHotPoint>(mousePoints);
    for (qzHotPoint& p : points) {
        if (!p.active || p.id != id)
            continue;
        qzUIPointEvent e;
        fillFrom(e, p);
        ctrl->OnHoverOut(e);
        p.hover.reset();
        qzUIControl* parent = ctrl->parent.get();
        // A root has nobody to pass the pointer to, so the hover just ends.
        if (!parent)
            continue;
        e.Reset();
        p.hover = parent;
        parent->OnHoverIn(e);
        // The mouse is pressed into the parent as a finger is, so a mouse drag passes too.
        e.Reset();
        // Set before the call, so handlers of the parent's press already find the pointer assigned
        // to it.
        p.pressed = parent;
        parent->OnPressDown(e);
    }
}

// Calls the sender's listeners in number order. One that takes part in bubbling is called at the
// sender and then again for each ancestor, with currentTarget telling which; the ancestors' own
// lists are not consulted.
void qzUIMng::DispatchEvent(qzUIControl& sender, qzUIEventListenerList* listeners, qzUIEvent& event) {
    if (!listeners || listeners->empty())
        return;
    // Listeners pushed without a number get the next ones, so the list's numbers keep increasing.
    std::uint64_t last = 0;
    // Orders 3, 3, 1 become 3, 4, 5. The search below relies on rising numbers, and last marks the
    // end of the listeners present at the start.
    for (qzUIEventListener& l : *listeners)
        last = l.order = l.order > last ? l.order : last + 1;
    event.target = &sender;
    std::uint64_t done = 0;
    for (;;) {
        // The next listener after the one called last; later ones were added during this dispatch.
        const auto next =
            std::upper_bound(listeners->begin(), listeners->end(), done,
                             [](std::uint64_t d, const qzUIEventListener& l) { return d < l.order; });
        // Searching the live list again for each step lets handlers add or remove listeners: a
        // removed one is not found, and an added one has a number above last.
        if (next == listeners->end() || next->order > last)
            return;
        // Copied, because the handler may change the list and so invalidate the iterator while it
        // is running.
        const qzUIEventListener l = *next;
        done = l.order;
        // A non-bubbling event is delivered at the sender alone, without capture calls even for a
        // capturing listener.
        if (!event.bubbles) {
            event.eventPhase = qzUIEventPhase::Target;
            event.currentTarget = &sender;
            l.func(event);
            continue;
        }
        if (l.capturePhase) {
            event.eventPhase = qzUIEventPhase::Capture;
            captureDown(sender.parent.get(), l, event);
        }
        event.eventPhase = qzUIEventPhase::Target;
        event.currentTarget = &sender;
        l.func(event);
        // Stopping skips the ancestors but not the remaining listeners, which are still called at
        // the sender.
        if (event.isPropagationStopped())
            continue;
        event.eventPhase = qzUIEventPhase::Bubble;
        for (qzUIControl* a = sender.parent.get(); a; a = a->parent.get()) {
            event.currentTarget = a;
            l.func(event);
        }
    }
}

// Lists the ancestors from the direct parent up to the root, without ctrl itself. Null or a root
// gives an empty list.
std::vector<qzUIControl*> qzUIMng::GetRoutine(const qzUIControl* ctrl) {
    std::vector<qzUIControl*> out;
    for (qzUIControl* c = ctrl ? ctrl->parent.get() : nullptr; c; c = c->parent.get())
        out.push_back(c);
    return out;
}

qzUIControl* qzUIMng::FindRoot(qzUIControl* ctrl) {
    while (ctrl && ctrl->parent)
        ctrl = ctrl->parent.get();
    return ctrl;
}

// Walks the transforms and not the control links, so it works before the tree is built. Objects
// without a control are passed over.
qzUIControl* qzUIMng::FindParent(const qzUIControl& ctrl) {
    for (engine::Transform* t = ctrl.transform().parent(); t; t = t->parent())
        if (qzUIControl* c = t->object().getComponent<qzUIControl>())
            return c;
    return nullptr;
}

// Clears just this control's list. Lists further down are added to, where AddChild ignores
// controls already present.
void qzUIMng::FindAndAddChild(qzUIControl& ctrl) {
    ctrl.children.clear();
    FindAndAddChildRecursively(ctrl, ctrl.transform());
}

void qzUIMng::FindAndAddChildRecursively(qzUIControl& ctrl, engine::Transform& node) {
    for (engine::Transform* child : node.children()) {
        if (qzUIControl* c = child->object().getComponent<qzUIControl>()) {
            ctrl.AddChild(c);
            FindAndAddChildRecursively(*c, *child);
        } else {
            // An object without a control is transparent: for a panel holding a plain node that
            // holds a button, the button becomes a child of the panel.
            FindAndAddChildRecursively(ctrl, *child);
        }
    }
}

void qzUIMng::OnGui(engine::Gui& gui) {
    if (showDebugInfoInGameView)
        ShowDebugInfo(gui, {10, 10, 300, 300});
}

// Draws the focus, the pointers in use and the root controls. Each begin call needs its matching
// end, so an early return must not be placed between them.
void qzUIMng::ShowDebugInfo(engine::Gui& gui, const engine::Rect& rect) {
    constexpr float kIndent = 15;
    const auto indented = [&](const std::string& text) {
        gui.beginHorizontal();
        gui.space(kIndent);
        gui.label(text);
        gui.endHorizontal();
    };
    gui.beginArea(rect, "Debug");
    gui.label("Keyboard Focus: " + nameOf(focus));
    if (hasTouch || simulateMouseAsTouch)
        for (std::size_t i = 0; i < touchPoints.size(); ++i) {
            const qzHotPoint& p = touchPoints[i];
            if (!p.active)
                continue;
            gui.label("Touch[" + std::to_string(i) + "]");
            indented("pos: (" + std::to_string(p.pos.x) + ", " + std::to_string(p.pos.y) + ")");
            indented("hover: " + nameOf(p.hover));
            indented("pressed: " + nameOf(p.pressed));
        }
    // Under simulation the mouse drives the touch points, so its state appears there and this
    // block is left out.
    if (hasMouse && !simulateMouseAsTouch) {
        const qzHotPoint& p = mousePoints[0];
        gui.label("Mouse");
        indented("pos: (" + std::to_string(p.pos.x) + ", " + std::to_string(p.pos.y) + ")");
        indented("hover: " + nameOf(p.hover));
        indented("left-pressed: " + nameOf(mousePoints[0].pressed));
        indented("right-pressed: " + nameOf(mousePoints[1].pressed));
        indented("middle-pressed: " + nameOf(mousePoints[2].pressed));
    }
    gui.label("Root Controls");
    for (std::size_t i = 0; i < controls.size(); ++i)
        indented("[" + std::to_string(i) + "] " + nameOf(controls[i]));
    gui.endArea();
}

} // namespace qz2D
