// LineQueue.h — a queue of text lines shared between the main thread and the socket thread.
//
// Every operation takes the queue's own lock, so each call is atomic on its own; a read followed by a
// remove is two calls (the client's lines are only removed on the main thread, so the oldest line a
// screen has read stays the oldest until that screen removes it).
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace net {

class LineQueue {
public:
    void push(std::string line); // at the end
    std::size_t count() const;
    bool empty() const;
    std::optional<std::string> oldest() const; // a copy; none when empty
    std::optional<std::string> takeOldest();   // removes it; none when empty
    bool removeOldest();                       // false when empty
    std::vector<std::string> lines() const;    // a copy, oldest first
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_; // oldest first
};

} // namespace net
