// Land.h — the ground strip: it scrolls toward the camera at a speed that eases toward its target, wraps
// back to its far place once it passes the camera, and bobs the spotlight rig up and down.
//
// A component of the ground object (tag "LAND"). `sy`, `zindong`, `length` and the starting `maxspeed` are
// layout values; Start turns the authored `maxspeed` into the target (SetSpeed adds the base 128). The
// runner calls Run() once per frame while the run goes on. The speed eases by game time (the application
// object's TimeDelta), the strip moves by unscaled frame time, so a paused game keeps the ground's last
// speed. References read as none once their objects go; Run() then leaves them alone.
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

class Land : public engine::Copyable<Land> {
public:
    float maxspeed = 0;                         // target speed, units/s
    float speed = 0;                            // current speed, units/s
    float sy = 0;                               // resting height of the spotlight rig
    float zindong = 0;                          // amplitude of the rig's bob
    float length = 0;                           // the depth the strip restarts at once it passes 0
    engine::Ref<engine::Object> light;          // the spotlight rig
    engine::Ref<sprites::TextSprite> speedfont; // shows the speed in m/s

    // The target becomes s + 128; the speed label shows the current speed as "#00.0m/s".
    void SetSpeed(float s);
    // One step: the speed eases toward the target by the game time, the rig bobs, the strip moves toward
    // the camera by speed × frame time and, past depth 0, jumps to (0, 0, length).
    void Run();

protected:
    void Start() override;

private:
    int shownTenths_ = -1; // the speed label's value in tenths of m/s; -1 before the first
    std::u16string shown_; // its text, kept so showing it allocates nothing
};
