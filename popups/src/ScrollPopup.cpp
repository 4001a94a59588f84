/*
 * Runs a popup whose scroll bar decides how far the list in its child "View" is scrolled. A press
 * is handed to tapped(), and while the button stays down each frame clicks whatever lies under the
 * pointer. Click() places the knob, sets ScrollPer to match and writes the list's offset from it.
 */
#include "popups/ScrollPopup.h"

#include "platform/engine/Camera.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace {

constexpr float kKnobTravel = -256; // the knob's local y at ScrollPer 1

} // namespace

void ScrollPopup::remapReferences(const engine::CopyMap& map) {
    // After a copy the references must name the copied bar and knob, not the original's.
    BasicPopup::remapReferences(map);
    ScrollBar = map.remap(ScrollBar);
    ScrollBt = map.remap(ScrollBt);
}

void ScrollPopup::OnCreate() {
    applyFonts();
}

void ScrollPopup::Start() {
    open();
    ScrollPer = 0;
}

void ScrollPopup::SetBlack(engine::Vec3 pos) {
    black = makeBackdrop("ui/noblack", pos);
}

void ScrollPopup::moveKnob(float y) {
    if (engine::Object* knob = ScrollBt.get()) {
        const engine::Vec3 p = knob->transform().position();
        knob->transform().setPosition({p.x, y, p.z});
    }
}

void ScrollPopup::Click(engine::Object& go) {
    if (go.compareTag("SCRBAR")) {
        const engine::Camera* main = world().mainCamera();
        if (!main)
            return;
        const engine::Vec2 pointer = world().input().pointer();
        moveKnob(main->screenToWorldPoint({pointer.x, pointer.y, 0}).y);
        // Read back in local space after the move: a knob at -128 gives 0.5.
        ScrollPer = ScrollBt ? ScrollBt->transform().localPosition().y / kKnobTravel : 0;
    } else if (go.compareTag("SCRHUP") || go.compareTag("SCRHDN")) {
        if (engine::Object* knob = ScrollBt.get())
            knob->transform().setPosition(go.transform().position());
        ScrollPer = go.compareTag("SCRHUP") ? 0 : 1;
    } else {
        return;
    }
    if (engine::Transform* view = transform().findChild("View"))
        if (auto* list = view->object().getComponent<popups::ScrollList>())
            list->ty = ScrollPer * list->scrollHeight();
}

void ScrollPopup::AfterUpdate() {
    if (zoomStep())
        return;
    const engine::Input& in = world().input();
    if (pressedThisFrame()) {
        isRepeat = true;
        if (engine::Object* hit = pointerHit())
            tapped(*hit);
    } else if (isRepeat && in.button(0)) {
        // The hit is looked up anew on each held frame, so the knob follows the pointer only while
        // it is over a part of the bar.
        if (engine::Object* hit = pointerHit())
            Click(*hit);
    }
    if (!in.button(0) || in.buttonUp(0))
        isRepeat = false;
}
