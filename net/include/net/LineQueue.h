// LineQueue.h — a queue of text lines shared between the main thread and the socket thread.
//
// Every operation takes the queue's own lock, so each call is atomic on its own; a read followed by a
// remove is two calls (the client's lines are only removed on the main thread, so the oldest line a
// screen has read stays the oldest until that screen removes it). A queue may be bounded in lines and in
// bytes (the sum of its lines' sizes): a line that does not fit is refused and the queue stays as it was.
#pragma once

#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace net {

class LineQueue {
public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    explicit LineQueue(std::size_t maxLines = kUnbounded, std::size_t maxBytes = kUnbounded)
        : maxLines_(maxLines), maxBytes_(maxBytes) {}

    bool push(std::string line); // at the end; false (and dropped) when it does not fit
    std::size_t bytes() const;   // the sum of the lines' sizes
    std::size_t count() const;
    bool empty() const;
    std::optional<std::string> oldest() const; // a copy; none when empty
    std::optional<std::string> takeOldest();   // removes it; none when empty
    bool removeOldest();                       // false when empty
    std::vector<std::string> lines() const;    // a copy, oldest first
    void clear();

private:
    const std::size_t maxLines_;
    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_; // oldest first
    std::size_t bytes_ = 0;
};

} // namespace net
