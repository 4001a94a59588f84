/*
 * Gives its screens one fixed opening and one frame loop, leaving the differences to virtual
 * hooks. Start and Update call the hooks, and touched() overrides call back into playEffect and
 * leaveBy.
 */
#include "app/screens/InfoScreen.h"

#include "app/MainData.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <cmath>

void InfoScreen::Start() {
    openScreen(placesSmallCamera());
    // Set before opened(), so a state chosen in an override is kept.
    m_state = InfoState::TITLE;
    opened();
    openFade();
}

void InfoScreen::Update() {
    if (m_state != InfoState::TITLE)
        return;
    // The remainder carries over the wrap: 1.99 s plus 0.03 s gives 0.02 s.
    m_time = std::fmod(m_time + world().time().deltaTime, kClockWrap);
    if (engine::Object* hit = touchedObject(miniCam.get(), kPickDistance))
        touched(*hit);
}

void InfoScreen::playSelect() {
    if (MainData* main = MainData::Handle())
        main->PlayClip(nullptr, "sound/select");
}

void InfoScreen::playEffect(const engine::Object& at) {
    playSelect();
    world().instantiate("fx/menu_fx", at.transform().position() - engine::Vec3{0, 0, 1});
}

void InfoScreen::leaveBy(const engine::Object& button) {
    const char* next = button.name() == "back" ? "title" : button.name() == "next" ? "game" : nullptr;
    if (!next)
        return;
    if (MainData* main = MainData::Handle())
        main->LoadLevelDelay(next, kLeaveDelay);
}
