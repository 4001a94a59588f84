/*
 * Turns a "Click" message into the message named by fname, sent to target. Start makes the object
 * its own target when none is set.
 */
#include "app/ButtonMessage.h"

#include "platform/engine/Object.h"

void ButtonMessage::OnCreate() {
    publish("Click", [this](const engine::MessageArg& arg) {
        const auto* sender = std::get_if<engine::Ref<engine::EngineObject>>(&arg);
        Click(sender ? dynamic_cast<engine::Object*>(sender->get()) : nullptr);
    });
}

void ButtonMessage::Start() {
    if (!target)
        target = &object();
}

void ButtonMessage::Click(engine::Object*) {
    if (engine::Object* t = target.get())
        t->sendMessage(fname, {}, engine::SendOptions::DontRequireReceiver);
}
