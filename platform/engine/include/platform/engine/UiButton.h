// UiButton.h — makes a retained UI element clickable.
//
// A press that the UI gives to this button (World.h: the press rule), released while the pointer is over
// the button again, clicks it: onClick runs its handlers in the order added, each with the button's object.
// A release elsewhere, or after the button was hidden or disabled, clicks nothing. Presses reach a button
// only through its element: it needs a UiElement on the same object, and texts or panels without a button
// drawn over it let presses through to it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace engine {

class Object;

class UiButton : public Component {
public:
    Event<Object&> onClick;

    // A press that started on this button is held.
    bool pressed() const { return pressed_; }

private:
    friend class World;
    bool pressed_ = false;
};

} // namespace engine
