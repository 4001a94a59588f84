// RankAddPopup.h — the nickname popup: the run's record, a field for a nickname of letters and digits, and
// a send button that registers the player with the ranking server and reports the run.
//
// Opened by the game-over screen with Global::AddPop("rank/rankadd_popup", …). Children by name:
// "bt_send" and "bt_cancel" (tagged "FBUTTON", with text sprites for their captions), "bt_nick" (the
// prompt), "bt_result" (the record), and the object `mNick`, whose text sprite shows the nickname and
// whose place on the screen anchors the input field. The field is the engine's GUI text field, drawn in
// every GUI pass while the popup is not zooming: at most kNickMaxLength characters typed, everything but
// ASCII letters and digits removed after each pass.
//
// Send: a nickname that still holds other characters is refused (nothing sent, the prompt stays); else
// "CID" (with the user id when the player has one), and on its reply the id and the nickname are stored
// ("sv_uid", "sv_nick", saved), then "RRS" on the same connection; its reply loads the screen `goend` and
// disconnects. Nothing is stored before the server's "CID" reply. When no reply comes (RequestWait), the
// line `status` shows the localised "no connection", the request is dropped, and send tries again; cancel
// and the exit object load `goend` at any time. A popup that goes away while a request is out drops it and
// closes the connection, so no late reply reaches the next screen.
//
// The client is the application object's unless `net` names one. Main thread.
#pragma once

#include "net/Jstring.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Gui.h"
#include "popups/BasicPopup.h"
#include "popups/NickName.h"
#include "popups/RequestWait.h"

#include <string>

class Jnet;

class RankAddPopup : public engine::Copyable<RankAddPopup, BasicPopup> {
public:
    enum class Step { Editing, WaitingCid, WaitingRrs, Done };

    engine::Ref<engine::Object> mNick;  // shows the nickname; anchors the input field
    engine::Ref<engine::Object> status; // the no-connection line; hidden while not needed
    engine::GuiSkin gskin;              // the input field's look
    std::string text = popups::kDefaultNick;
    float w = 120;              // input field width, GUI units of a 320-high screen (setting)
    float h = 22;               // input field height (setting)
    std::string goend = "menu"; // the screen loaded when the popup is done (setting)
    engine::Ref<Jnet> net;      // none: the application object's

    RankAddPopup() = default;
    RankAddPopup(const RankAddPopup& other);

    void SetBlack(engine::Vec3 pos) override;
    // "bt_send" sends (or refuses the nickname), "bt_cancel" loads goend; only targets tagged "FBUTTON".
    void Click(engine::Object& go) override;
    void ClickExit(engine::Object& go) override;
    void SendCID();
    void SendRRS();
    // One received line; nothing for a non-zero error.
    void RcvSync(Jnet& client, int error);

    Step step() const { return step_; }
    // The field's rectangle in GUI units (scale: screen height ÷ 320), from mNick's screen position.
    engine::Rect fieldRect() const;
    // The field's text size (setting), kept in gskin.
    void fieldFontSize(int size) { gskin.textField.fontSize = size; }
    void fieldColor(engine::Color color) { gskin.textField.textColor = color; }

protected:
    void remapReferences(const engine::CopyMap& map) override;
    void Start() override;
    void AfterUpdate() override;
    void OnGui(engine::Gui& gui) override;
    void OnDestroy() override;

private:
    Jnet* client() const;
    void showStatus(bool shown);
    void finish(); // loads goend once
    void waitFor(Step next);

    Step step_ = Step::Editing;
    Jstring jsr_;
    popups::RequestWait wait_;
};
