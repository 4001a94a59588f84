#include "net/LineQueue.h"

namespace net {

void LineQueue::push(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

std::size_t LineQueue::count() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

bool LineQueue::empty() const {
    std::lock_guard lock(mutex_);
    return lines_.empty();
}

std::optional<std::string> LineQueue::oldest() const {
    std::lock_guard lock(mutex_);
    if (lines_.empty())
        return std::nullopt;
    return lines_.front();
}

std::optional<std::string> LineQueue::takeOldest() {
    std::lock_guard lock(mutex_);
    if (lines_.empty())
        return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

bool LineQueue::removeOldest() {
    std::lock_guard lock(mutex_);
    if (lines_.empty())
        return false;
    lines_.pop_front();
    return true;
}

std::vector<std::string> LineQueue::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

void LineQueue::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace net
