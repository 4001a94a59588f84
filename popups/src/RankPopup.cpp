/*
 * Shows the ranking as a popup of sprites with a scroll bar and loads it page by page. Start()
 * subscribes RcvSync() to the network client and has InitSend() request the first page; replies
 * then arrive as events, and the board reads them into the View, which keeps the rows.
 * AfterUpdate() turns the pointer's press, hold and release into clicks, which move the list or
 * ask the board for another page. ScrollPer, 0 at the top and 1 at the end, links the knob to the
 * list.
 */
#include "popups/RankPopup.h"

#include "AppData.h"
#include "app/Global.h"
#include "net/Jnet.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/BorderedSprite.h"
#include "popups/RankData.h"
#include "popups/RankTPopup.h"
#include "popups/RequestWait.h"
#include "popups/View.h"

namespace {

constexpr float kClipDragFactor = 2; // the list moves twice as far as the finger

} // namespace

// The copy takes the settings and references but starts with a fresh board and pointer state, so a
// reply awaited by the original is not awaited by the copy.
RankPopup::RankPopup(const RankPopup& other)
    : engine::Copyable<RankPopup, BasicPopup>(other), ScrollBar(other.ScrollBar), ScrollBt(other.ScrollBt),
      status(other.status), list(other.list), net(other.net) {}

// The references taken over by the copy constructor still name the original's objects; this turns
// them to their counterparts in the copied tree.
void RankPopup::remapReferences(const engine::CopyMap& map) {
    BasicPopup::remapReferences(map);
    ScrollBar = map.remap(ScrollBar);
    ScrollBt = map.remap(ScrollBt);
    status = map.remap(status);
    list = map.remap(list);
}

Jnet* RankPopup::client() const {
    return popups::detail::clientFor(world(), net);
}

void RankPopup::OnCreate() {
    applyFonts();
    board.paging.page_no = 0;
    popups::setCaption(popups::findBelow(object(), "bt_type"), "Ranking");
}

void RankPopup::Start() {
    open();
    ScrollPer = 0;
    if (View* v = list.get()) {
        if (ScrollBar)
            if (auto* bar = ScrollBar->getComponent<sprites::BorderedSprite>())
                v->scroll.scr_btheight = bar->height();
        v->knob = ScrollBt;
    }
    // The listener goes in before InitSend() so that the reply to the first request is heard. It
    // captures this and must not outlive the popup, which is why OnDestroy() removes it.
    if (Jnet* c = client())
        c->rcvEvt.MyEvent().add(
            [this](engine::EngineObject* sender, const NetEventArgs& e) { RcvSync(sender, e); });
    if (MainData* main = popups::detail::appData(world()); main && main->R) {
        popups::setCaption(popups::findBelow(object(), "bt_day"), main->R->day);
        popups::setCaption(popups::findBelow(object(), "bt_month"), main->R->month);
        popups::setCaption(popups::findBelow(object(), "bt_total"), main->R->total);
        popups::setCaption(popups::findBelow(object(), "bt_more"), main->R->more);
    }
    setRankCaption();
    showStatus(false);
    InitSend();
}

void RankPopup::setRankCaption() {
    MainData* main = popups::detail::appData(world());
    if (main && main->R)
        popups::setCaption(popups::findBelow(object(), "bt_rank"),
                           popups::RankBoard::myRankCaption(*main->R, Global::H().MYRANK));
}

void RankPopup::InitSend() {
    board.paging.restart();
    if (View* v = list.get())
        v->Clear();
    sendPage();
}

void RankPopup::sendPage() {
    showStatus(false);
    if (Jnet* c = client())
        board.send(*c, Global::H(), world().wallSeconds());
}

void RankPopup::RcvSync(engine::EngineObject*, const NetEventArgs& e) {
    // Only state 0 leads to a read, and a popup already being destroyed must not be given new
    // rows.
    if (e.mState != 0 || object().isDestroying())
        return;
    Jnet* c = client();
    View* v = list.get();
    if (!c || !v)
        return;
    if (board.receive(*c, *v, Global::H()) == popups::RankReply::Page)
        setRankCaption();
}

void RankPopup::ClickExit(engine::Object&) {}

namespace {

struct RankType {
    std::int32_t tid;
    const char* name;
};
constexpr RankType kTypes[] = {{2, "Arcade"}, {3, "Classic"}};
constexpr float kTypeButtonPitch = 1.4f; // button heights between two type buttons

} // namespace

void RankPopup::AddTypePop(engine::Object& go) {
    float i = 0;
    for (const RankType& type : kTypes) {
        engine::Object* button = world().instantiate("rank/bt_basic");
        if (!button)
            return;
        auto* face = button->getComponent<sprites::BorderedSprite>();
        const float h = kTypeButtonPitch * (face ? face->height() : 0);
        popups::setCaption(button, type.name);
        // RankTPopup::Click() reads the number after "_" back as SelectItem, so the name must keep
        // this form.
        button->setName("bt_" + std::to_string(type.tid));
        button->transform().setParent(&go.transform(), false);
        // The two rows are centred on the parent: with a button 50 high, h is 70 and they sit at
        // 35 and -35.
        button->transform().setLocalPosition({0, h / 2 - h * i, -0.1f});
        i += 1;
    }
}

void RankPopup::GetTypePop(engine::Object& go) {
    const auto* selector = go.getComponent<RankTPopup>();
    if (!selector)
        return;
    // The type must be in place before InitSend(), since the ranking request takes its TID from
    // here.
    Global::H().TID = selector->SelectItem;
    for (const RankType& type : kTypes)
        if (type.tid == selector->SelectItem)
            popups::setCaption(popups::findBelow(object(), "bt_type"), type.name);
    InitSend();
}

bool RankPopup::isOwn(const engine::Object& hit) const {
    return hit.transform().isChildOf(transform());
}

void RankPopup::dragKnob() {
    engine::Object* knob = ScrollBt.get();
    const engine::Camera* main = world().mainCamera();
    if (!knob || !main)
        return;
    const engine::Vec2 pointer = world().input().pointer();
    const engine::Vec3 p = knob->transform().position();
    // The pointer is known in world space but the knob's limits are local, so the position is set
    // first, then read back as local and clamped.
    knob->transform().setPosition({p.x, main->screenToWorldPoint({pointer.x, pointer.y, 0}).y, p.z});
    engine::Vec3 local = knob->transform().localPosition();
    local.y = popups::RankScroll::dragKnob(local.y, ScrollPer);
    knob->transform().setLocalPosition(local);
    if (View* v = list.get())
        v->SetY(ScrollPer);
}

void RankPopup::Click(engine::Object& go, MOUSETYPE mt) {
    View* v = list.get();
    if (go.compareTag("SCRBAR")) {
        if (mt != MOUSETYPE::DOWN)
            return;
        // From here AfterUpdate() drags the knob on each held frame, even when the pointer slips
        // off the bar, so the bar needs no REPEAT clicks.
        isScroll = true;
        dragKnob();
    } else if (go.compareTag("SCRHUP") || go.compareTag("SCRHDN")) {
        isScroll = true;
        const float per = go.compareTag("SCRHUP") ? 0.0f : 1.0f;
        if (engine::Object* knob = ScrollBt.get()) {
            engine::Vec3 local = knob->transform().localPosition();
            local.y = -popups::RankScroll::kKnobDrag * per;
            knob->transform().setLocalPosition(local);
        }
        ScrollPer = per;
        if (v)
            v->SetY(per);
    } else if (go.compareTag("SCRCLIP")) {
        const engine::Vec2 pointer = world().input().pointer();
        // Only the movement since the last call counts, as pressPos is moved on below: a pointer
        // 10 higher passes 20 to the list.
        if (v)
            v->SetYabs((pointer.y - pressPos.y) * kClipDragFactor);
        pressPos = {pointer.x, pointer.y, 0};
    } else if (go.compareTag("FBUTTON") && mt == MOUSETYPE::DOWN) {
        Jnet* c = client();
        const popups::RankBoard::Action action = board.press(go.name(), Global::H());
        if (action == popups::RankBoard::Action::None || !c)
            return;
        if (action == popups::RankBoard::Action::NewList && v)
            v->Clear();
        sendPage();
    }
}

void RankPopup::AfterUpdate() {
    // While this returns true, neither the pointer nor the wait for a reply is looked at.
    if (zoomStep())
        return;
    if (Jnet* c = client(); c && board.gaveUp(*c, world().wallSeconds()))
        showStatus(true);
    const engine::Input& in = world().input();
    const engine::Vec2 pointer = in.pointer();
    if (pressedThisFrame()) {
        pressPos = movePos = {pointer.x, pointer.y, 0};
        isRepeat = true;
        isScroll = false; // a bar end's release leaves it set; a new press starts fresh
        if (engine::Object* hit = pointerHit(); hit && isOwn(*hit)) {
            tapped(*hit);
        }
    } else if (in.buttonUp(0) && isRepeat) {
        isRepeat = false;
        isScroll = false;
        // The release is passed on before the snap below, so the last bit of a drag still counts
        // and the list comes to rest on a whole row.
        if (engine::Object* hit = pointerHit(); hit && isOwn(*hit))
            Click(*hit, MOUSETYPE::UP);
        if (View* v = list.get())
            v->SetYend();
    } else if (isRepeat && in.button(0)) {
        if (isScroll) {
            dragKnob();
        } else if (engine::Object* hit = pointerHit(); hit && isOwn(*hit)) {
            Click(*hit, MOUSETYPE::REPEAT);
        }
        movePos = {pointer.x, pointer.y, 0};
    }
}

void RankPopup::showStatus(bool shown) {
    popups::detail::showNoConnection(world(), status.get(), shown);
}

void RankPopup::OnDestroy() {
    Jnet* c = client();
    if (!c)
        return;
    // The events go first so that none reaches this popup while the request is cancelled and the
    // connection closed.
    c->rcvEvt.RemoveAllEvents();
    board.cancel(*c);
    c->Disconnect();
}
