// BubbleShooter.h — aiming and firing the field's shooter bubble with the pointer.
//
// Holding the primary button aims: the angle from the layout object "shoterhead" to the pointer (degrees
// from straight up, positive to the right, as Global::ArcCalc) is held to ±maxAngle so a shot never goes
// below the horizontal, and the aiming line `line` turns to it and shows. Releasing fires when the field
// plays and its shooter bubble waits: the bubble's direction (BubbleSetArrowDir), the state SHOT_OK, and
// one shot less before the next row is pushed (GameProc::lastShoot − 1). A press the interface took, or a
// release without a held aim, does nothing. `cam` turns the pointer into world points. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

namespace engine {
class Camera;
class Object;
} // namespace engine
class GameProc;

class BubbleShooter : public engine::Component {
public:
    engine::Ref<GameProc> field;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::Object> line; // the aiming line, turned about its own origin
    float maxAngle = 80;              // degrees either way

    bool aiming() const { return aiming_; }
    float angle() const { return angle_; }
    // The angle towards world point `to`, held to ±maxAngle (straight up from below the head's height).
    float aimAt(engine::Vec3 to) const;
    // Fires the waiting shooter bubble at `degrees`; false when the field does not play or none waits.
    bool fire(float degrees);

protected:
    void Start() override;
    void Update() override;

private:
    void showLine(bool shown);

    bool aiming_ = false;
    float angle_ = 0;
};
