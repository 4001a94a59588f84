// qzHotPoint.h — one pointer the UI manager tracks from frame to frame: a mouse button or a finger.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

namespace qz2D {

class qzUIControl;

struct qzHotPoint {
    int id = -1;              // index in its array; −1 until the manager's Init
    bool active = false;      // the pointer exists this frame
    bool pressDown = false;   // pressed this frame
    bool pressUp = false;     // released this frame
    engine::Vec2 pos{0, 0};   // screen pixels
    engine::Vec2 delta{0, 0}; // since the last sample
    engine::Vec3 worldPos{0, 0, 0};
    engine::Vec3 worldDelta{0, 0, 0};
    engine::Ref<qzUIControl> hover;   // the control under the pointer
    engine::Ref<qzUIControl> pressed; // the control that received the last press-down
    bool isMouse = false;

    bool isTouch() const { return !isMouse; }
    bool GetMouseButton(int button) const { return isMouse && id == button; }
    // Clears everything but id and isMouse.
    void Reset() {
        active = pressDown = pressUp = false;
        pos = delta = {0, 0};
        worldPos = worldDelta = {0, 0, 0};
        hover.reset();
        pressed.reset();
    }
};

} // namespace qz2D
