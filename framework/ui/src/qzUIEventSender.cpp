// qzUIEventSender.cpp — subscribing receivers' handlers to a control's notifications.
#include "framework/ui/qzUIEventSender.h"

#include "framework/ui/qzUIControl.h"
#include "platform/engine/Log.h"

namespace qz2D {

// Connects each configured emitter to one of the control's notifications. A missing event or
// method is logged and skipped, so the remaining entries are still connected.
void qzUIEventSender::OnCreate() {
    qzUIControl* ctrl = object().getComponent<qzUIControl>();
    if (!ctrl) {
        engine::log::warning("qzUIEventSender: no control on " + object().name(), &object());
        return;
    }
    for (const Emitter& emitter : emitterList) {
        // Points at the control's own notification, so the handlers added below are called
        // whenever it fires.
        engine::Event<engine::Object&>* notification = ctrl->FindNotification(emitter.eventName);
        if (!notification) {
            engine::log::warning("Can not find event " + emitter.eventName + " in " + object().name(),
                                 &object());
            continue;
        }
        for (const SlotInfo& slot : emitter.slots) {
            engine::Object* receiver = slot.receiver.get();
            if (!receiver)
                continue;
            bool found = false;
            // Each component of the receiver that has the method is subscribed, so one slot may
            // lead to several calls.
            for (const auto& c : receiver->components())
                if (const engine::MessageHandler* h = c->findHandler(slot.method)) {
                    // The handler is captured by copy, and the sending object reaches it wrapped
                    // as a reference argument.
                    notification->add([h = *h](engine::Object& sender) {
                        h(engine::MessageArg(engine::Ref<engine::EngineObject>(&sender)));
                    });
                    found = true;
                }
            if (!found)
                engine::log::warning("Can not find method " + slot.method + " in " + receiver->name(),
                                     receiver);
        }
    }
}

} // namespace qz2D
