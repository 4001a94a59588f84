// RankIndex.cpp — the treap: split and merge carry every change, sizes give positions.
#include "server/RankIndex.h"

#include <cassert>

namespace server {

std::uint32_t RankIndex::nextPriority() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    return static_cast<std::uint32_t>(random_ >> 32);
}

void RankIndex::update(std::uint32_t node) {
    Node& n = nodes_[node];
    n.size = 1 + size(n.left) + size(n.right);
}

std::uint32_t RankIndex::makeNode(const RankKey& key) {
    Node node;
    node.key = key;
    node.priority = nextPriority();
    if (!free_.empty()) {
        const std::uint32_t index = free_.back();
        free_.pop_back();
        nodes_[index] = node;
        return index;
    }
    assert(nodes_.size() < kNone && "a board holds fewer than 2^32 - 1 entries");
    nodes_.push_back(node);
    return static_cast<std::uint32_t>(nodes_.size() - 1);
}

void RankIndex::split(std::uint32_t node, const RankKey& key, std::uint32_t& left, std::uint32_t& right) {
    if (node == kNone) {
        left = right = kNone;
        return;
    }
    if (ranksAbove(nodes_[node].key, key)) {
        split(nodes_[node].right, key, nodes_[node].right, right);
        left = node;
    } else {
        split(nodes_[node].left, key, left, nodes_[node].left);
        right = node;
    }
    update(node);
}

std::uint32_t RankIndex::merge(std::uint32_t left, std::uint32_t right) {
    if (left == kNone) {
        return right;
    }
    if (right == kNone) {
        return left;
    }
    if (nodes_[left].priority >= nodes_[right].priority) {
        nodes_[left].right = merge(nodes_[left].right, right);
        update(left);
        return left;
    }
    nodes_[right].left = merge(left, nodes_[right].left);
    update(right);
    return right;
}

void RankIndex::insert(const RankKey& key) {
    assert(!positionOf(key) && "a key is inserted once");
    std::uint32_t left = kNone;
    std::uint32_t right = kNone;
    split(root_, key, left, right);
    root_ = merge(merge(left, makeNode(key)), right);
}

bool RankIndex::erase(const RankKey& key) {
    std::uint32_t left = kNone;
    std::uint32_t rest = kNone;
    split(root_, key, left, rest);
    // `rest` starts with `key` when it is present: its first node is the leftmost one.
    std::uint32_t parent = kNone;
    std::uint32_t first = rest;
    while (first != kNone && nodes_[first].left != kNone) {
        parent = first;
        first = nodes_[first].left;
    }
    const bool found = first != kNone && nodes_[first].key == key;
    if (found) {
        const std::uint32_t replacement = nodes_[first].right;
        if (parent == kNone) {
            rest = replacement;
        } else {
            nodes_[parent].left = replacement;
            // Sizes shrink by one along the path from `rest` down to `parent`.
            for (std::uint32_t n = rest;; n = nodes_[n].left) {
                --nodes_[n].size;
                if (n == parent) {
                    break;
                }
            }
        }
        free_.push_back(first);
    }
    root_ = merge(left, rest);
    return found;
}

std::optional<std::size_t> RankIndex::positionOf(const RankKey& key) const {
    std::size_t above = 0;
    std::uint32_t node = root_;
    while (node != kNone) {
        const Node& n = nodes_[node];
        if (n.key == key) {
            return above + size(n.left);
        }
        if (ranksAbove(key, n.key)) {
            node = n.left;
        } else {
            above += size(n.left) + 1;
            node = n.right;
        }
    }
    return std::nullopt;
}

const RankKey& RankIndex::at(std::size_t position) const {
    assert(position < size() && "position within the index");
    std::uint32_t node = root_;
    for (;;) {
        const Node& n = nodes_[node];
        const std::size_t leftSize = size(n.left);
        if (position < leftSize) {
            node = n.left;
        } else if (position == leftSize) {
            return n.key;
        } else {
            position -= leftSize + 1;
            node = n.right;
        }
    }
}

void RankIndex::clear() {
    nodes_.clear();
    free_.clear();
    root_ = kNone;
}

void RankIndex::assignSorted(const std::vector<RankKey>& keys) {
    clear();
    nodes_.reserve(keys.size());
    // Cartesian tree over the keys in order: a stack holds the right spine; each new node, the largest key
    // so far, pops the spine nodes of lower priority and takes them as its left subtree. A popped node's
    // subtree is complete: it spans from its leftmost key up to the new node, which gives its size.
    std::vector<std::uint32_t> spine;
    std::vector<std::uint32_t> leftmost; // by node: the first key of its subtree
    leftmost.reserve(keys.size());
    for (const RankKey& key : keys) {
        assert((nodes_.empty() || ranksAbove(nodes_.back().key, key)) && "keys in rank order, no repeats");
        const std::uint32_t node = makeNode(key);
        std::uint32_t last = kNone;
        while (!spine.empty() && nodes_[spine.back()].priority < nodes_[node].priority) {
            last = spine.back();
            spine.pop_back();
            nodes_[last].size = node - leftmost[last];
        }
        nodes_[node].left = last;
        leftmost.push_back(last == kNone ? node : leftmost[last]);
        if (!spine.empty()) {
            nodes_[spine.back()].right = node;
        }
        spine.push_back(node);
    }
    const auto end = static_cast<std::uint32_t>(nodes_.size());
    for (const std::uint32_t node : spine) {
        nodes_[node].size = end - leftmost[node];
    }
    root_ = spine.empty() ? kNone : spine.front();
}

} // namespace server
