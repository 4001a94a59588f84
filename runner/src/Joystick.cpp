// Joystick.cpp — the on-screen stick.
#include "runner/Joystick.h"

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/Sprite.h"
#include "runner/RunRules.h"

void Joystick::SetEnd() {
    isAct = false;
    endpos = {0, 0};
}

void Joystick::SetPos(engine::Vec3 v) {
    sprites::Sprite* knob = stick.get();
    sprites::Sprite* base = bg.get();
    if (!knob || !base)
        return;
    const engine::Vec3 mid = base->transform().position();
    const engine::Vec2 p = GetRadius({mid.x, mid.y}, {v.x, v.y}, kRadius);
    engine::Transform& t = knob->transform();
    t.setPosition({p.x, p.y, t.position().z});
}

engine::Vec2 Joystick::GetRadius(engine::Vec2 mid, engine::Vec2 end, float maxDistance) {
    return runner::clampToRadius(mid, end, maxDistance);
}

void Joystick::Update() {
    sprites::Sprite* knob = stick.get();
    if (isAct || !knob)
        return;
    engine::Transform& t = knob->transform();
    const engine::Vec3 at = t.localPosition();
    const engine::Vec2 p =
        engine::math::lerp(engine::Vec2{at.x, at.y}, endpos, 4 * world().time().unscaledDeltaTime);
    t.setLocalPosition({p.x, p.y, at.z});
}
