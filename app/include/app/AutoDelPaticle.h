// AutoDelPaticle.h — destroys its object, after a frame's updates, once the particle effect on that object
// is no longer alive (neither emitting nor holding a living particle). An object without an effect stays.
#pragma once

#include "platform/engine/Component.h"

class AutoDelPaticle : public engine::Copyable<AutoDelPaticle> {
protected:
    void AfterUpdate() override;
};
