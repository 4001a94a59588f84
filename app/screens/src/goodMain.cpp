/*
 * Fills a screen's labels from the result, record and money that MainData and Global hold, then
 * steps through a small state machine once per update. LOGO resets the timer, TITLE waits until
 * the next label may appear, and RUN waits for a touch that opens the nickname popup and leads to
 * MENU, where the switch does nothing more. A press on the back button returns to the title screen
 * whatever the state.
 */
#include "app/screens/goodMain.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "app/NumberFormat.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"

#include <string>

void goodMain::Start() {
    openScreen();
    m_state = STATE::LOGO;
    if (MainData* main = MainData::Handle()) {
        if (main->R) {
            if (name)
                name->text(main->R->result);
            if (mInfo)
                mInfo->text(main->R->nickinfo);
            if (next)
                next->text(main->R->send);
        }
        if (main->isFirst) {
            main->PlayClipBGM("sound/title", false);
            main->PlayClip(nullptr, "sound/gm01");
        }
        // Filled at every opening: a normal start has cleared isFirst by now.
        if (mScore)
            mScore->text(app::formatNumber(Global::H().Record, "#0.00m") + "\n" +
                         app::formatNumber(main->GetMoney(), "#0G") + "\n" + mScore->textUtf8());
    }
    openFade();
}

void goodMain::Update() {
    const engine::Input& input = world().input();
    if (input.buttonDown(0) && input.pressTakenBy() == engine::PressTaker::Scene) {
        engine::RaycastHit hit;
        const engine::Object* touched =
            GetClickedObjectLen(hit, input.pointer(), miniCam.get(), kPickDistance);
        if (touched && touched->compareTag("FBUTTON") && touched->name() == "back") {
            if (MainData* main = MainData::Handle())
                main->PlayClip(nullptr, "sound/select");
            world().loadScreen("title");
            // Without this return the same press would, in RUN, also open the popup while the
            // title screen is being loaded.
            return;
        }
        // The call moves the state to MENU, so later touches do not open a second popup.
        if (m_state == STATE::RUN)
            askNickname(); // a touch anywhere
    }
    switch (m_state) {
    case STATE::LOGO:
        m_time = 0;
        isAttack = false;
        mEndSpeed = float(world().random().Int(20, 29));
        m_state = STATE::TITLE;
        break;
    case STATE::TITLE:
        // This way out serves when next is missing or already shown: RUN is then not entered and
        // the timer keeps growing. RUN itself has no time limit.
        if (m_time >= kBackAfter) {
            world().loadScreen("title");
            break;
        }
        m_time += world().time().deltaTime;
        if (next && next->hidden() && m_time > kShowNextAfter) {
            next->show();
            m_state = STATE::RUN;
        }
        break;
    case STATE::END:
        m_state = STATE::LOGO;
        break;
    default:
        break;
    }
}

void goodMain::askNickname() {
    Global::AddPop("rank/rankadd_popup", {0, 0, kPopupDepth});
    m_state = STATE::MENU;
}
