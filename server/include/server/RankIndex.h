// RankIndex.h — an order-statistic tree of board entries: position of an entry and entry at a position,
// both in O(log n).
//
// Order: higher score first; equal scores by the earlier time the score was reached; then by the commit
// sequence; then by user id (servers sharing a store may give two runs one sequence number), so no two
// entries of a board compare equal. The tree is a treap (random priorities, expected
// depth about 2.5·log2 n) kept in one array of nodes linked by index: no allocation per node, and a freed
// node is reused by the next insert. Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace server {

struct RankKey {
    std::int32_t score = 0;
    std::int32_t uid = 0;       // the last tie-breaker
    std::int64_t reachedMs = 0; // when the score was reached, ms since the epoch
    std::int64_t seq = 0;       // commit sequence: grows with every stored run

    friend bool operator==(const RankKey&, const RankKey&) = default;
};

// True when `a` ranks above `b`. Inline: sorts and tree walks call it in their inner loops.
inline bool ranksAbove(const RankKey& a, const RankKey& b) {
    if (a.score != b.score) {
        return a.score > b.score;
    }
    if (a.reachedMs != b.reachedMs) {
        return a.reachedMs < b.reachedMs;
    }
    if (a.seq != b.seq) {
        return a.seq < b.seq;
    }
    // Servers sharing a store number their runs each on their own: one user per board keeps keys apart.
    return a.uid < b.uid;
}

class RankIndex {
public:
    std::size_t size() const { return size(root_); }
    bool empty() const { return root_ == kNone; }

    // Adds a key that is not in the index yet. O(log n).
    void insert(const RankKey& key);
    // Removes the key; false when it is not there. O(log n).
    bool erase(const RankKey& key);
    // The 0-based position of the key (how many keys rank above it); none when it is not there. O(log n).
    std::optional<std::size_t> positionOf(const RankKey& key) const;
    // The key at a 0-based position below size(). O(log n).
    const RankKey& at(std::size_t position) const;

    // Replaces the contents with `keys`, which must be in rank order without repeats. O(n).
    void assignSorted(const std::vector<RankKey>& keys);
    void clear();

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct Node {
        RankKey key;
        std::uint32_t left = kNone;
        std::uint32_t right = kNone;
        std::uint32_t size = 1;     // nodes in this subtree, itself included
        std::uint32_t priority = 0; // heap order: a parent's is at least its children's
    };

    std::uint32_t size(std::uint32_t node) const { return node == kNone ? 0 : nodes_[node].size; }
    void update(std::uint32_t node);
    // Splits `node` into the keys ranking above `key` (left) and the rest (right).
    void split(std::uint32_t node, const RankKey& key, std::uint32_t& left, std::uint32_t& right);
    // Joins two trees where every key of `left` ranks above every key of `right`.
    std::uint32_t merge(std::uint32_t left, std::uint32_t right);
    std::uint32_t makeNode(const RankKey& key);
    std::uint32_t nextPriority();

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> free_; // indices of erased nodes, reused first
    std::uint32_t root_ = kNone;
    std::uint64_t random_ = 0x9E3779B97F4A7C15ull; // xorshift state for priorities
};

} // namespace server
