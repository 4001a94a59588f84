/*
 * Holds steps that work on a world passed in, so controllers without a common screen base below
 * SceneOf can share them.
 */
#include "ScreenSupport.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"

#include <string>

namespace app::screens {

void showText(engine::World& world, std::string_view name, std::string_view text) {
    engine::Object* holder = world.find(name);
    // The search includes children, so a button can be named while its caption sits on an object
    // below it.
    if (auto* sprite = holder ? holder->getComponentInChildren<sprites::TextSprite>() : nullptr)
        sprite->text(text);
}

void playSelectEffect(engine::World& world, const engine::Object& at) {
    if (MainData* main = MainData::Handle())
        main->PlayClip(nullptr, "sound/select");
    world.instantiate("fx/menu_fx", at.transform().position() - engine::Vec3{0, 0, 1});
}

bool leaveCovered(engine::World& world, std::string_view screen, float delay) {
    // Tested before anything changes: covering first would leave the player behind a black cover
    // with no screen to follow. The return value tells the caller whether to stop taking input.
    if (!world.hasScreen(screen)) {
        engine::log::warning("no screen " + std::string(screen) + " yet: staying");
        return false;
    }
    Global::SetBlack("black", {0, 0, 10});
    if (MainData* main = MainData::Handle())
        main->LoadLevelDelay(std::string(screen), delay);
    return true;
}

} // namespace app::screens
