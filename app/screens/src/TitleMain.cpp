/*
 * Runs the title screen as a frame loop over two inputs, the network client's received lines and
 * the player's touches. Update polls the lines first; RcvSync looks at the oldest one and either
 * handles and removes it or lets forgetStrayLine time it. Touches go through touched() to
 * menuTouched(), which leaves the screen, shows the board or opens the language selector. The
 * selector and the notice popups answer later through handlers, so those paths end in GetTypePop
 * and OnError rather than where they began.
 */
#include "app/screens/TitleMain.h"

#include "ScreenSupport.h"
#include "app/ButtonMessage.h"
#include "app/Global.h"
#include "app/MainData.h"
#include "net/Jnet.h"
#include "net/Jstring.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "popups/JButton.h"
#include "popups/RankTPopup.h"

#include <cmath>
#include <string>

using app::screens::showText;

void TitleMain::OnCreate() {
    // The name published below must equal the fname that handleNotice gives the button, or the
    // press finds no handler.
    makeScreen();
    // The "OK" button of an "ERR" notice calls this by name.
    publish("OnError", [this](const engine::MessageArg&) { OnError(); });
}

void TitleMain::Start() {
    openScreen();
    MainData* main = MainData::Handle();
    if (main && main->R) {
        if (tname)
            tname->text(main->R->title);
        showText(world(), "menu1", main->R->menu1);
        showText(world(), "menu2", main->R->menu2);
        showText(world(), "menu3", main->R->menu3);
        showText(world(), "bt_lang", main->lang);
    }
    if (press)
        press->text("v" + Global::H().VER);
    if (engine::Object* skell = world().find("skell"))
        if (auto* animation = skell->getComponent<sprites::SpriteAnimation>())
            animation->play("idle"); // the clip loops
    if (main)
        main->PlayClip(nullptr, "sound/title");
    // The notice button opens the login notice on release.
    if (engine::Object* noti = world().find("pop_noti"))
        if (auto* button = noti->getComponent<JButton>()) {
            // The button keeps this handler, so it holds a Ref and tests it instead of keeping a
            // bare pointer to the controller.
            const engine::Ref<TitleMain> self(this);
            button->OnUp.add([self](engine::Object& go) {
                if (TitleMain* title = self.get())
                    title->PopEvent(&go);
            });
        }
    m_state = STATE::TITLE;
    openFade();
    if (main)
        main->isFirst = false;
}

void TitleMain::Update() {
    MainData* main = MainData::Handle();
    // Null without main data or a client; the title then runs without notices.
    Jnet* client = main ? main->network.get() : nullptr;
    // Here only server lines are processed, with no keys or touches. An "ADG" line with an "AID"
    // returns to TITLE, and OnError quits.
    if (m_state == STATE::WAIT_INIT) {
        if (client)
            RcvSync(*client, 0);
        return;
    }
    if (m_state == STATE::TITLE)
        m_time = std::fmod(m_time + world().time().deltaTime, kClockWrap);
    else if (m_state == STATE::LOGO)
        m_state = STATE::TITLE;
    // Polled before input, so a notice is taken even in the frame where Escape quits.
    if (client)
        RcvSync(*client, 0);
    if (world().input().keyDown(engine::Key::Escape)) {
        world().quit();
        return;
    }
    if (engine::Object* hit = touchedObject(miniCam.get(), kPickDistance))
        touched(*hit);
}

void TitleMain::touched(engine::Object& hit) {
    if (hit.compareTag("START")) {
        // The run's leftovers are reset before the menu loads, so the next screen does not see the
        // old restart flag or length.
        if (MainData* main = MainData::Handle()) {
            main->isRestart = false;
            main->SetGameLen(0);
            main->PlayClip(nullptr, "sound/select");
        }
        world().loadScreen("menu");
    } else if (hit.compareTag("GAMEEXIT")) {
        world().quit();
    } else if (hit.compareTag("FBUTTON")) {
        menuTouched(hit);
    }
}

void TitleMain::menuTouched(engine::Object& hit) {
    const std::string& name = hit.name();
    // Checked before the effect, so an "FBUTTON" object with another name stays silent. It also
    // means the last branch below can only be "bt_lang".
    const bool known = name == "menu1" || name == "menu2" || name == "menu3" || name == "bt_lang";
    if (!known)
        return;
    app::screens::playSelectEffect(world(), hit);
    if (name == "menu1") {
        // The result is ignored because the state does not change: if the screen is absent, the
        // title simply carries on.
        app::screens::leaveCovered(world(), "game2", kLeaveDelay);
    } else if (name == "menu3") {
        app::screens::leaveCovered(world(), "help", kLeaveDelay);
    } else if (name == "menu2") {
        if (engine::Object* board = rankListView.get())
            board->setActive(true);
    } else {
        openLanguages();
    }
}

// ---------------------------------------------------------------- the language selector

void TitleMain::openLanguages() {
    // The handlers are added after the popup is made, so this relies on evt_start being raised
    // later and not inside AddPop.
    engine::Object* made = Global::AddPop("rank/rankt_popup", {0, 0, kSelectorDepth});
    auto* selector = made ? made->getComponent<RankTPopup>() : nullptr;
    if (!selector)
        return;
    const engine::Ref<TitleMain> self(this);
    selector->evt_start.add([self](engine::Object& go) {
        if (TitleMain* title = self.get())
            title->AddTypePop(&go);
    });
    selector->evt_end.add([self](engine::Object& go) {
        if (TitleMain* title = self.get())
            title->GetTypePop(&go);
    });
}

void TitleMain::AddTypePop(engine::Object* go) {
    auto* selector = go ? go->getComponent<RankTPopup>() : nullptr;
    if (!selector)
        return;
    // GetTypePop indexes the same list, so the row order here must match the order there.
    const auto list = txtRes::GetList();
    selector->AddItems(list, "rank/bt_basic", kSelectorWidth);
}

void TitleMain::GetTypePop(engine::Object* go) {
    auto* selector = go ? go->getComponent<RankTPopup>() : nullptr;
    MainData* main = MainData::Handle();
    if (!selector || !main)
        return;
    const auto list = txtRes::GetList();
    // A negative or too large index counts as no choice; with three languages only 0 to 2 pass,
    // and 2 gives "Japanese".
    if (selector->SelectItem < 0 || std::size_t(selector->SelectItem) >= list.size())
        return;
    const std::string& chosen = list[std::size_t(selector->SelectItem)];
    // Choosing the current language neither saves nor reloads.
    if (chosen == main->lang)
        return;
    showText(world(), "bt_lang", chosen);
    // SetLocal comes before Save so that the new language is what gets stored. Reloading the title
    // then runs Start again, which fills every caption from the new texts.
    main->SetLocal(chosen);
    main->Save();
    world().loadScreen("title");
}

// ---------------------------------------------------------------- server notices

void TitleMain::RcvSync(Jnet& sender, int e) {
    (void)e;
    // This only looks at the line; removal waits until it is known who handles it. At most one
    // line is handled per call, so two queued notices take two frames.
    const std::optional<std::string> line = sender.rcvData.oldest();
    if (!line)
        return;
    Jstring msg(*line);
    if (handleNotice(sender, msg)) {
        sender.rcvData.removeOldest();
        sender.Disconnect();
        // Clearing the timing state makes the next line start its wait from zero.
        headLine_.clear();
        headSeconds_ = 0;
        return;
    }
    forgetStrayLine(sender);
}

// True means the line is used up, even if nothing was shown, as with an "ERR" without "TXT". False
// leaves it in the list.
bool TitleMain::handleNotice(Jnet& sender, Jstring& msg) {
    (void)sender;
    // A line without a command becomes an empty string, matches no branch and is treated as a
    // stray line.
    const std::string cmd = msg.getCMD().value_or("");
    const std::optional<std::string> txt = msg.getParamStr("TXT");
    if (cmd == "NOT") {
        notice(txt.value_or(""), 1, 280);
    } else if (cmd == "XUX") {
        notice(txt.value_or(""), 1, 380);
        if (const std::optional<std::string> url = msg.getParamStr("URL"))
            world().device().openUrl(*url);
    } else if (cmd == "ADG") {
        if (txt)
            notice(*txt, 0.5f, 280);
        // Independent of the text: an "ADG" line with an "AID" but no "TXT" changes the state
        // without a popup.
        if (msg.getParamStr("AID"))
            m_state = STATE::TITLE;
    } else if (cmd == "ERR") {
        if (!txt)
            return true;
        engine::Object* popup = notice(*txt, 1, 280);
        auto* basic = popup ? popup->getComponent<BasicPopup>() : nullptr;
        if (!basic)
            return true;
        basic->SetCancelable(false);
        if (ButtonMessage* ok = Global::MakeButtonMessage()) {
            ok->transform().setParent(&popup->transform(), false);
            // Set after parenting, so the position is relative to the popup and the button moves
            // with it.
            ok->transform().setLocalPosition({0, -120, -1});
            if (ok->txt)
                ok->txt->text("OK");
            // The target is this controller's own object, where OnCreate published the function.
            ok->target = engine::Ref<engine::Object>(object());
            ok->fname = "OnError";
        }
    } else {
        return false;
    }
    return true;
}

// Returns the popup even when the text could not be added, and null when no popup was made, so
// callers must test the result.
engine::Object* TitleMain::notice(std::string_view text, float scale, float width) {
    engine::Object* popup = Global::AddPop("ui/basic_popup", {0, 0, kNoticeDepth});
    auto* basic = popup ? popup->getComponent<BasicPopup>() : nullptr;
    engine::Object* label = world().instantiate("ui/basic_text");
    auto* sprite = label ? label->getComponent<sprites::TextSprite>() : nullptr;
    if (!basic || !sprite)
        return popup;
    label->transform().setLocalScale({scale, scale, 1});
    basic->AddText(*sprite, text, width);
    return popup;
}

// The list must not be empty, since the line is dereferenced untested; RcvSync calls this only
// after reading one.
void TitleMain::forgetStrayLine(Jnet& sender) {
    const std::optional<std::string> line = sender.rcvData.oldest();
    // Lines are told apart by their text, so a different line at the front restarts the wait.
    if (*line != headLine_) {
        headLine_ = *line;
        headSeconds_ = 0;
    }
    // The board reads the list while it is shown; hidden, nothing on this screen ever will.
    const engine::Object* board = rankListView.get();
    // Resetting while the board is shown gives a line the full wait once the board is hidden.
    if (board && board->activeInHierarchy()) {
        headSeconds_ = 0;
        return;
    }
    // Unscaled time keeps counting when the game's time scale is zero. With frames of 0.5 s the
    // sixth call reaches 3 s and drops the line.
    headSeconds_ += world().time().unscaledDeltaTime;
    if (headSeconds_ < kStrayLineSeconds)
        return;
    engine::log::warning("title: dropped a server line nobody reads: " + headLine_);
    sender.rcvData.removeOldest();
    headLine_.clear();
    headSeconds_ = 0;
}

void TitleMain::OnError() {
    engine::log::info("OnError !!!!!!!!");
    // The state is read when the button is pressed, not when the notice arrived; outside WAIT_INIT
    // the press is only logged.
    if (m_state == STATE::WAIT_INIT)
        world().quit();
}
