/*
 * Turns pointer input into a shot. While a press is held, Update works out the angle and turns the
 * aiming line to it; on release it hands the last angle to fire(), which sends off the field's
 * waiting bubble. fire() refuses unless the field is playing and that bubble is still waiting.
 */
#include "puzzle/BubbleShooter.h"

#include "app/Global.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "puzzle/GameProc.h"
#include "puzzle/gBubble.h"

#include <algorithm>
#include <cstdio>

void BubbleShooter::Start() {
    showLine(false);
}

float BubbleShooter::aimAt(engine::Vec3 to) const {
    const engine::Object* head = world().find("shoterhead");
    const engine::Vec3 from = head ? head->transform().position() : transform().position();
    const float degrees = Global::ArcCalc(from, to);
    return std::clamp(degrees, -maxAngle, maxAngle);
}

bool BubbleShooter::fire(float degrees) {
    GameProc* f = field.get();
    gBubble* shot = f ? f->pShotBubble.get() : nullptr;
    if (!shot || f->status != FIELD_STATUS::FIELD_PLAYING || shot->status != BUBBLE_ST::BUBBLE_SHOT_WAIT)
        return false;
    shot->BubbleSetArrowDir(degrees);
    shot->status = BUBBLE_ST::BUBBLE_SHOT_OK;
    // Counts down to the next row: GameProc adds one when this reaches 0 and then resets it.
    --f->lastShoot;
    char text[64];
    std::snprintf(text, sizeof text, "puzzle: fire %.1f", double(degrees));
    engine::log::info(text);
    return true;
}

void BubbleShooter::Update() {
    const engine::Input& input = world().input();
    engine::Camera* camera = cam.get();
    if (!camera)
        return;
    if (input.buttonDown(0) && !input.pressTakenByUi())
        aiming_ = true;
    if (!aiming_)
        return;
    const engine::Vec2 p = input.pointer();
    const engine::Object* head = world().find("shoterhead");
    // A pointer has no depth of its own, so it is projected onto the z plane of shoterhead, or
    // onto z = 0 without one.
    const float depth = (head ? head->transform().position().z : 0) - camera->transform().position().z;
    angle_ = aimAt(camera->screenToWorldPoint({p.x, p.y, depth}));
    if (engine::Object* l = line.get())
        l->transform().setLocalEulerAngles({0, 0, -angle_});
    showLine(true);
    if (input.buttonUp(0) || !input.button(0)) {
        aiming_ = false;
        showLine(false);
        fire(angle_);
    }
}

void BubbleShooter::showLine(bool shown) {
    if (engine::Object* l = line.get(); l && l->activeSelf() != shown)
        l->setActive(shown);
}
