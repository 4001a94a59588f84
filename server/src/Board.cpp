// Board.cpp — one board's entries and their rank index, kept in step.
#include "server/Board.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace server {

namespace {

// Keeps one board's best entry per user in three structures that must change together: entries_
// holds the rows, places_ maps a user id to a row's position there, and index_ holds the rank keys
// in order. offer() changes one user's row and assign() replaces the whole board. rankOf() goes
// from user to row to key to position, while page() goes from position to key to user to row.
constexpr std::size_t kParallelSortFrom = 1 << 17; // keys; fewer sort faster on one thread
constexpr unsigned kSortThreads = 4;

// Sorts in rank order; a large board's keys in parts on threads of their own, merged after.
void sortKeys(std::vector<RankKey>& keys) {
    const auto above = [](const RankKey& a, const RankKey& b) { return ranksAbove(a, b); };
    // hardware_concurrency() may return 0 when the count is unknown; the clamp then gives one
    // part.
    const std::size_t parts = keys.size() < kParallelSortFrom
                                  ? 1
                                  : std::clamp(std::thread::hardware_concurrency(), 1u, kSortThreads);
    std::vector<std::vector<RankKey>::iterator> bounds;
    for (std::size_t i = 0; i <= parts; ++i) {
        // Cuts need not be even: 200000 keys in 3 parts are cut at 0, 66666, 133333 and 200000.
        bounds.push_back(keys.begin() + std::ptrdiff_t(keys.size() * i / parts));
    }
    {
        std::vector<std::jthread> sorters;
        for (std::size_t i = 1; i < parts; ++i) {
            sorters.emplace_back([&, i] { std::sort(bounds[i], bounds[i + 1], above); });
        }
        std::sort(bounds[0], bounds[1], above);
    } // joined
    // Each round merges neighbouring runs of width parts. With 3 parts, the first round joins 0
    // and 1 and leaves 2 alone; the second joins that run with 2, where min() keeps the end at 3.
    for (std::size_t width = 1; width < parts; width *= 2) {
        for (std::size_t i = 0; i + width < parts; i += 2 * width) {
            std::inplace_merge(bounds[i], bounds[i + width], bounds[std::min(i + 2 * width, parts)], above);
        }
    }
}

} // namespace

std::size_t BoardIdHash::operator()(const BoardId& id) const {
    std::size_t h = std::hash<std::string>()(id.gid);
    const auto mix = [&h](std::uint64_t v) {
        h ^= std::hash<std::uint64_t>()(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    };
    mix(static_cast<std::uint32_t>(id.tid));
    mix(static_cast<std::uint32_t>(id.period));
    mix(static_cast<std::uint32_t>(id.periodKey));
    return h;
}

// True means the board changed; an entry that does not beat the user's held one leaves all three
// structures alone.
bool Board::offer(Entry entry) {
    const std::uint32_t place = places_.find(entry.uid);
    if (place == UidTable::kNone) {
        index_.insert(entry.key());
        // The new row's position is the size before push_back, so this comes first.
        places_.insert(entry.uid, static_cast<std::uint32_t>(entries_.size()));
        entries_.push_back(std::move(entry));
        return true;
    }
    Entry& held = entries_[place];
    if (!beats(entry, held)) {
        return false;
    }
    // The old key is computed from held, so it must leave the index before held is overwritten.
    const bool erased = index_.erase(held.key());
    assert(erased && "every entry is in the index");
    (void)erased;
    index_.insert(entry.key());
    held = std::move(entry);
    return true;
}

bool Board::improvedBy(const Entry& entry) const {
    const std::uint32_t place = places_.find(entry.uid);
    return place == UidTable::kNone || beats(entry, entries_[place]);
}

// Ranks count from 1; 0 means the user has no entry here.
std::size_t Board::rankOf(std::int32_t uid) const {
    const std::uint32_t place = places_.find(uid);
    if (place == UidTable::kNone) {
        return 0;
    }
    const auto position = index_.positionOf(entries_[place].key());
    assert(position && "every entry is in the index");
    return position ? *position + 1 : 0;
}

// The pointers lead into entries_, so a later offer() or assign() can invalidate them.
std::vector<const Entry*> Board::page(std::size_t first, std::size_t count) const {
    std::vector<const Entry*> rows;
    const std::size_t total = index_.size();
    if (first >= total) {
        return rows;
    }
    // Clamping count against what is left, not first + count against total, keeps a huge count
    // from overflowing.
    const std::size_t end = first + std::min(count, total - first);
    rows.reserve(end - first);
    for (std::size_t position = first; position < end; ++position) {
        rows.push_back(&entries_[places_.find(index_.at(position).uid)]);
    }
    return rows;
}

void Board::assign(std::vector<Entry> entries) {
    // The entries stay where they are; a user's later entry is folded into their first and dropped.
    entries_ = std::move(entries);
    places_.clear();
    places_.reserve(entries_.size());
    std::vector<bool> folded; // sized at the first repeat
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto [place, added] = places_.insert(entries_[i].uid, static_cast<std::uint32_t>(i));
        if (!added) {
            if (beats(entries_[i], entries_[place])) {
                entries_[place] = std::move(entries_[i]);
            }
            folded.resize(entries_.size());
            folded[i] = true;
        }
    }
    // Closing the gaps shifts rows, so places_ is rebuilt: for users 7, 8, 7, 9 the third row goes
    // and 9 moves from position 3 to 2.
    if (!folded.empty()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (!folded[i]) {
                if (kept != i) {
                    entries_[kept] = std::move(entries_[i]);
                }
                ++kept;
            }
        }
        entries_.resize(kept);
        places_.clear();
        places_.reserve(entries_.size());
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            places_.insert(entries_[i].uid, static_cast<std::uint32_t>(i));
        }
    }
    std::vector<RankKey> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        keys.push_back(entry.key());
    }
    sortKeys(keys);
    index_.assignSorted(keys);
}

} // namespace server
