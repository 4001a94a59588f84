// JUtils.cpp — trigonometric, digit and screen-space overlap helpers.
#include "framework/util/JUtils.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qz2D {

// Takes degrees, as do the other overloads: Sin(30) is about 0.5.
float JUtils::Sin(int r) {
    return std::sin(float(r) * kDegToRad);
}
float JUtils::Sin(float r) {
    return std::sin(r * kDegToRad);
}
float JUtils::Cos(int r) {
    return std::cos(float(r) * kDegToRad);
}
float JUtils::Cos(float r) {
    return std::cos(r * kDegToRad);
}

int JUtils::checkLen(int x, int y) {
    // The squares are summed in 64 bits because they soon leave int: x = y = 50000 gives
    // 5000000000, whose root is cut to 70710.
    const std::int64_t squares = std::int64_t(x) * x + std::int64_t(y) * y;
    const float length = std::sqrt(float(squares));
    // Converting a float beyond int's range is undefined, so long results stop at the largest int:
    // x = y = 2000000000 has a length of about 2.83 billion.
    return length >= 2147483647.0f ? 2147483647 : int(length);
}

float JUtils::checkLen(float x, float y) {
    return std::sqrt(x * x + y * y);
}

int JUtils::getNumberOfDecimal(int z) {
    int digits = 1;
    // 305 goes to 30 and then 3, which counts 3 digits. Values below 10, negative ones included,
    // skip the loop and count as 1.
    for (int rest = z; rest >= 10; rest /= 10)
        ++digits;
    return digits;
}

std::vector<int> JUtils::getNumberArray(int tscore) {
    // A negative number also comes back here, as one entry with its sign.
    if (tscore < 10)
        return {tscore};
    const int n = getNumberOfDecimal(tscore);
    // The divisor is the place value of the leading digit. For 305 it starts at 100 and yields 3,
    // then 10 yields 0 and 1 yields 5.
    int divisor = int(std::pow(10.0f, float(n - 1)));
    std::vector<int> digits(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        digits[std::size_t(i)] = tscore / divisor;
        tscore %= divisor;
        divisor /= 10;
    }
    return digits;
}

namespace {
// Progress stops at `end`, so the angle never passes `ark` for positive values: with end 10 and
// ark 90, start 5 gives 45 degrees and start 20 gives 90. `end` must not be 0.
float arcDegrees(float start, float end, float ark) {
    return std::min(start, end) * ark / end;
}
} // namespace

float JUtils::getLenSin(float start, float end, float ark, float len) {
    return start <= 0 ? 0.0f : Sin(arcDegrees(start, end, ark)) * len;
}
engine::Vec3 JUtils::getLenSin(float start, float end, float ark, engine::Vec3 len) {
    return start <= 0 ? engine::Vec3{0, 0, 0} : Sin(arcDegrees(start, end, ark)) * len;
}
// The counterpart of getLenSin: it begins at the full `len` and, with an ark of 90, falls to about
// 0 at `end`.
float JUtils::getLenCos(float start, float end, float ark, float len) {
    return start <= 0 ? len : Cos(arcDegrees(start, end, ark)) * len;
}
engine::Vec3 JUtils::getLenCos(float start, float end, float ark, engine::Vec3 len) {
    return start <= 0 ? len : Cos(arcDegrees(start, end, ark)) * len;
}

// x and y are treated as centres here, not as corners. Touching edges do not count: widths 10 and
// 20 overlap only when the centres are less than 15 apart.
bool JUtils::CalcRect(const engine::Rect& a, const engine::Rect& b) {
    return std::fabs(a.x - b.x) < (a.width + b.width) / 2 && std::fabs(a.y - b.y) < (a.height + b.height) / 2;
}

bool JUtils::CalcRound(const engine::Rect& a, const engine::Rect& b) {
    // One distance has to pass both limits, so the smaller half sum decides. Widths 10 and 20 with
    // heights 4 and 6 need a distance below 5, so an offset of (6, 0) fails here though CalcRect
    // accepts it.
    const float d = checkLen(a.x - b.x, a.y - b.y);
    return d < (a.width + b.width) / 2 && d < (a.height + b.height) / 2;
}

engine::Rect JUtils::ObjectToRect(const engine::Object& a, const engine::Camera& mCam) {
    const engine::Vec3 p3 = mCam.worldToScreenPoint(a.transform().position());
    const auto* renderer = a.getComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::log::warning("JUtils.ObjectToRect: " + a.name() + " has no renderer", &a);
        return {p3.x, p3.y, 0, 0};
    }
    const engine::Bounds bounds = renderer->worldBounds();
    const engine::Vec3 lo = bounds.min(), hi = bounds.max();
    const engine::Vec3 p1 = mCam.worldToScreenPoint(lo);
    // Both corners are projected at the same depth, lo.z, so the object's thickness does not
    // distort the measured size. The result keeps the projected position as x and y, which suits
    // the centre convention of CalcRect.
    const engine::Vec3 p2 = mCam.worldToScreenPoint({hi.x, hi.y, lo.z});
    return {p3.x, p3.y, p2.x - p1.x, p2.y - p1.y};
}

bool JUtils::CalcRectObjectByCam(const engine::Object& a, const engine::Object& b,
                                 const engine::Camera& mCam) {
    return CalcRect(ObjectToRect(a, mCam), ObjectToRect(b, mCam));
}

bool JUtils::WorldToScreenRect(const engine::Camera& c, engine::Vec3 epos, const engine::Rect& checkRect,
                               float distance) {
    // The limit compares world z only; sideways distance and the camera's rotation play no part.
    if (distance < epos.z - c.transform().position().z)
        return false;
    const engine::Vec3 p = c.worldToScreenPoint(epos);
    return CalcRound({p.x, p.y, 1, 1}, checkRect);
}

} // namespace qz2D
