#include "puzzle/TestScreen.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "popups/RankAddPopup.h"
#include "puzzle/Gbutton.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char*, 4> kChoices{"menu1", "menu2", "menu3", "menu4"};

void playSelect() {
    if (MainData* main = MainData::Handle())
        main->PlayClip(nullptr, "sound/select");
}

} // namespace

std::string TestScreen::resultEntry(int turnsLeft, float seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%.2f", turnsLeft, double(seconds));
    return text;
}

void TestScreen::Start() {
    openScreen();
    m_count = kTurns;
    m_state = TestState::LOGO;
    opened();
    openFade();
}

void TestScreen::Update() {
    switch (m_state) {
    case TestState::END:
        m_state = TestState::LOGO;
        break;
    case TestState::TITLE:
        if (m_time < kClockLimit)
            m_time += world().time().deltaTime;
        break;
    case TestState::LOGO:
        nextTurn();
        break;
    default:
        break;
    }
    const engine::Input& input = world().input();
    if (m_state == TestState::TITLE && input.buttonDown(0) && !input.pressTakenByUi()) {
        if (engine::Object* hit = touchedObject(miniCam.get(), kPickDistance)) {
            touched(*hit);
        } else {
            bRepeat = true;
            mRepeatType = REPEATTYPE::LIGHT;
        }
    }
    if (input.buttonUp(0))
        bRepeat = false;
}

void TestScreen::nextTurn() {
    m_time = 0;
    m_state = TestState::TITLE;
    showCount();
    if (m_count == 0)
        finish();
}

void TestScreen::showCount() {
    if (m_count == shownCount_)
        return;
    shownCount_ = m_count;
    if (sprites::TextSprite* text = next.get())
        text->text(std::string_view(std::to_string(m_count) + "/" + std::to_string(kTurns)));
}

void TestScreen::finish() {
    MainData* main = MainData::Handle();
    if (main && main->rtData) {
        ResultData& record = *main->rtData;
        record.last = gbutton ? gbutton->okcount : 0;
        if (record.best < record.last)
            record.best = record.last;
        main->Save();
    }
    Global::H().isGameEnd = true;
    m_state = TestState::WAIT;
    engine::Object* pop = Global::AddPop("rank/rankadd_popup", {0, 0, kPopupDepth});
    if (auto* nick = pop ? pop->getComponent<RankAddPopup>() : nullptr) {
        if (!reportNext.empty())
            nick->goend = reportNext;
        return;
    }
    // Without the nickname popup the test goes unreported; its result still shows.
    engine::log::warning("game: no nickname popup to report the test; showing " + reportNext);
    if (main && !reportNext.empty())
        main->LoadLevelDelay(reportNext, kResultDelay);
}

void TestScreen::touched(engine::Object& hit) {
    engine::log::info("game: touched " + hit.tag());
    if (hit.compareTag("START")) {
        playSelect();
        world().loadScreen("menu");
    } else if (hit.compareTag("EXIT")) {
        world().quit();
    } else if (hit.compareTag("FBUTTON")) {
        choose(hit);
    }
}

void TestScreen::choose(const engine::Object& choice) {
    playSelect();
    world().instantiate("fx/menu_fx", choice.transform().position() - engine::Vec3{0, 0, 1});
    Global::SetBlack("gblack", {0, 0, kCoverDepth});
    m_state = TestState::MENU;
    const int drawn = world().random().Int(0, 3);
    for (int k = 0; k < int(kChoices.size()); ++k)
        if (choice.name() == kChoices[std::size_t(k)]) {
            if (Gbutton* result = gbutton.get())
                result->SetResult(drawn != k, drawn);
            engine::log::info("game: choice " + std::to_string(k) + " drawn " + std::to_string(drawn));
        }
}
