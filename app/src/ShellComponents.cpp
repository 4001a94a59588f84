/*
 * Registers three components under the names used to look them up; FadeObject also exposes fadein
 * and ntime as named fields, the others none.
 */
#include "app/ShellComponents.h"

#include "app/AutoDelPaticle.h"
#include "app/FadeObject.h"
#include "app/GSM.h"
#include "platform/engine/ComponentRegistry.h"

namespace app {

void registerShellComponents(engine::ComponentRegistry& registry) {
    registry.add<FadeObject>("FadeObject")
        .field("fadein", &FadeObject::fadein)
        .field("ntime", &FadeObject::ntime);
    registry.add<GSM>("GSM");
    registry.add<AutoDelPaticle>("AutoDelPaticle");
}

} // namespace app
