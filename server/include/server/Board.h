// Board.h — one ranking board in memory: every user's best entry and their order.
//
// A board is (GID, TID, period, period key). Each user holds at most one entry: the best score they
// reached in that period, with the name, nation and record text of the run that reached it. A run replaces
// the user's entry only with a strictly higher score, so equal scores keep the earlier run; this is the
// same rule the storage applies (Storage.h), and boards are fed only with committed runs, in commit order.
// Ranks and pages cost O(log n) through the RankIndex; nothing here scans the board. The entries lie in one
// array, found by user id through a UidTable, so a board built at start takes over the loaded entries as
// they are. Not thread-safe.
#pragma once

#include "server/Period.h"
#include "server/RankIndex.h"
#include "server/UidTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace server {

struct BoardId {
    std::string gid;      // game id, as cut by Values.h
    std::int32_t tid = 0; // ranking type
    Period period = Period::Total;
    std::int32_t periodKey = 0; // see Period.h

    friend bool operator==(const BoardId&, const BoardId&) = default;
};

struct BoardIdHash {
    std::size_t operator()(const BoardId& id) const;
};

// One user's best run on one board.
struct Entry {
    std::int32_t uid = 0;
    std::int32_t score = 0;     // at least 0
    std::int64_t reachedMs = 0; // when this score was reached, ms since the epoch
    std::int64_t seq = 0;       // commit sequence of the run (RankIndex.h)
    std::string name;           // ASCII letters and digits, at most 10
    std::string nation;         // cut text
    std::string cmt;            // the record text, cut

    RankKey key() const { return RankKey{score, uid, reachedMs, seq}; }
};

// True when `candidate` should replace `held` as its user's entry.
inline bool beats(const Entry& candidate, const Entry& held) {
    return candidate.score > held.score;
}

class Board {
public:
    // Keeps `entry` when its user has none here or it beats theirs; returns whether it was kept.
    bool offer(Entry entry);
    // Whether offer(entry) would keep it.
    bool improvedBy(const Entry& entry) const;
    // The user's 1-based rank; 0 when they have no entry.
    std::size_t rankOf(std::int32_t uid) const;
    // Up to `count` entries from the 0-based position `first`, best first; pointers stay valid until the
    // board next changes.
    std::vector<const Entry*> page(std::size_t first, std::size_t count) const;
    std::size_t size() const { return entries_.size(); }

    // Replaces the contents with `entries`, in any order; of two entries of one user the better stays.
    void assign(std::vector<Entry> entries);

private:
    std::vector<Entry> entries_; // in no order; an entry keeps its place
    UidTable places_;            // uid → place in entries_
    RankIndex index_;
};

} // namespace server
