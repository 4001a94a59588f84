/*
 * Scalar, vector and rotation helpers that work in degrees at their interface. Interpolation
 * clamps t and hands over to the unclamped forms; wrapping and rounding deal with the edge cases
 * of float arithmetic explicitly. Rotations are built as double quaternions, from axis turns or
 * from a matrix, and toQuat normalises them and rounds to float once at the end. Euler angles
 * apply z first, then x, then y, and eulerToQuat and quatToEuler must agree on that order.
 */
#include "platform/engine/EngineMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::math {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// Rotation work runs in double so that a float round trip through Euler angles loses only the final
// rounding.
struct DQuat {
    double w = 1, x = 0, y = 0, z = 0;
};

// The product a * b applies b first, then a.
DQuat operator*(const DQuat& a, const DQuat& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Quat toQuat(DQuat q) {
    double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // A zero quaternion has no direction to normalise, so it becomes the identity.
    if (n == 0)
        return kIdentityRotation;
    return Quat(float(q.w / n), float(q.x / n), float(q.y / n), float(q.z / n));
}

// Exact at whole quarter turns, so that eulerToQuat({0, 180, 0}) has no stray 1e-8 terms.
void sinCosDeg(double degrees, double& s, double& c) {
    // fmod keeps the sign, so −90 stays −90 and becomes 270 below.
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    // A tiny negative remainder plus 360 can round to 360 itself.
    if (r >= 360.0)
        r -= 360.0;
    if (r == 0) {
        s = 0, c = 1;
    } else if (r == 90) {
        s = 1, c = 0;
    } else if (r == 180) {
        s = 0, c = -1;
    } else if (r == 270) {
        s = -1, c = 0;
    } else {
        s = std::sin(r * kPiD / 180.0);
        c = std::cos(r * kPiD / 180.0);
    }
}

DQuat axisTurn(double degrees, double ax, double ay, double az) {
    double s, c;
    // A quaternion holds half the angle, so a 180 degree turn takes the exact 90 branch. The axis
    // must have unit length.
    sinCosDeg(degrees * 0.5, s, c);
    return {c, ax * s, ay * s, az * s};
}

// atan2 in degrees folded into (−180, 180] after the float rounding, with −0 read as 0.
float angleFromAtan2(double y, double x) {
    auto f = float(std::atan2(y, x) * 180.0 / kPiD);
    // Folding after the rounding matters: a double just above −180 can round to −180.0f, which
    // must come out as 180.
    if (f <= -180.0f)
        f += 360.0f;
    return f == 0.0f ? 0.0f : f;
}

// Rows of the rotation matrix, as column-vector maths: m[row][column].
DQuat fromMatrix(const double m[3][3]) {
    // Each branch derives the largest or a large enough component first, so the division by s
    // stays well away from 0. A half turn about y has diagonal (−1, 1, −1) and trace −1: the third
    // branch gives s = 4 and y = 1.
    double trace = m[0][0] + m[1][1] + m[2][2];
    DQuat q;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        q = {0.25 * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2.0;
        q = {(m[2][1] - m[1][2]) / s, 0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s};
    } else if (m[1][1] > m[2][2]) {
        double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2.0;
        q = {(m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s};
    } else {
        double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2.0;
        q = {(m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s};
    }
    return q;
}

struct DVec3 {
    double x = 0, y = 0, z = 0;
};

DVec3 toD(Vec3 v) {
    return {v.x, v.y, v.z};
}
double dot(DVec3 a, DVec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(DVec3 v) {
    return std::sqrt(dot(v, v));
}
DVec3 scaled(DVec3 v, double k) {
    return {v.x * k, v.y * k, v.z * k};
}
DVec3 minus(DVec3 a, DVec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
DVec3 cross(DVec3 a, DVec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace

float clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

float lerpUnclamped(float a, float b, float t) {
    // Returns b exactly at t = 1, where the sum may round away from it: from 1e8f to 1, b − a
    // rounds to −1e8f and the sum would be 0.
    return t == 1.0f ? b : a + (b - a) * t;
}
Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) {
    return {lerpUnclamped(a.x, b.x, t), lerpUnclamped(a.y, b.y, t)};
}
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
    return {lerpUnclamped(a.x, b.x, t), lerpUnclamped(a.y, b.y, t), lerpUnclamped(a.z, b.z, t)};
}
Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) {
    return {lerpUnclamped(a.x, b.x, t), lerpUnclamped(a.y, b.y, t), lerpUnclamped(a.z, b.z, t),
            lerpUnclamped(a.w, b.w, t)};
}
Color lerpUnclamped(const Color& a, const Color& b, float t) {
    return {lerpUnclamped(a.r, b.r, t), lerpUnclamped(a.g, b.g, t), lerpUnclamped(a.b, b.b, t),
            lerpUnclamped(a.a, b.a, t)};
}

float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
Vec4 lerp(Vec4 a, Vec4 b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
Color lerp(const Color& a, const Color& b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

float inverseLerp(float a, float b, float value) {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 2.5 gives
    // −7.5 / −10 = 0.75.
    if (a == b)
        return 0.0f;
    return clamp01((value - a) / (b - a));
}

// Turns the direction at a steady rate and blends the length linearly. From (2, 0, 0) to (0, 4, 0)
// at t = 0.5 the turn is 45 degrees and the length 3, giving about (2.12, 2.12, 0).
Vec3 slerp(Vec3 a, Vec3 b, float t) {
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    DVec3 da = toD(a), db = toD(b);
    double la = length(da), lb = length(db);
    // Vectors this short have no dependable direction, so they blend in a straight line.
    if (la < kSlerpMinLength || lb < kSlerpMinLength)
        return lerpUnclamped(a, b, t);
    da = scaled(da, 1.0 / la);
    db = scaled(db, 1.0 / lb);
    double cosAngle = std::clamp(dot(da, db), -1.0, 1.0);
    // The unit direction from a towards b within their plane; it fixes the plane of the turn.
    DVec3 across = minus(db, scaled(da, cosAngle));
    // Both inputs are unit vectors, so this length is the sine of the angle between them.
    double acrossLength = length(across);
    double angle;
    if (acrossLength < 1e-9) {
        if (cosAngle > 0)
            return lerpUnclamped(a, b, t);
        // Opposite: every plane through a holds b, so pick one that does not wobble with tiny changes of a.
        across = minus(DVec3{0, 1, 0}, scaled(da, da.y));
        // When a itself lies along y nothing is left of that axis, so x takes its place.
        if (length(across) < 1e-6)
            across = minus(DVec3{1, 0, 0}, scaled(da, da.x));
        across = scaled(across, 1.0 / length(across));
        angle = kPiD;
    } else {
        across = scaled(across, 1.0 / acrossLength);
        // atan2 stays accurate near 0 and 180 degrees, where an arc cosine loses digits.
        angle = std::atan2(acrossLength, cosAngle);
    }
    double turn = angle * t;
    double len = la + (lb - la) * t;
    double c = std::cos(turn) * len, s = std::sin(turn) * len;
    return {float(da.x * c + across.x * s), float(da.y * c + across.y * s), float(da.z * c + across.z * s)};
}

float repeat(float t, float length) {
    // Written as a negation so that a NaN length also ends here.
    if (!(length > 0.0f))
        return 0.0f;
    // For t = −1 and length 3 the remainder is −1, which wraps to 2.
    float r = std::fmod(t, length);
    if (r < 0.0f)
        r += length;
    // A tiny negative remainder plus length can round up to length itself.
    return r >= length ? 0.0f : r;
}

float pingPong(float t, float length) {
    if (!(length > 0.0f))
        return 0.0f;
    // One full cycle is up and back, hence twice the length. With length 3, t = 4 gives 3 − |4 −
    // 3| = 2.
    float r = repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

float moveTowards(float current, float target, float maxDelta) {
    float diff = target - current;
    // A step that would reach or pass the target lands exactly on it.
    if (std::fabs(diff) <= maxDelta)
        return target;
    return current + (diff > 0 ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 diff = target - current;
    float dist = glm::length(diff);
    // The zero test keeps the division below valid even when maxDelta is negative.
    if (dist <= maxDelta || dist == 0.0f)
        return target;
    return current + diff * (maxDelta / dist);
}

float roundToEven(float v) {
    // Infinity minus its own floor would be NaN, so non-finite values return unchanged.
    if (!std::isfinite(v))
        return v;
    float down = std::floor(v);
    float frac = v - down; // exact for floats
    if (frac > 0.5f)
        return down + 1.0f;
    if (frac < 0.5f)
        return down;
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and −2.5, whose floor is −3,
    // gives −2.
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

int roundToInt(float v) {
    if (std::isnan(v))
        return 0;
    float r = roundToEven(v);
    // INT_MAX has no exact float, so the test uses 2^31, the first float too large. −2^31 is a
    // valid int, so the lower test is strict. Converting an out-of-range float to int is
    // undefined.
    if (r >= 2147483648.0f)
        return INT_MAX;
    if (r < -2147483648.0f)
        return INT_MIN;
    return int(r);
}

// The shortest signed turn from a to b, in (−180, 180]: 350 to 10 gives 20, and 10 to 350 gives
// −20.
float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

Quat eulerToQuat(Vec3 degrees) {
    DQuat qx = axisTurn(degrees.x, 1, 0, 0);
    DQuat qy = axisTurn(degrees.y, 0, 1, 0);
    DQuat qz = axisTurn(degrees.z, 0, 0, 1);
    return toQuat(qy * qx * qz);
}

Vec3 quatToEuler(Quat q) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n == 0)
        return Vec3(0);
    // The matrix formulas below hold for unit quaternions only.
    w /= n, x /= n, y /= n, z /= n;
    // The entries of Ry · Rx · Rz that isolate each angle:
    //   m02 = sy·cx, m22 = cy·cx, m12 = −sx, m10 = cx·sz, m11 = cx·cz.
    double m00 = 1 - 2 * (y * y + z * z);
    double m02 = 2 * (x * z + w * y);
    double m10 = 2 * (x * y + w * z);
    double m11 = 1 - 2 * (x * x + z * z);
    double m12 = 2 * (y * z - w * x);
    double m20 = 2 * (x * z - w * y);
    double m22 = 1 - 2 * (x * x + y * y);
    // The cosine of the pitch, taken as non-negative, which confines the pitch to −90 to 90.
    double cx = std::hypot(m02, m22);
    // atan2 keeps full precision near ±90, where asin(−m12) would not.
    auto pitch = float(std::atan2(-m12, cx) * 180.0 / kPiD);
    pitch = std::clamp(pitch, -90.0f, 90.0f);
    if (pitch == 0.0f)
        pitch = 0.0f;
    // Nearer to the poles, the entries used for yaw and roll shrink to rounding noise. Only their
    // combined turn is defined there: (90, 30, 10) and (90, 20, 0) are the same rotation, and the
    // form with zero z is returned.
    if (cx > 1e-6)
        return {pitch, angleFromAtan2(m02, m22), angleFromAtan2(m10, m11)};
    // Gimbal lock: with z = 0 the first column reads (cy, ·, −sy) whatever the sign of the pitch.
    return {pitch, angleFromAtan2(-m20, m00), 0.0f};
}

Quat angleAxis(float degrees, Vec3 axis) {
    DVec3 a = toD(axis);
    double len = length(a);
    // Any finite axis length will do except zero, which names no axis and gives no turn.
    if (len == 0 || !std::isfinite(len))
        return kIdentityRotation;
    a = scaled(a, 1.0 / len);
    return toQuat(axisTurn(degrees, a.x, a.y, a.z));
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    DVec3 f = toD(forward);
    double fl = length(f);
    if (fl == 0 || !std::isfinite(fl))
        return kIdentityRotation;
    f = scaled(f, 1.0 / fl);
    DVec3 u = toD(up);
    double ul = length(u);
    // A zero up leaves r at zero, so it shares the fallback below with an up parallel to forward.
    DVec3 r = ul > 0 ? cross(scaled(u, 1.0 / ul), f) : DVec3{};
    double rl = length(r);
    if (rl < 1e-6) {
        // No usable up: the shortest turn from +z, about the axis z × f = (−fy, fx, 0).
        if (f.z < -1.0 + 1e-12)
            return Quat(0, 0, 1, 0);
        // The values (1 + cos, axis · sin) point along the half-angle quaternion, and toQuat
        // supplies the scale. Forward (1, 0, 0) gives (1, 0, 1, 0), a 90 degree turn about y.
        // Straight back, all four would vanish, hence the fixed half turn above.
        return toQuat({1.0 + f.z, -f.y, f.x, 0});
    }
    r = scaled(r, 1.0 / rl);
    // Up is derived again at right angles to forward, so the caller's up only needs to lean the
    // right way.
    DVec3 u2 = cross(f, r);
    // Columns right, up, forward: the images of +x, +y and +z.
    const double m[3][3] = {{r.x, u2.x, f.x}, {r.y, u2.y, f.y}, {r.z, u2.z, f.z}};
    return toQuat(fromMatrix(m));
}

} // namespace engine::math
