// Board.cpp — one board's entries and their rank index, kept in step.
#include "server/Board.h"

#include <algorithm>
#include <cassert>

namespace server {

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

bool Board::offer(Entry entry) {
    const auto found = entries_.find(entry.uid);
    if (found == entries_.end()) {
        index_.insert(entry.key());
        const std::int32_t uid = entry.uid;
        entries_.emplace(uid, std::move(entry));
        return true;
    }
    if (!beats(entry, found->second)) {
        return false;
    }
    const bool erased = index_.erase(found->second.key());
    assert(erased && "every entry is in the index");
    (void)erased;
    index_.insert(entry.key());
    found->second = std::move(entry);
    return true;
}

bool Board::improvedBy(const Entry& entry) const {
    const auto found = entries_.find(entry.uid);
    return found == entries_.end() || beats(entry, found->second);
}

std::size_t Board::rankOf(std::int32_t uid) const {
    const auto found = entries_.find(uid);
    if (found == entries_.end()) {
        return 0;
    }
    const auto position = index_.positionOf(found->second.key());
    assert(position && "every entry is in the index");
    return position ? *position + 1 : 0;
}

std::vector<const Entry*> Board::page(std::size_t first, std::size_t count) const {
    std::vector<const Entry*> rows;
    const std::size_t total = index_.size();
    if (first >= total) {
        return rows;
    }
    const std::size_t end = first + std::min(count, total - first);
    rows.reserve(end - first);
    for (std::size_t position = first; position < end; ++position) {
        rows.push_back(&entries_.at(index_.at(position).uid));
    }
    return rows;
}

void Board::assign(std::vector<Entry> entries) {
    entries_.clear();
    entries_.reserve(entries.size());
    for (Entry& entry : entries) {
        const auto found = entries_.find(entry.uid);
        if (found == entries_.end()) {
            const std::int32_t uid = entry.uid;
            entries_.emplace(uid, std::move(entry));
        } else if (beats(entry, found->second)) {
            found->second = std::move(entry);
        }
    }
    std::vector<RankKey> keys;
    keys.reserve(entries_.size());
    for (const auto& [uid, entry] : entries_) {
        keys.push_back(entry.key());
    }
    std::sort(keys.begin(), keys.end(), ranksAbove);
    index_.assignSorted(keys);
}

} // namespace server
