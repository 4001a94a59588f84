// qzUIPanel.cpp — the panel's slots and the fade effect that follows them.
#include "framework/ui/qzUIPanel.h"

#include "framework/ui/qzPanelFadeEffect.h"

namespace qz2D {

// Publishes the panel's fade events by name and drives an object's opacity from them. The name
// lists are static locals built on first use, so a derived list can join its base's list whatever
// order the source files initialise in. Raised events go through the listener lists cached in
// CacheEventListeners to the fade effect's handlers, which switch the object on, set its alpha
// from the event's ratio and switch it off at the end.
const std::vector<std::string_view>& qzUIPanel::eventNames() {
    static const std::vector<std::string_view> names{"onEnter",         "onExit",   "onStartFadeIn",
                                                     "onFinishFadeIn",  "onFadeIn", "onStartFadeOut",
                                                     "onFinishFadeOut", "onFadeOut"};
    return names;
}

const std::vector<std::string_view>& qzUIPanel::allEventNames() {
    static const std::vector<std::string_view> names = joinNames(qzUIControl::allEventNames(), eventNames());
    return names;
}

void qzUIPanel::CacheEventListeners() {
    qzUIControl::CacheEventListeners();
    onEnter = slot("onEnter");
    onExit = slot("onExit");
    onStartFadeIn = slot("onStartFadeIn");
    onFinishFadeIn = slot("onFinishFadeIn");
    onFadeIn = slot("onFadeIn");
    onStartFadeOut = slot("onStartFadeOut");
    onFinishFadeOut = slot("onFinishFadeOut");
    onFadeOut = slot("onFadeOut");
}

void qzUIPanel::raise(qzUIEventListenerList* list) {
    qzUIEvent e;
    e.bubbles = false;
    send(list, e);
}

// onFadeIn and onFadeOut need this overload, because the fade effect casts their events to
// qzUIRatioEvent without a check.
void qzUIPanel::raise(qzUIEventListenerList* list, float ratio) {
    qzUIRatioEvent e;
    e.bubbles = false;
    e.ratio = ratio;
    send(list, e);
}

void qzPanelFadeEffect::OnCreate() {
    // Running the rest twice would add each listener a second time.
    if (inited)
        return;
    panel = object().getComponent<qzUIPanel>();
    colorCtrl = object().getComponent<qzSpriteColorController>();
    if (qzUIPanel* p = panel.get()) {
        p->AddEventListener("onStartFadeIn", qzUIEventFunc(this, "start in", [this](qzUIEvent&) {
                                object().setActive(true);
                                setAlpha(0);
                            }));
        p->AddEventListener("onFadeIn", qzUIEventFunc(this, "in", [this](qzUIEvent& e) {
                                setAlpha(static_cast<qzUIRatioEvent&>(e).ratio);
                            }));
        // Inverted, so a ratio of 0.25 gives alpha 0.75 here but 0.25 during the fade in.
        p->AddEventListener("onFadeOut", qzUIEventFunc(this, "out", [this](qzUIEvent& e) {
                                setAlpha(1 - static_cast<qzUIRatioEvent&>(e).ratio);
                            }));
        p->AddEventListener("onFinishFadeOut", qzUIEventFunc(this, "finish out", [this](qzUIEvent&) {
                                object().setActive(false);
                            }));
    }
    inited = true;
}

// Writes white with the given alpha, which replaces any other tint on the controller; without a
// controller nothing happens.
void qzPanelFadeEffect::setAlpha(float alpha) {
    if (qzSpriteColorController* c = colorCtrl.get())
        c->color({1, 1, 1, alpha});
}

} // namespace qz2D
