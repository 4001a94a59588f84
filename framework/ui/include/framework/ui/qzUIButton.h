// qzUIButton.h — a control that turns a press and a release on it into button-down, button-up and click
// events, and hands a drag that started on it to its parent control once it moves dragThreshold pixels
// (when allowDrag is off: a button inside a scroll view).
//
// A click needs a press-down and a press-up on the button without a hover-out between them; the mouse
// presses with its left button only. The raised events are non-bubbling qzUIEvents.
//
// The button's own listeners act in the target phase only: the dispatcher also calls a sender's
// listeners once per ancestor in the bubble phase, and one release must raise one button-up.
#pragma once

#include "framework/ui/qzUIControl.h"

namespace qz2D {

class qzUIButton : public qzUIControl {
public:
    static const std::vector<std::string_view>& eventNames();

    qzUIEventListenerList* onClick = nullptr;
    qzUIEventListenerList* onButtonDown = nullptr;
    qzUIEventListenerList* onButtonUp = nullptr;

    bool allowDrag = true;          // keep the pointer however far it moves while pressed
    float dragThreshold = 40;       // pixels before the parent takes the pointer (allowDrag off)
    bool pressing = false;          // a press is in progress
    int pressingID = -1;            // hot-point id of the pressing pointer
    engine::Vec2 pressDownAt{0, 0}; // screen position of the press

    // The base's names followed by this class's own.
    static const std::vector<std::string_view>& allEventNames();
    const std::vector<std::string_view>& GetEventNames() const override { return allEventNames(); }
    void CacheEventListeners() override;

    void OnClick(qzUIEvent& e) { send(onClick, e); }
    void OnButtonDown(qzUIEvent& e) { send(onButtonDown, e); }
    void OnButtonUp(qzUIEvent& e) { send(onButtonUp, e); }

protected:
    void OnCreate() override;
    // Raises a new non-bubbling event through `slot`.
    void raise(qzUIEventListenerList* slot);

private:
    void pressedDown(qzUIEvent& e);
    void pressedUp(qzUIEvent& e);
    void hoveredOut(qzUIEvent& e);
    void hoverMoved(qzUIEvent& e);
};

} // namespace qz2D
