// Rankings.h — every board of the current periods, by id.
//
// Only the current day's, the current month's and the all-time boards are kept: when the clock enters a
// new day or month, the boards of the old one are dropped from memory (their rows stay stored) and the new
// ones start empty. The current periods only move forward. Not thread-safe: the network thread owns it.
#pragma once

#include "server/Board.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace server {

class Rankings {
public:
    // Moves the current day and month (keys as Period.h makes them); keys older than the current ones
    // change nothing. Boards of periods that are no longer current are dropped.
    void advance(std::int32_t dayKey, std::int32_t monthKey);
    // Whether the board belongs to a current period.
    bool isCurrent(const BoardId& id) const;

    // The board; none when it holds nothing or is not current.
    const Board* find(const BoardId& id) const;
    // Offers a committed run to a board (Board::offer); a board that is not current ignores it.
    bool offer(const BoardId& id, Entry entry);
    // Replaces a board with one built elsewhere, as at start; ignored when it is not current.
    void adopt(const BoardId& id, Board board);

    std::size_t boardCount() const { return boards_.size(); }
    std::size_t entryCount() const; // over every board held
    // Calls `visit(id, board)` for every board held, in no particular order.
    template <class Visit> void forEachBoard(Visit visit) const {
        for (const auto& [id, board] : boards_) {
            visit(id, board);
        }
    }

private:
    std::unordered_map<BoardId, Board, BoardIdHash> boards_;
    std::int32_t dayKey_ = 0;   // current day, yyyymmdd
    std::int32_t monthKey_ = 0; // current month, yyyymm
};

} // namespace server
