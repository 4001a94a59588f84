// RankPaging.h — the paging rules both ranking boards share, and their reply steps.
//
// A board asks for pages of ten rows ("RRGP", RankMessages.h) starting at page_no, adds the rows of each
// reply through its RankRows, and keeps asking for the next page while the last one was full. One request
// is in flight at a time: while `waiting`, the more button sends nothing. Plain values, main thread.
#pragma once

#include <string_view>

namespace popups {

// Which row template a row uses (the boards' `rdata` index).
enum class RankRowType { Ordinary = 0, Own = 1, NoMore = 2 };

// Where a board's reply steps put their rows.
class RankRows {
public:
    virtual ~RankRows() = default;
    // One row; the no-more row comes with empty texts.
    virtual void AddRank(std::string_view no, std::string_view sco, std::string_view name,
                         std::string_view from, std::string_view note, RankRowType type) = 0;
    // After the rows of a reply.
    virtual void AddRankEnd() {}
};

// What a received line did to the board.
enum class RankReply {
    Other,  // not a ranking reply: the board disconnects and changes nothing
    Stale,  // a reply for an older request (STT below page_no): dropped, the connection stays open
    NoMore, // MAX 0 or less: the no-more row only; the connection stays open
    Page,   // rows added, page_no advanced, myrank read: the board disconnects
    Broken, // a number that is no number: the rows read so far stay, the connection stays open
};

struct RankPaging {
    static constexpr int kRanksAbove = 5; // rows shown above the player's own on a jump to it

    int page_no = 0;       // the next row to ask for
    bool isNoMore = false; // the last page has arrived
    bool waiting = false;  // a request is out and its reply has not come

    // A new list (period or type changed): from the first row.
    void restart();
    // A new list around the player's rank: from max(0, myrank − 5). False, changing nothing, for a
    // negative rank.
    bool jumpToRank(int myrank);
    // Whether the more button may ask for the next page now.
    bool canAskMore() const { return !isNoMore && !waiting; }
    // A request for page_no went out.
    void sent() { waiting = true; }
    // No reply is coming (the connection failed or the wait ran out): the same page may be asked again.
    void abandoned() { waiting = false; }

    // The reply steps for one received line: rows to `rows`, their numbers from page_no + 1, type Own
    // for the row whose "NM" ends in "_" + ownUid; a short page (nine rows or fewer) or MAX 0 adds the
    // no-more row. `myrank` gets "MRK" (0 when missing) on a whole page, else stays.
    RankReply read(std::string_view line, int ownUid, RankRows& rows, int& myrank);
};

} // namespace popups
