// Curve.h — keyframed float curves: cubic Hermite segments shaped by each key's tangents.
//
// Authored animation data (easing of positions, colours, scales) is stored as these keys, so evaluation
// must match what the data was made with: between two keys the value follows the Hermite cubic whose
// slopes at the ends are the left key's outTangent and the right key's inTangent.
#pragma once

#include "platform/engine/WrapMode.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  // slope arriving at the key, value change per second
    float outTangent = 0; // slope leaving the key, value change per second

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time and a key at a time already taken is dropped.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::span<const Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1): both tangents are the slope. Equal times keep one key, v0.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // An S-shaped ease from (t0, v0) to (t1, v1): both tangents are zero.
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

    // Inserts in time order and returns the key's index; −1 (and nothing changes) when a key already has
    // this time.
    int addKey(const Keyframe& key);
    int addKey(float time, float value) { return addKey(Keyframe{time, value, 0, 0}); }
    void removeKey(std::size_t index); // an index past the end is ignored
    void clear() { keys_.clear(); }

    std::span<const Keyframe> keys() const { return keys_; }
    std::size_t length() const { return keys_.size(); }
    const Keyframe& operator[](std::size_t index) const { return keys_[index]; }

    // The curve's value at time t: 0 with no keys, the key's value with one. Outside the keys the wrap
    // modes apply: Default, Once/Clamp and ClampForever hold the end value, Loop repeats the keyed span,
    // PingPong mirrors it. An infinite tangent on either side of a segment makes it a step that holds the
    // left key's value until the right key's time.
    float evaluate(float t) const;

    WrapMode preWrapMode() const { return preWrap_; }
    WrapMode postWrapMode() const { return postWrap_; }
    void setPreWrapMode(WrapMode mode) { preWrap_ = mode; }
    void setPostWrapMode(WrapMode mode) { postWrap_ = mode; }

private:
    std::vector<Keyframe> keys_;
    WrapMode preWrap_ = WrapMode::Default;
    WrapMode postWrap_ = WrapMode::Default;
};

} // namespace engine
