/*
 * Runs the ranking list's requests apart from any view. press turns a button name into the action
 * the caller should take, send issues the request for the current page, and receive or gaveUp ends
 * the wait. Paging and wait state must change together, which is why both are handled here.
 */
#include "popups/RankBoard.h"

#include "app/Global.h"
#include "app/TxtRes.h"
#include "net/Jnet.h"
#include "platform/engine/Log.h"
#include "popups/RankMessages.h"

#include <algorithm>

namespace popups {

RankBoard::Action RankBoard::press(std::string_view name, Global& g) {
    struct Period {
        std::string_view button;
        int did;
    };
    static constexpr Period kPeriods[] = {{"bt_day", 1}, {"bt_month", 0}, {"bt_total", 2}};
    for (const Period& p : kPeriods) {
        if (name == p.button) {
            g.DID = p.did;
            paging.restart();
            return Action::NewList;
        }
    }
    // Both buttons can be refused by the paging state, and None then tells the caller to send
    // nothing.
    if (name == "bt_rank")
        return paging.jumpToRank(g.MYRANK) ? Action::NewList : Action::None;
    if (name == "bt_more")
        return paging.canAskMore() ? Action::NextPage : Action::None;
    return Action::None;
}

// The client is touched only while a page is awaited; otherwise just the local state is reset.
void RankBoard::cancel(Jnet& net) {
    if (paging.waiting) {
        net.sendData.clear();
        net.Disconnect();
    }
    paging.abandoned();
    wait.done();
}

// Cancelling first ensures that only one page request is outstanding.
void RankBoard::send(Jnet& net, const Global& g, double now) {
    cancel(net);
    makeRankRequest(jsr, g, paging.page_no);
    net.Send(jsr);
    paging.sent();
    wait.begin(net.tryCount(), now);
}

bool RankBoard::gaveUp(Jnet& net, double now) {
    if (!wait.expired(now, net.tryCount()))
        return false;
    cancel(net);
    return true;
}

std::optional<RankReply> RankBoard::receive(Jnet& net, RankRows& rows, Global& g) {
    std::optional<std::string> line = net.rcvData.takeOldest();
    if (!line)
        return std::nullopt;
    // read works on a copy of the rank, so g.MYRANK changes only when a page arrived. A stale line
    // leaves the wait running and the connection open.
    int myrank = g.MYRANK;
    const int first = paging.page_no;
    const RankReply got = paging.read(*line, g.UID, rows, myrank);
    if (got != RankReply::Stale)
        wait.done();
    if (got == RankReply::Page) {
        g.MYRANK = myrank;
        // If page_no goes from 20 to 40, the log says rows 21-40.
        engine::log::info("ranking: rows " + std::to_string(first + 1) + "-" +
                          std::to_string(paging.page_no) + ", my rank " + std::to_string(myrank));
    }
    if (got == RankReply::Page || got == RankReply::Other)
        net.Disconnect();
    return got;
}

// A negative rank is shown as 0.
std::string RankBoard::myRankCaption(const txtRes& texts, int myrank) {
    return texts.myrank + std::to_string(std::max(0, myrank));
}

} // namespace popups
