// ScreenBackdrop.h — scales its object so a design-sized background covers the whole screen: by the larger
// of the aspect factors, at start (the screen's controller has set them at creation). Without the
// application object it leaves the scale alone.
#pragma once

#include "platform/engine/Component.h"

class ScreenBackdrop : public engine::Copyable<ScreenBackdrop> {
protected:
    void Start() override;
};
