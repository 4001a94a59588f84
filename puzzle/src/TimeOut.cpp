#include "puzzle/TimeOut.h"

#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/SpriteAnimation.h"
#include "puzzle/GameProc.h"

void TimeOut::SetTime(float ats) {
    if (ats <= 0)
        return;
    if (sprites::SpriteAnimation* bar = exa.get())
        bar->speed(bar->speed() / ats);
    clipSpeed = kFullWidth / ats;
}

void TimeOut::Start() {
    SetTime(10);
    maxtime = 0;
    if (sprites::ClippingPlane* c = clip.get())
        c->width(maxtime);
}

void TimeOut::Update() {
    maxtime += clipSpeed * puzzle::gameTime(*this);
    if (sprites::ClippingPlane* c = clip.get())
        c->width(maxtime);
}
