// Joystick.h — an on-screen stick: a base and a knob that follows a held point within 32 units of the
// base and eases back to rest when let go. No rule of the runner reads it.
//
// A component on the stick's object; `bg` and `stick` are its two sprites (layout references). While not
// held the knob eases toward `endpos` by 4 × frame time, its depth kept. Missing sprites leave the steps
// that need them out.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

namespace engine {
class Object;
}
namespace sprites {
class Sprite;
}

class Joystick : public engine::Copyable<Joystick> {
public:
    static constexpr float kRadius = 32; // how far the knob may leave the base

    engine::Ref<sprites::Sprite> bg;    // the base
    engine::Ref<sprites::Sprite> stick; // the knob
    bool isAct = false;                 // the knob is held
    engine::Vec2 endpos{0};             // the knob's resting point

    void SetStart() { isAct = true; }
    void SetEnd();
    // The knob goes to v, held within kRadius of the base; its depth kept.
    void SetPos(engine::Vec3 v);
    // `end` within maxDistance of `mid`, else the point at maxDistance from mid towards end.
    static engine::Vec2 GetRadius(engine::Vec2 mid, engine::Vec2 end, float maxDistance);
    // Does nothing: the stick steers no one.
    void SetTarget(engine::Object* go) { (void)go; }

protected:
    void Start() override { isAct = false; }
    void Update() override;
};
