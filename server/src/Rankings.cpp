// Rankings.cpp — boards by id, dropped when their period ends.
#include "server/Rankings.h"

#include <algorithm>
#include <utility>

namespace server {

// Each key moves forward on its own and never back. From day 20 and month 5, a call with 19 and 6
// keeps day 20 and takes month 6.
void Rankings::advance(std::int32_t dayKey, std::int32_t monthKey) {
    if (dayKey <= dayKey_ && monthKey <= monthKey_) {
        return;
    }
    dayKey_ = std::max(dayKey_, dayKey);
    monthKey_ = std::max(monthKey_, monthKey);
    // Must follow both assignments, because isCurrent compares with the new keys. Pointers that
    // find() gave out for the dropped boards end here.
    std::erase_if(boards_, [this](const auto& board) { return !isCurrent(board.first); });
}

bool Rankings::isCurrent(const BoardId& id) const {
    switch (id.period) {
    case Period::Day:
        return id.periodKey == dayKey_;
    case Period::Month:
        return id.periodKey == monthKey_;
    case Period::Total:
        return true;
    }
    return false;
}

const Board* Rankings::find(const BoardId& id) const {
    const auto found = boards_.find(id);
    return found == boards_.end() ? nullptr : &found->second;
}

// The period is checked first because boards_[id] creates a missing board, and an ended one must
// not come back.
bool Rankings::offer(const BoardId& id, Entry entry) {
    if (!isCurrent(id)) {
        return false;
    }
    return boards_[id].offer(std::move(entry));
}

void Rankings::adopt(const BoardId& id, Board board) {
    if (isCurrent(id)) {
        boards_[id] = std::move(board);
    }
}

std::size_t Rankings::entryCount() const {
    std::size_t count = 0;
    for (const auto& [id, board] : boards_) {
        count += board.size();
    }
    return count;
}

} // namespace server
