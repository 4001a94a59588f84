/*
 * Copies the stored test result into text sprites found by object name, once per opening and
 * before the fade.
 */
#include "app/screens/ResultMain.h"

#include "app/MainData.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"

#include <string>

namespace {

void show(engine::World& world, const char* name, const std::string& text) {
    engine::Object* holder = world.find(name);
    // A missing object or sprite is skipped, so the other lines still show.
    if (auto* sprite = holder ? holder->getComponent<sprites::TextSprite>() : nullptr)
        sprite->text(std::string_view(text));
}

} // namespace

void ResultMain::opened() {
    MainData* main = MainData::Handle();
    // Without texts or result data the sprites keep what they already show.
    if (!main || !main->R || !main->rtData)
        return;
    show(world(), "text", main->R->info3);
    show(world(), "total", main->rtData->GetTotal() + "\n" + main->rtData->GetLast());
    show(world(), "grade", main->rtData->GetGrade(*main->R));
}
