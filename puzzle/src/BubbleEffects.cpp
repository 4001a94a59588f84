/*
 * Plays the end clip on a bubble object; SetDel also places and scales it, then spawns an effect
 * with z lowered by one.
 */
#include "puzzle/BubbleEffects.h"

#include "ClipPlayer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

void DelBubble::SetDel(engine::Vec3 pos, engine::Vec3 scale) {
    puzzle::playClip(object(), "an_ballend");
    transform().setPosition(pos);
    transform().setLocalScale(scale);
    world().instantiate("fx/fx_jumsu", {pos.x, pos.y, pos.z - 1});
}

void DownBubble::Del() {
    isDel = true;
    puzzle::playClip(object(), "an_ballend");
}
