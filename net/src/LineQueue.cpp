/*
 * Holds text lines in arrival order, limited both in number and in total bytes. Each method locks
 * only for itself, so an answer from empty or count may be outdated once another thread acts.
 * bytes_ must stay equal to the summed sizes of the queued lines.
 */
#include "net/LineQueue.h"

namespace net {

bool LineQueue::push(std::string line) {
    std::lock_guard lock(mutex_);
    // Subtracting avoids an overflowing sum: with 10 bytes left, a 10-byte line fits and an
    // 11-byte one is refused.
    if (lines_.size() >= maxLines_ || line.size() > maxBytes_ - bytes_)
        return false;
    bytes_ += line.size();
    lines_.push_back(std::move(line));
    return true;
}

std::size_t LineQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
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
    // The size comes from the new owner, since the moved-from string no longer holds the text.
    bytes_ -= line.size();
    return line;
}

bool LineQueue::removeOldest() {
    std::lock_guard lock(mutex_);
    if (lines_.empty())
        return false;
    bytes_ -= lines_.front().size();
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
    bytes_ = 0;
}

} // namespace net
