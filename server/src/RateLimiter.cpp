// RateLimiter.cpp — buckets refilled lazily, on the address's next request.
#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

// With a burst below 1 no bucket could ever hold the whole token a request costs, and a capacity
// of at least 1 means there is a front entry to drop when full. A rate of 30 per minute becomes
// 0.5 tokens a second.
RateLimiter::RateLimiter(double perMinute, double burst, std::size_t capacity)
    : perSecond_(perMinute / 60.0), burst_(std::max(burst, 1.0)),
      capacity_(std::max<std::size_t>(capacity, 1)) {
    buckets_.reserve(capacity_);
}

bool RateLimiter::allow(std::string_view address, Time now) {
    auto found = buckets_.find(address);
    if (found == buckets_.end()) {
        if (buckets_.size() >= capacity_) {
            // The front is the address that has gone longest without a request. The map entry goes
            // first, since its key is read from the list node.
            buckets_.erase(idle_.front());
            idle_.pop_front();
        }
        idle_.emplace_back(address);
        found = buckets_.emplace(idle_.back(), Bucket{burst_, now, std::prev(idle_.end())}).first;
    } else {
        // Splicing relinks the node without copying, so the iterator kept in the bucket stays
        // valid.
        idle_.splice(idle_.end(), idle_, found->second.age);
    }
    Bucket& bucket = found->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.refilled).count();
    if (elapsed > 0) {
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
        bucket.refilled = now;
    }
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

} // namespace server
