/*
 * Opens the screen and, if a popup is named, places it 100 units along z from miniCam's position.
 */
#include "popups/RankAddScreen.h"

#include "app/Global.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"

void RankAddScreen::Start() {
    openScreen();
    engine::Vec3 at{0, 0, 100};
    if (const engine::Camera* c = miniCam.get())
        at += c->transform().position();
    if (!popup.empty())
        Global::AddPop(popup, at);
}
