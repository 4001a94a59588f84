/*
 * Fills the help texts once per opening and sorts touches by tag. InfoScreen::Start calls opened()
 * before the fade, and InfoScreen::Update picks the touch and calls touched().
 */
#include "app/screens/HelpMain.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"

void HelpMain::opened() {
    MainData* main = MainData::Handle();
    if (!main)
        return;
    // TitleMain::Start clears isFirst, so help reached from a title that has already opened skips
    // the music.
    if (main->isFirst)
        main->PlayClip(nullptr, "sound/title");
    if (!main->R)
        return;
    if (tname)
        tname->text(main->R->help);
    if (press) {
        press->text(std::string_view());
        Global::Make(*press, main->R->helpdata, textWidth);
    }
}

void HelpMain::Update() {
    // The base runs first, so a touch is handled before Escape in the same frame.
    InfoScreen::Update();
    if (m_state == InfoState::TITLE && world().input().keyDown(engine::Key::Escape)) {
        playSelect();
        world().loadScreen("title");
    }
}

void HelpMain::touched(engine::Object& hit) {
    playEffect(hit);
    if (hit.compareTag("BACK")) {
        playSelect();
        world().loadScreen("title");
    } else if (hit.compareTag("EXIT")) {
        world().quit();
    } else if (hit.compareTag("FBUTTON")) {
        playEffect(hit);
        leaveBy(hit);
    }
}
