// qzUIEventSender.h — binds named notifications of the control on its object to methods of other objects:
// each emitter names a notification and the receivers' published handlers (Component::publish) to
// subscribe, called with the sending object.
//
// Failures, all warnings: no control on the object ("qzUIEventSender: no control on <object>"); a
// notification the control does not publish ("Can not find event <name> in <object>", the next emitter
// goes on); a receiver without that handler ("Can not find method <method> in <receiver>").
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace qz2D {

class qzUIEventSender : public engine::Component {
public:
    struct SlotInfo {
        engine::Ref<engine::Object> receiver;
        std::string method;
    };
    struct Emitter {
        std::string eventName;
        std::vector<SlotInfo> slots;
    };
    std::vector<Emitter> emitterList;

protected:
    void OnCreate() override;
};

} // namespace qz2D
