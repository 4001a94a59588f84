// qzMath.h — stateless helpers for wrapping times and indices, frame-rate independent spring smoothing and
// unclamped interpolation of numbers, vectors, colours and rectangles.
//
// Wrap modes are the engine's (engine/WrapMode.h): only Loop and PingPong are told apart, every other value
// clamps. Everything is single precision, as the callers' per-frame formulas assume.
#pragma once

#include "platform/engine/Types.h"
#include "platform/engine/WrapMode.h"

namespace qz2D {

class qzMath {
public:
    // A time wrapped into 0 … _length by |_value|: Loop repeats, PingPong runs back and forth, other modes
    // clamp. A length of 0 gives 0 in every mode.
    static float Wrap(float _value, float _length, engine::WrapMode _wrapMode);
    // An index wrapped into 0 … _maxValue (inclusive) by |_value|: Loop repeats 0 … _maxValue, PingPong
    // runs 0 … _maxValue … 0, other modes clamp at _maxValue. A maximum of 0 gives 0.
    static int Wrap(int _value, int _maxValue, engine::WrapMode _wrapMode);

    // The fraction of the way a spring of `_strength` covers in `_deltaTime` seconds, simulated in 1 ms
    // steps (the frame time rounded to whole milliseconds, ties to even, at most 1000 steps), so the same
    // strength smooths the same at any frame rate. 0 for a zero or negative frame time.
    static float SpringLerp(float _strength, float _deltaTime);
    // The same steps run from _from towards _to.
    static float SpringLerp(float _from, float _to, float _strength, float _deltaTime);
    static engine::Vec2 SpringLerp(engine::Vec2 _from, engine::Vec2 _to, float _strength, float _deltaTime);
    static engine::Vec3 SpringLerp(engine::Vec3 _from, engine::Vec3 _to, float _strength, float _deltaTime);

    // Unclamped interpolation: _v outside 0 … 1 extrapolates.
    static float Lerp(float _from, float _to, float _v);
    static engine::Vec2 Lerp(engine::Vec2 _from, engine::Vec2 _to, float _v);
    static engine::Vec3 Lerp(engine::Vec3 _from, engine::Vec3 _to, float _v);
    static engine::Color Lerp(const engine::Color& _from, const engine::Color& _to, float _v);
    // x, y, width and height each interpolated.
    static engine::Rect Lerp(const engine::Rect& _from, const engine::Rect& _to, float _v);
};

} // namespace qz2D
