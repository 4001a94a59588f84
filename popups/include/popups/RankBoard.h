// RankBoard.h — what both ranking boards do alike: their buttons by name, the "RRGP" request, the wait for
// its reply, and the reply steps with the disconnect after them.
//
// A board (RankListView, RankPopup) owns one and gives it the client each time; the board itself only
// makes and removes rows (RankRows) and shows captions. Main thread.
#pragma once

#include "net/Jstring.h"
#include "popups/RankPaging.h"
#include "popups/RequestWait.h"

#include <optional>
#include <string>
#include <string_view>

struct Global;
class Jnet;
class txtRes;

namespace popups {

class RankBoard {
public:
    enum class Action {
        None,     // the button asks for nothing now
        NewList,  // remove the rows, then send
        NextPage, // keep the rows, send
    };

    RankPaging paging;
    Jstring jsr; // the request, reused
    RequestWait wait;

    // A board button by its object's name: "bt_day", "bt_month", "bt_total" choose the period (Global DID
    // 1, 0, 2) from the first row; "bt_rank" the rows around the player's rank (when it is not negative);
    // "bt_more" the next page while there is one and no request is out. Anything else: None.
    Action press(std::string_view name, Global& g);
    // Queues the request for paging.page_no at `now` wall seconds (World::wallSeconds). A request still out
    // is abandoned first (its connection closed, its queued line dropped), so its reply cannot land in the
    // new list.
    void send(Jnet& net, const Global& g, double now);
    // At `now` wall seconds: true on the frame the wait gives up; the queued line is dropped and the client
    // disconnected, and the same request may be sent again.
    bool gaveUp(Jnet& net, double now);
    // Abandons a request still out (its queued line dropped, its connection closed) and the wait for it.
    void cancel(Jnet& net);
    // The oldest received line through the reply steps, when one waits: after a page (MYRANK stored in g,
    // and the log line "ranking: rows <first>-<last>, my rank <n>") or a line of another command the
    // client is disconnected. None when nothing waits.
    std::optional<RankReply> receive(Jnet& net, RankRows& rows, Global& g);

    // The my-rank caption: the text `myrank` followed by the rank (0 for a negative one).
    static std::string myRankCaption(const txtRes& texts, int myrank);
};

} // namespace popups
