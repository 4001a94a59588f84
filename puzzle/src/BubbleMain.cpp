/*
 * Runs one round of the bubble game as a screen. Update's first pass, in LOGO, restarts the field
 * and goes on to PLAY, which refreshes the counters until the field is full. Then over() enters
 * OVER and puts the summary in a popup, whose end event loads the game screen again for a new
 * round. The shown fields remember the last numbers written, so a text is rebuilt only when its
 * value changes.
 */
#include "puzzle/BubbleMain.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "puzzle/GameProc.h"

#include <string>

namespace {

// Shows `value` in `text` when it differs from what `shown` remembers.
void showNumber(sprites::TextSprite* text, const char* caption, int value, int& shown) {
    if (!text || value == shown)
        return;
    shown = value;
    text->text(std::string_view(std::string(caption) + std::to_string(value)));
}

} // namespace

void BubbleMain::Start() {
    openScreen();
    m_state = BubbleState::LOGO;
    openFade();
}

std::string BubbleMain::summary() const {
    const GameProc* f = field.get();
    if (!f)
        return {};
    return "FIELD FULL\nLEVEL " + std::to_string(f->m_lv) + "\nREMOVED " + std::to_string(f->delAllCnt);
}

void BubbleMain::Update() {
    GameProc* f = field.get();
    if (!f)
        return;
    switch (m_state) {
    case BubbleState::LOGO:
        f->Restart();
        m_state = BubbleState::PLAY;
        break;
    case BubbleState::PLAY:
        showCounters();
        if (f->isFull())
            over();
        break;
    default:
        break;
    }
    // OVER leaves before the touch test, so BACK and EXIT no longer react once the round has
    // ended.
    if (m_state == BubbleState::OVER)
        return;
    if (engine::Object* hit = touchedObject(miniCam.get(), kPickDistance)) {
        if (hit->compareTag("BACK")) {
            if (MainData* main = MainData::Handle())
                main->PlayClip(nullptr, "sound/select");
            world().loadScreen(world().hasScreen("menu") ? "menu" : "title");
        } else if (hit->compareTag("EXIT")) {
            world().quit();
        }
    }
}

// Relies on Update having found the field, as it does not check for null itself.
void BubbleMain::showCounters() {
    const GameProc& f = *field.get();
    showNumber(levelText.get(), "LEVEL ", f.m_lv, shownLevel_);
    showNumber(leftText.get(), "LEFT ", f.ClearBall, shownLeft_);
    showNumber(shotsText.get(), "ROW IN ", f.lastShoot, shownShots_);
}

void BubbleMain::over() {
    m_state = BubbleState::OVER;
    const std::string text = summary();
    const GameProc& f = *field.get();
    engine::log::info("bubble: round over at level " + std::to_string(f.m_lv) + ", " +
                      std::to_string(f.delAllCnt) + " removed");
    engine::Object* pop = Global::AddPop("ui/basic_popup", {0, 0, kPopupDepth});
    auto* popup = pop ? pop->getComponent<BasicPopup>() : nullptr;
    engine::Object* label = popup ? world().instantiate("ui/basic_text") : nullptr;
    auto* sprite = label ? label->getComponent<sprites::TextSprite>() : nullptr;
    // With no popup or text to wait for, the reload is timed by overDelay instead of the popup's
    // end event.
    if (!popup || !sprite) {
        if (MainData* main = MainData::Handle())
            main->LoadLevelDelay("game", overDelay);
        return;
    }
    popup->AddText(*sprite, text, popupWidth);
    popup->evt_end.add([this](engine::Object&) { world().loadScreen("game"); });
}
