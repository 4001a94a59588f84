/*
 * Reads the ranking server's replies page by page, turning each into rows and keeping the place
 * for the next request. page_no is the number of rows above the next page, so it serves both as
 * the offset for row numbers and as the test for stale replies. restart() and jumpToRank() set it,
 * and read() advances it only after a page has been read whole.
 */
#include "popups/RankPaging.h"

#include "net/Jstring.h"
#include "net/NumberFormat.h"
#include "platform/engine/Log.h"
#include "popups/RankMessages.h"

#include <algorithm>
#include <string>

namespace popups {

namespace {

// The user id after the last "_" of a row's name; throws NumberFormatError when there is none.
int uidOfName(std::string_view nm) {
    const std::size_t cut = nm.rfind('_');
    if (cut == std::string_view::npos)
        throw net::NumberFormatError("no user id in \"" + std::string(nm) + "\"");
    return net::parseInt32(nm.substr(cut + 1));
}

void addNoMore(RankRows& rows) {
    rows.AddRank({}, {}, {}, {}, {}, RankRowType::NoMore);
}

} // namespace

void RankPaging::restart() {
    page_no = 0;
    isNoMore = false;
}

bool RankPaging::jumpToRank(int myrank) {
    if (myrank < 0)
        return false;
    // The page starts kRanksAbove rows higher so that the player's row has others over it, but
    // never before row 0.
    page_no = std::max(0, myrank - kRanksAbove);
    isNoMore = false;
    return true;
}

RankReply RankPaging::read(std::string_view line, int ownUid, RankRows& rows, int& myrank) {
    Jstring msg(line);
    if (msg.getCMD() != "RRGP") {
        waiting = false;
        return RankReply::Other;
    }
    try {
        // A page that starts before page_no has been read already; waiting stays set, as the
        // awaited reply may still come.
        if (msg.getParamIntDel("STT") < page_no)
            return RankReply::Stale;
        waiting = false;
        const int n = msg.getParamIntDel("MAX");
        if (n <= 0) {
            addNoMore(rows);
            isNoMore = true;
            rows.AddRankEnd();
            return RankReply::NoMore;
        }
        for (int i = 0; i < n; ++i) {
            const std::string nm = msg.getParamStrDel("NM").value_or("");
            const RankRowType type = uidOfName(nm) == ownUid ? RankRowType::Own : RankRowType::Ordinary;
            // Shown ranks count from 1: with page_no 20 the first row is 21.
            const std::string no = std::to_string(i + page_no + 1);
            const std::string sc = msg.getParamStrDel("SC").value_or("");
            const std::string nt = msg.getParamStrDel("NT").value_or("");
            const std::string cmt = msg.getParamStrDel("CMT").value_or("");
            rows.AddRank(no, sc, nm, nt, cmt, type);
        }
        // A short page is the last one, so the closing row follows it at once.
        if (n < kPageRows) {
            addNoMore(rows);
            isNoMore = true;
        }
        myrank = msg.getParamInt("MRK");
        page_no += n;
        rows.AddRankEnd();
        return RankReply::Page;
    } catch (const net::NumberFormatError& e) {
        waiting = false;
        engine::log::error(std::string("ranking reply: ") + e.what());
        return RankReply::Broken;
    }
}

} // namespace popups
