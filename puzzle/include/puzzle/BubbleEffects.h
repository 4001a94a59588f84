// BubbleEffects.h — what is left when a bubble ends: the burst where a matched bubble was (DelBubble, the
// template "game/ball_del") and the mark of a fallen bubble that has left the field (DownBubble).
//
// Both play the clip "an_ballend" on their object's SpriteAnimation, whose end destroys the object (the
// clip's own stop action); otherwise they end with the screen. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

class DelBubble : public engine::Copyable<DelBubble> {
public:
    // Plays "an_ballend" at world position pos with local scale `scale`, and the score effect "fx/fx_jumsu"
    // at (pos.x, pos.y, pos.z − 1).
    void SetDel(engine::Vec3 pos, engine::Vec3 scale);
};

class DownBubble : public engine::Copyable<DownBubble> {
public:
    float speed = 0;    // not used
    bool isDel = false; // the end clip has been started

    void Del();
};
