// qzUIButton.cpp — press, release, hover-out and drag of a button.
#include "framework/ui/qzUIButton.h"

#include "framework/ui/qzUIMng.h"

namespace qz2D {

namespace {

// A bubbling event runs the same listener again for each ancestor of the sender, so this test
// limits the handlers below to the call made for the button itself.
bool atTarget(const qzUIEvent& e) {
    return e.eventPhase == qzUIEventPhase::Target;
}

} // namespace

const std::vector<std::string_view>& qzUIButton::eventNames() {
    static const std::vector<std::string_view> names{"onClick", "onButtonDown", "onButtonUp"};
    return names;
}

const std::vector<std::string_view>& qzUIButton::allEventNames() {
    static const std::vector<std::string_view> names = joinNames(qzUIControl::allEventNames(), eventNames());
    return names;
}

void qzUIButton::CacheEventListeners() {
    qzUIControl::CacheEventListeners();
    onClick = slot("onClick");
    onButtonDown = slot("onButtonDown");
    onButtonUp = slot("onButtonUp");
}

// The base runs first, so listeners bound from the configured events are numbered ahead of these
// four and are called before them.
void qzUIButton::OnCreate() {
    qzUIControl::OnCreate();
    AddEventListener("onPressDown", qzUIEventFunc::Method<qzUIButton>(*this, &qzUIButton::pressedDown));
    AddEventListener("onPressUp", qzUIEventFunc::Method<qzUIButton>(*this, &qzUIButton::pressedUp));
    AddEventListener("onHoverOut", qzUIEventFunc::Method<qzUIButton>(*this, &qzUIButton::hoveredOut));
    AddEventListener("onHoverMove", qzUIEventFunc::Method<qzUIButton>(*this, &qzUIButton::hoverMoved));
}

void qzUIButton::raise(qzUIEventListenerList* list) {
    qzUIEvent e;
    e.bubbles = false;
    send(list, e);
}

void qzUIButton::pressedDown(qzUIEvent& ev) {
    auto& e = static_cast<qzUIPointEvent&>(ev);
    // A second finger that arrives while the button is held is ignored, so pressDownAt and
    // pressingID stay those of the first. Of the mouse buttons, just button 0 counts.
    if (!atTarget(e) || pressing || (e.isMouse && !e.GetMouseButton(0)))
        return;
    pressing = true;
    pressDownAt = e.mainPoint().pos;
    pressingID = e.mainPoint().id;
    if (qzUIMng* m = qzUIMng::inst(world()))
        m->SetFocus(this);
    raise(onButtonDown);
    e.StopPropagation();
}

// A release over the button raises onButtonUp even if the press was cancelled or began elsewhere;
// onClick also needs pressing to be still set.
void qzUIButton::pressedUp(qzUIEvent& ev) {
    auto& e = static_cast<qzUIPointEvent&>(ev);
    if (!atTarget(e) || (e.isMouse && !e.GetMouseButton(0)))
        return;
    raise(onButtonUp);
    if (pressing) {
        pressing = false;
        raise(onClick);
        e.StopPropagation();
    }
}

// Leaving the button drops the press, so a later release gives no click.
void qzUIButton::hoveredOut(qzUIEvent& e) {
    if (!atTarget(e) || !pressing)
        return;
    pressing = false;
    pressingID = -1;
    e.StopPropagation();
}

void qzUIButton::hoverMoved(qzUIEvent& ev) {
    auto& e = static_cast<qzUIPointEvent&>(ev);
    if (!atTarget(e))
        return;
    for (const qzUIPointInfo& p : e.pointInfos()) {
        if (!pressing || p.id != pressingID)
            continue;
        // Squares are compared to avoid a root: with a dragThreshold of 10, a move of (6, 8) gives
        // 100 and reaches it, while (6, 7) gives 85 and does not.
        const engine::Vec2 d = e.mainPoint().pos - pressDownAt;
        if (allowDrag) {
            e.StopPropagation();
        } else if (d.x * d.x + d.y * d.y >= dragThreshold * dragThreshold) {
            // The drag passes to the parent control: the manager ends the hover here, which clears
            // pressing, and presses the pointer into the parent.
            if (qzUIMng* m = qzUIMng::inst(world()))
                m->HoverOut(this, p.id);
            return;
        } else {
            e.StopPropagation();
        }
    }
}

} // namespace qz2D
