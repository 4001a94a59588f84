// EngineMath.h — the engine's interpolation, angle and rotation helpers, all in single precision.
//
// Rotations follow the engine frame (left-handed, y up, +z forward) with the usual right-hand-rule
// matrices applied to column vectors, so +90° about +x turns +y into +z and +z into −y. Euler angles are
// degrees applied z first, then x, then y: rotation = Ry(y) · Rx(x) · Rz(z). They read back with x in
// [−90, 90] and y, z in (−180, 180], so a pitch of −10 reads as −10, never 350.
#pragma once

#include "platform/engine/Types.h"

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

float clamp01(float t);

// a + (b − a) · t with t clamped to 0…1; t = 1 gives b exactly.
float lerp(float a, float b, float t);
Vec2 lerp(Vec2 a, Vec2 b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec4 lerp(Vec4 a, Vec4 b, float t);
Color lerp(const Color& a, const Color& b, float t);

// As lerp, but t may leave 0…1 and extrapolates.
float lerpUnclamped(float a, float b, float t);
Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t);
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t);
Color lerpUnclamped(const Color& a, const Color& b, float t);

// Where value lies between a and b as 0…1 (clamped); 0 when a == b.
float inverseLerp(float a, float b, float value);

// Turns the direction of a towards b along the great circle and interpolates the length linearly;
// t is clamped to 0…1 and the ends give a and b exactly. Degenerate cases:
//  - a or b shorter than kSlerpMinLength has no direction to turn, so the result is the linear
//    interpolation (this is what lets a scale grow out of nothing);
//  - parallel a and b interpolate linearly;
//  - opposite a and b turn through the part of +y perpendicular to a, or through +x when a lies
//    along ±y.
Vec3 slerp(Vec3 a, Vec3 b, float t);
inline constexpr float kSlerpMinLength = 1e-6f;

// t wrapped into [0, length); 0 when length ≤ 0.
float repeat(float t, float length);
// A triangle wave: 0 at t = 0, length at t = length, back to 0 at 2·length; even in t. 0 when length ≤ 0.
float pingPong(float t, float length);

// Steps from current towards target by at most maxDelta and never past it. A negative maxDelta moves away.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);

// Nearest whole number, ties to even (2.5 → 2, 3.5 → 4, −2.5 → −2), whatever the FPU rounding mode.
float roundToEven(float v);
// The same rounding as an int; saturates outside the int range, NaN gives 0.
int roundToInt(float v);

// The signed shortest turn from a to b in degrees, in (−180, 180].
float deltaAngle(float a, float b);

// Euler angles (degrees) to a unit quaternion: Ry(y) · Rx(x) · Rz(z).
Quat eulerToQuat(Vec3 degrees);
// A quaternion (normalised first) to Euler angles with x in [−90, 90] and y, z in (−180, 180]. At x = ±90 the
// y and z turns share one axis; then z reads as 0 and y carries the whole turn.
Vec3 quatToEuler(Quat q);
// A turn of `degrees` about `axis` (normalised here; a zero axis gives the identity). Positive turns follow
// the right-hand-rule matrices: 90° about +y takes +z to +x.
Quat angleAxis(float degrees, Vec3 axis);
// The rotation that turns +z onto forward and keeps +y as close to up as it can; identity for forward = +z,
// up = +y. A zero forward gives the identity; when up is zero or parallel to forward, the shortest turn from
// +z onto forward (a half turn about +y for forward = −z).
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

} // namespace engine::math
