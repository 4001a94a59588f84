/*
 * Samples a value over time by cubic Hermite interpolation between keys. The constructors funnel
 * their keys through addKey, which keeps keys_ sorted by time with no two equal times; evaluate
 * relies on that for its binary search and for dividing by a segment's length. A time outside the
 * keys is either held at the end key or folded back inside by wrapInto before its segment is
 * looked up.
 */
#include "platform/engine/Curve.h"

#include "platform/engine/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Where a time outside [first, last] lands inside it under a wrap mode that repeats; the holding modes
// never get here.
float wrapInto(float t, float first, float last, WrapMode mode) {
    const float span = last - first;
    if (mode == WrapMode::Loop)
        return first + math::repeat(t - first, span);
    return first + math::pingPong(t - first, span);
}

bool repeats(WrapMode mode) {
    return mode == WrapMode::Loop || mode == WrapMode::PingPong;
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::span<const Keyframe>(keys.begin(), keys.size())) {}

AnimationCurve::AnimationCurve(std::span<const Keyframe> keys) {
    keys_.reserve(keys.size());
    for (const Keyframe& k : keys)
        addKey(k);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; addKey then drops the second key, leaving the constant v0.
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

int AnimationCurve::addKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    // lower_bound stops at the first key not earlier than the new one, so a key of equal time can
    // only be here; the new one is refused and the old one stays.
    if (at != keys_.end() && at->time == key.time)
        return -1;
    at = keys_.insert(at, key);
    return int(at - keys_.begin());
}

void AnimationCurve::removeKey(std::size_t index) {
    if (index < keys_.size())
        keys_.erase(keys_.begin() + std::ptrdiff_t(index));
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty())
        return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    if (keys_.size() == 1 || std::isnan(t))
        return first.value;
    if (t < first.time) {
        if (!repeats(preWrap_))
            return first.value;
        t = wrapInto(t, first.time, last.time, preWrap_);
    } else if (t > last.time) {
        if (!repeats(postWrap_))
            return last.value;
        t = wrapInto(t, first.time, last.time, postWrap_);
    }

    // The segment [k0, k1] holding t; a t on a key starts that key's segment.
    auto after = std::upper_bound(keys_.begin(), keys_.end(), t,
                                  [](float time, const Keyframe& k) { return time < k.time; });
    std::size_t i = std::size_t(after - keys_.begin());
    // A t on the last key would give index size - 1; the clamp keeps k1 in range, and the check
    // below then returns the last value exactly.
    i = std::clamp<std::size_t>(i == 0 ? 0 : i - 1, 0, keys_.size() - 2);
    const Keyframe& k0 = keys_[i];
    const Keyframe& k1 = keys_[i + 1];
    if (t >= k1.time)
        return k1.value;
    // An infinite tangent on either side makes a step: k0 holds until k1's time.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent))
        return k0.value;

    // For linear(0, 0, 2, 4) at t = 1, s is 0.5 and dt is 2: 0.5 * 0 + 0.125 * 2 * 2 + 0.5 * 4 -
    // 0.125 * 2 * 2 = 2.
    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are per second, so they scale with the segment's duration.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

} // namespace engine
