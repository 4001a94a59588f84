// ButtonMessage.h — a message button: a label and the name of an operation to run on a target object when
// the button is clicked (the template "ui/buttonMessage"; Global::MakeButtonMessage makes one).
//
// The operation is a handler the target's components publish under `fname` (engine::Object::sendMessage);
// a target without one ignores the call. Without a target Click does nothing. The button publishes "Click"
// itself, so a popup that forwards a tap to it by that name (BasicPopup::Click) reaches it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

#include <string>

namespace engine {
class Object;
}
namespace sprites {
class TextSprite;
}

class ButtonMessage : public engine::Copyable<ButtonMessage> {
public:
    engine::Ref<sprites::TextSprite> txt; // the label
    engine::Ref<engine::Object> target;   // its own object unless set before start
    std::string fname;                    // the operation run on target

    void Click(engine::Object* go);

protected:
    void OnCreate() override;
    void Start() override;
};

// Black marks a screen object as a cover; it has no behaviour.
class Black : public engine::Copyable<Black> {};
