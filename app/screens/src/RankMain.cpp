/*
 * Turns a touch into at most one action, testing the tags in order; an object with none of them is
 * ignored.
 */
#include "app/screens/RankMain.h"

#include "platform/engine/Object.h"
#include "platform/engine/World.h"

void RankMain::touched(engine::Object& hit) {
    if (hit.compareTag("START")) {
        playSelect();
        world().loadScreen("menu");
    } else if (hit.compareTag("EXIT")) {
        world().quit();
    } else if (hit.compareTag("FBUTTON")) {
        playEffect(hit);
        leaveBy(hit);
    }
}
