// RankPopup.h — the popup ranking board: the day, month and total boards in pages of ten, with a more
// button, a my-rank button, a list that scrolls (dragged, or by its bar and knob), and the no-connection
// line when no reply comes.
//
// Made from the template "rank/rank_popup" (Global::AddPop). Children by name: "bt_day", "bt_month",
// "bt_total", "bt_more", "bt_rank", "bt_type" (tagged "FBUTTON", captions in their text sprites), the list
// "View" (View.h) whose window collider is tagged "SCRCLIP", the bar `ScrollBar` (a bordered sprite
// tagged "SCRBAR", its height the knob's travel), the knob `ScrollBt` ("scr_bt", a child of the bar's
// top), the bar's ends tagged "SCRHUP" and "SCRHDN", the line `status`, and `exit`.
//
// The pointer: a press clicks what it hits (DOWN), a held pointer drags the knob once the bar was pressed
// or keeps clicking what lies under it (REPEAT; the list window moves the list twice as far as the
// finger), the release clicks (UP) and snaps the list to a whole row. Replies come through the client's
// rcvEvt (subscribed at start, removed when the popup goes, which also closes the connection). Otherwise
// as BasicPopup. Main thread.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"
#include "popups/BasicPopup.h"
#include "popups/RankBoard.h"

#include <cstdint>

class Jnet;
class View;
struct NetEventArgs;

enum class MOUSETYPE : std::int32_t { DOWN = 0, UP = 1, REPEAT = 2, MOVE = 3, END = 4 };

class RankPopup : public engine::Copyable<RankPopup, BasicPopup> {
public:
    engine::Vec3 movePos{0}, pressPos{0}; // pointer at the last press and the last drag step, screen px
    engine::Ref<engine::Object> ScrollBar;
    engine::Ref<engine::Object> ScrollBt;
    engine::Ref<engine::Object> status; // the no-connection line
    engine::Ref<View> list;             // the "View" child
    float ScrollPer = 0;
    popups::RankBoard board; // page_no, isNoMore, the request
    bool isRepeat = false;
    bool isScroll = false;
    engine::Ref<Jnet> net; // none: the application object's

    RankPopup() = default;
    RankPopup(const RankPopup& other);

    void Click(engine::Object& go) override { Click(go, MOUSETYPE::DOWN); }
    void Click(engine::Object& go, MOUSETYPE mt);
    void ClickExit(engine::Object& go) override;
    // From the first row of the current period: rows removed, request sent.
    void InitSend();
    // Handlers for a selector (RankTPopup) choosing the ranking type. AddTypePop (its start) adds the
    // buttons "Arcade" ("bt_2") and "Classic" ("bt_3") from "rank/bt_basic", 1.4 button heights apart;
    // GetTypePop (its end) takes the chosen type as Global TID, captions "bt_type" with its name and asks
    // for the new list. The board's own "bt_type" opens no selector.
    void AddTypePop(engine::Object& go);
    void GetTypePop(engine::Object& go);
    // The rcvEvt handler: nothing for a failure state; else the oldest line through the reply steps.
    void RcvSync(engine::EngineObject* sender, const NetEventArgs& e);

protected:
    void remapReferences(const engine::CopyMap& map) override;
    void OnCreate() override;
    void Start() override;
    void AfterUpdate() override;
    void OnDestroy() override;

private:
    Jnet* client() const;
    void sendPage();
    void showStatus(bool shown);
    void setRankCaption();
    // The knob to the pointer's world y, kept on its travel; ScrollPer and the list follow.
    void dragKnob();
    bool isOwn(const engine::Object& hit) const;
};
