/*
 * Lets the player enter a nickname and submits the run's record under it. Sending moves step_ from
 * Editing to WaitingCid; the CID reply brings the player's id, which is stored and followed at
 * once by the score request in WaitingRrs; the RRS reply ends in Done and closes the popup.
 * AfterUpdate drives this by checking for a timeout and handling at most one received line a
 * frame. A timeout returns to Editing so the player can send again.
 */
#include "popups/RankAddPopup.h"

#include "AppData.h"
#include "app/Global.h"
#include "net/Jnet.h"
#include "net/NumberFormat.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Settings.h"
#include "platform/engine/World.h"
#include "popups/RankData.h"
#include "popups/RankMessages.h"

namespace {

constexpr float kGuiDesignHeight = 320; // the field is laid out for a screen this high
constexpr float kFieldDrop = 3;         // GUI units between the nickname's place and the field's top

} // namespace

// The request state, step_ and wait_, is not copied, so a copy does not wait for an answer to its
// source's request.
RankAddPopup::RankAddPopup(const RankAddPopup& other)
    : engine::Copyable<RankAddPopup, BasicPopup>(other), mNick(other.mNick), status(other.status),
      gskin(other.gskin), text(other.text), w(other.w), h(other.h), goend(other.goend), net(other.net) {}

// The base call is needed as well, or the backdrop, exit and target references would not be
// remapped.
void RankAddPopup::remapReferences(const engine::CopyMap& map) {
    BasicPopup::remapReferences(map);
    mNick = map.remap(mNick);
    status = map.remap(status);
}

Jnet* RankAddPopup::client() const {
    return popups::detail::clientFor(world(), net);
}

// Fills the captions before BasicPopup::Start, which sets the fonts and begins the zoom. Without
// rtData, text keeps the value it already had.
void RankAddPopup::Start() {
    Global& g = Global::H();
    MainData* main = popups::detail::appData(world());
    if (main && main->rtData) {
        g.UID = main->rtData->userid;
        text = main->rtData->nick;
    }
    popups::setCaption(mNick.get(), text);
    if (main && main->R) {
        popups::setCaption(popups::findBelow(object(), "bt_cancel"), main->R->cancel);
        popups::setCaption(popups::findBelow(object(), "bt_send"), main->R->send);
        popups::setCaption(popups::findBelow(object(), "bt_nick"), main->R->nickinfo);
        popups::setCaption(popups::findBelow(object(), "bt_result"),
                           main->R->result + " " + popups::recordText(g.Record));
    }
    showStatus(false);
    BasicPopup::Start();
}

void RankAddPopup::SetBlack(engine::Vec3 pos) {
    BasicPopup::SetBlack(pos);
}

// Converts the nickname's place from screen pixels, counted from the bottom, to GUI units counted
// from the top. On a screen 640 high f is 2, so a point at (200, 440) gives x = 100 and y = 200 /
// 2 + 3 = 103.
engine::Rect RankAddPopup::fieldRect() const {
    const engine::Camera* c = cam.get();
    const float screenH = world().screenSize().y;
    const float f = screenH > 0 ? screenH / kGuiDesignHeight : 1;
    if (!c || !mNick)
        return {0, 0, w, h};
    const engine::Vec3 p = c->worldToScreenPoint(mNick->transform().position());
    return {p.x / f, (screenH - p.y) / f + kFieldDrop, w, h};
}

// The field is drawn only while the popup stands still and no request is out. This keeps it from
// floating beside a zooming popup, and keeps the nickname from changing between the two requests.
void RankAddPopup::OnGui(engine::Gui& gui) {
    if (bActive || bExit || step_ != Step::Editing)
        return;
    const float screenH = world().screenSize().y;
    const float f = screenH > 0 ? screenH / kGuiDesignHeight : 1;
    gui.scale = {f, f};
    gui.skin = gskin;
    text = gui.textField(fieldRect(), text, popups::kNickMaxLength);
}

void RankAddPopup::AfterUpdate() {
    BasicPopup::AfterUpdate();
    // The base update may just have deleted the popup at the end of its closing zoom.
    if (object().isDestroying())
        return;
    // The field accepts any character, so the text is filtered here each frame before it reaches
    // the caption. Typing "ab-1" leaves "ab1".
    popups::stripNick(text);
    if (popups::captionOf(mNick.get()) != text)
        popups::setCaption(mNick.get(), text);
    Jnet* c = client();
    if (!c)
        return;
    // Clearing sendData keeps the abandoned request from going out on a later connection.
    if (wait_.expired(world().wallSeconds(), c->tryCount())) {
        c->sendData.clear();
        c->Disconnect();
        step_ = Step::Editing;
        showStatus(true);
    }
    if (!c->rcvData.empty())
        RcvSync(*c, 0);
}

void RankAddPopup::Click(engine::Object& go) {
    if (!go.compareTag("FBUTTON"))
        return;
    if (go.name() == "bt_send") {
        if (step_ != Step::Editing)
            return; // one registration at a time
        // Reads the caption, not text, because the caption is also what RcvSync stores as the
        // nickname.
        const std::string nick = popups::captionOf(mNick.get());
        if (!popups::isNickAllowed(nick)) {
            engine::log::warning("nickname refused: letters and digits only");
            return;
        }
        // The run's money goes to storage before the server hears of it; the nickname only once the
        // server has given the player an id.
        if (MainData* main = popups::detail::appData(world()))
            main->Save();
        showStatus(false);
        SendCID();
    } else if (go.name() == "bt_cancel") {
        finish();
    }
}

void RankAddPopup::ClickExit(engine::Object&) {
    finish();
}

// Called after Send. The try count and clock taken here are the starting point from which
// expired() judges this request.
void RankAddPopup::waitFor(Step next) {
    step_ = next;
    if (Jnet* c = client())
        wait_.begin(c->tryCount(), world().wallSeconds());
}

void RankAddPopup::SendCID() {
    Jnet* c = client();
    if (!c)
        return;
    popups::makeCidRequest(jsr_, Global::H());
    c->Send(jsr_);
    waitFor(Step::WaitingCid);
}

// Runs after RcvSync has put the new id into Global and the nickname into rtData, both of which go
// into this request. Without rtData the typed text is used.
void RankAddPopup::SendRRS() {
    Jnet* c = client();
    if (!c)
        return;
    MainData* main = popups::detail::appData(world());
    const std::string nick = main && main->rtData ? main->rtData->nick : text;
    popups::makeScoreRequest(jsr_, Global::H(), nick, main ? float(main->GetMoney()) : 0.0f);
    c->Send(jsr_);
    waitFor(Step::WaitingRrs);
}

// The line leaves the queue whether or not it is used. A reply that does not match the current
// step, such as an RRS while waiting for the CID, is dropped.
void RankAddPopup::RcvSync(Jnet& c, int error) {
    if (error != 0)
        return;
    const std::optional<std::string> line = c.rcvData.takeOldest();
    if (!line)
        return;
    const Jstring msg(*line);
    if (msg.getCMD() == "CID" && step_ == Step::WaitingCid) {
        wait_.done();
        int uid = 0;
        // An unreadable id ends the attempt before anything is stored, and the player can send
        // again.
        try {
            uid = msg.getParamInt("UID");
        } catch (const net::NumberFormatError& e) {
            engine::log::error(std::string("CID reply: ") + e.what());
            step_ = Step::Editing;
            return;
        }
        Global& g = Global::H();
        g.UID = uid;
        const std::string nick = popups::captionOf(mNick.get());
        if (MainData* main = popups::detail::appData(world()); main && main->rtData) {
            main->rtData->userid = uid;
            main->rtData->nick = nick;
        }
        // Id and nickname are stored before the score is sent, so they remain even if that second
        // request fails.
        engine::Settings& s = world().settings();
        s.deleteKey("sv_uid");
        s.setInt("sv_uid", uid);
        s.deleteKey("sv_nick");
        s.setString("sv_nick", nick);
        s.flush();
        SendRRS();
    } else if (msg.getCMD() == "RRS" && step_ == Step::WaitingRrs) {
        // Ending the wait first means OnDestroy finds nothing pending and leaves the client alone.
        wait_.done();
        step_ = Step::Done;
        finish();
        c.Disconnect();
    }
}

// Without a follow-up screen only the popup closes; otherwise the whole screen is replaced.
void RankAddPopup::finish() {
    if (goend.empty()) {
        Exit();
        return;
    }
    world().loadScreen(goend);
}

void RankAddPopup::showStatus(bool shown) {
    popups::detail::showNoConnection(world(), status.get(), shown);
}

// The client can be the application's shared one, so it is disconnected only when this popup still
// waits for a reply.
void RankAddPopup::OnDestroy() {
    if (!wait_.pending())
        return;
    wait_.done();
    if (Jnet* c = client()) {
        c->sendData.clear();
        c->Disconnect();
    }
}
