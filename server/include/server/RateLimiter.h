// RateLimiter.h — how often one address may do something: a token bucket per address.
//
// Each address starts with `burst` tokens; a request takes one, and tokens come back at `perMinute` a
// minute up to `burst` again. Memory is bounded: at most `capacity` addresses are tracked, and a new
// address beyond that takes the place of the one idle longest (which then starts again with a full
// bucket, as an address idle that long mostly would anyway). Each call is O(1). Not thread-safe: the
// network thread owns it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    using Time = std::chrono::steady_clock::time_point;

    // `perMinute` above 0, `burst` and `capacity` at least 1.
    RateLimiter(double perMinute, double burst, std::size_t capacity);

    // Takes a token for `address`; false when its bucket is empty (nothing is taken then).
    bool allow(std::string_view address, Time now = std::chrono::steady_clock::now());
    std::size_t tracked() const { return buckets_.size(); }

private:
    struct Bucket {
        double tokens = 0;
        Time refilled;                        // when `tokens` was last brought up to date
        std::list<std::string>::iterator age; // its place in idle_
    };

    // Looks addresses up as they come, without making a string of each.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    double perSecond_;
    double burst_;
    std::size_t capacity_;
    std::unordered_map<std::string, Bucket, Hash, std::equal_to<>> buckets_;
    std::list<std::string> idle_; // addresses, the one used longest ago first
};

} // namespace server
