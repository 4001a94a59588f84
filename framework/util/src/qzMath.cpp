// qzMath.cpp — wrapping, spring smoothing and unclamped interpolation.
#include "framework/util/qzMath.h"

#include "platform/engine/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qz2D {
namespace {

// Whole milliseconds in a frame time capped at one second, ties to even; never negative.
int springSteps(float deltaTime) {
    // 0.016 s gives 16 steps; a frame under half a millisecond gives 0, and the value stays put.
    return std::max(0, engine::math::roundToInt(1000.0f * std::min(deltaTime, 1.0f)));
}

// Fraction of the remaining gap closed by one millisecond step: 10 gives 0.01, and 1000 or more
// gives 1, which lands on the target in a single step.
float springRate(float strength) {
    return std::clamp(strength * 0.001f, 0.0f, 1.0f);
}

} // namespace

float qzMath::Wrap(float _value, float _length, engine::WrapMode _wrapMode) {
    // A zero length has no range to wrap into; the remainder would be NaN.
    if (_length == 0.0f)
        return 0.0f;
    // The sign is dropped, not wrapped, so -4 gives the same result as 4 in each mode.
    const float v = std::fabs(_value);
    switch (_wrapMode) {
    case engine::WrapMode::Loop:
        return std::fmod(v, _length);
    case engine::WrapMode::PingPong: {
        const float a = std::fmod(v, _length);
        // Odd whole lengths run backwards: with length 3, a value of 4 has a = 1 and lengths = 1
        // and gives 2, while 7 has lengths = 2 and gives 1.
        const float lengths = std::trunc(v / _length);
        return std::fmod(lengths, 2.0f) != 0.0f ? _length - a : a;
    }
    default:
        return std::max(0.0f, std::min(v, _length));
    }
}

int qzMath::Wrap(int _value, int _maxValue, engine::WrapMode _wrapMode) {
    if (_maxValue == 0)
        return 0;
    // 64-bit so that |INT_MIN| and _maxValue + 1 cannot overflow.
    const std::int64_t m = std::llabs(std::int64_t(_value));
    const std::int64_t max = _maxValue;
    switch (_wrapMode) {
    case engine::WrapMode::Loop:
        // _maxValue is itself a possible result, unlike _length in the float Loop: with a maximum
        // of 3, 3 stays 3 and 4 becomes 0.
        return int(m % (max + 1));
    case engine::WrapMode::PingPong: {
        const std::int64_t a = m % max;
        return int((m / max) % 2 != 0 ? max - a : a);
    }
    default:
        return int(std::min(m, max));
    }
}

float qzMath::SpringLerp(float _strength, float _deltaTime) {
    return SpringLerp(0.0f, 1.0f, _strength, _deltaTime);
}

// Repeats one fixed step per millisecond, so two 8 ms frames move as far as one of 16 ms, rounding
// aside, and the frame cap bounds the loop at 1000 steps. Strength 10 over 16 ms covers 1 -
// 0.99^16, about 15% of the gap.
float qzMath::SpringLerp(float _from, float _to, float _strength, float _deltaTime) {
    const int steps = springSteps(_deltaTime);
    const float rate = springRate(_strength);
    float x = _from;
    for (int i = 0; i < steps; ++i)
        x += (_to - x) * rate;
    return x;
}

engine::Vec2 qzMath::SpringLerp(engine::Vec2 _from, engine::Vec2 _to, float _strength, float _deltaTime) {
    // The two-argument overload runs the spring from 0 to 1 once; both components share that
    // fraction, so the path is a straight line.
    return _from + (_to - _from) * engine::math::clamp01(SpringLerp(_strength, _deltaTime));
}

engine::Vec3 qzMath::SpringLerp(engine::Vec3 _from, engine::Vec3 _to, float _strength, float _deltaTime) {
    return _from + (_to - _from) * engine::math::clamp01(SpringLerp(_strength, _deltaTime));
}

float qzMath::Lerp(float _from, float _to, float _v) {
    // _v is not clamped: from 0 to 10, a _v of 1.5 gives 15.
    return _to * _v + (1.0f - _v) * _from;
}

engine::Vec2 qzMath::Lerp(engine::Vec2 _from, engine::Vec2 _to, float _v) {
    return _from * (1.0f - _v) + _to * _v;
}

engine::Vec3 qzMath::Lerp(engine::Vec3 _from, engine::Vec3 _to, float _v) {
    return _from * (1.0f - _v) + _to * _v;
}

engine::Color qzMath::Lerp(const engine::Color& _from, const engine::Color& _to, float _v) {
    const float u = 1.0f - _v;
    return {_from.r * u + _to.r * _v, _from.g * u + _to.g * _v, _from.b * u + _to.b * _v,
            _from.a * u + _to.a * _v};
}

engine::Rect qzMath::Lerp(const engine::Rect& _from, const engine::Rect& _to, float _v) {
    const float u = 1.0f - _v;
    return {u * _from.x + _v * _to.x, u * _from.y + _v * _to.y, u * _from.width + _v * _to.width,
            u * _from.height + _v * _to.height};
}

} // namespace qz2D
