// qzEase.cpp — the easing curves and their table. Every operation is a float operation: no literal here
// may be a double, so that results match the curves as they were tuned.
#include "framework/anim/qzEase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace qz2D {
namespace {

// Computes easing curves, which map a progress t from 0 to 1 to an eased value, and looks them up
// by type. The _Simple variants bind fixed parameters so that they fit the one-argument Curve
// pointer of the table. GetEaseFunc answers from a map that is filled from that table on first
// use, and PingPong plays any such function forward and back. Smooth, Fade and Spring clamp t and
// PingPong wraps it; the other curves expect the caller to keep t in range.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The _Simple parameters.
constexpr float kElasticAmplitude = 0.1f;
// The amplitude 0.1 is below the change of 1 or 0.5, so the _Simple elastic curves raise it to
// that change and use a quarter period, 0.05 / 4 = 0.0125, as phase.
constexpr float kElasticPeriod = 0.05f;
// With 2, BackIn dips to about −0.13 at t = 4/9 before it rises.
constexpr float kBackOvershoot = 2.0f;
constexpr float kBounceAmplitude = 2.0f;

// 2^x.
float pow2(float x) {
    return std::exp2(x);
}
float pow3(float x) {
    return x * x * x;
}
float pow4(float x) {
    return x * x * x * x;
}
float pow5(float x) {
    return x * x * x * x * x;
}

// The elastic phase when the amplitude covers the change: multiplied by π/2, as tuned.
float elasticPhase(float p, float c, float a) {
    return p * 0.5f * kPi * std::asin(c / a);
}

using Curve = float (*)(float);

// The table's curves in Type order.
constexpr std::array<Curve, qzEase::kTypeCount> kCurves{
    qzEase::Linear,
    qzEase::QuadIn,
    qzEase::QuadOut,
    qzEase::QuadInOut,
    qzEase::QuadOutIn,
    qzEase::CubicIn,
    qzEase::CubicOut,
    qzEase::CubicInOut,
    qzEase::CubicOutIn,
    qzEase::QuartIn,
    qzEase::QuartOut,
    qzEase::QuartInOut,
    qzEase::QuartOutIn,
    qzEase::QuintIn,
    qzEase::QuintOut,
    qzEase::QuintInOut,
    qzEase::QuintOutIn,
    qzEase::SineIn,
    qzEase::SineOut,
    qzEase::SineInOut,
    qzEase::SineOutIn,
    qzEase::ExpoIn,
    qzEase::ExpoOut,
    qzEase::ExpoInOut,
    qzEase::ExpoOutIn,
    qzEase::CircIn,
    qzEase::CircOut,
    qzEase::CircInOut,
    qzEase::CircOutIn,
    qzEase::ElasticIn_Simple,
    qzEase::ElasticOut_Simple,
    qzEase::ElasticInOut_Simple,
    qzEase::ElasticOutIn_Simple,
    qzEase::BackIn_Simple,
    qzEase::BackOut_Simple,
    qzEase::BackInOut_Simple,
    qzEase::BackOutIn_Simple,
    qzEase::BounceIn_Simple,
    qzEase::BounceOut_Simple,
    qzEase::BounceInOut_Simple,
    qzEase::BounceOutIn_Simple,
    qzEase::Smooth,
    qzEase::Fade,
    qzEase::Spring,
};

// Built once on first use and never changed, so every world of the process shares it and references into
// it stay valid.
const std::map<qzEase::Type, qzEase::EaseFunc>& easeFunctions() {
    // A function-local static: the language runs the initializer once, even if several threads
    // arrive together.
    static const std::map<qzEase::Type, qzEase::EaseFunc> table = [] {
        std::map<qzEase::Type, qzEase::EaseFunc> built;
        // i is both the Type number and the position in kCurves, so a Type added or moved needs
        // the same change in the array. Too few entries would still compile and leave null
        // pointers at the end.
        for (std::int32_t i = 0; i < qzEase::kTypeCount; ++i)
            built.emplace(qzEase::Type(i), kCurves[std::size_t(i)]);
        return built;
    }();
    return table;
}

} // namespace

// Builds the table ahead of the first lookup; calling it again costs nothing more than the check.
void qzEase::Init() {
    easeFunctions();
}

const qzEase::EaseFunc& qzEase::GetEaseFunc(Type type) {
    // An unknown type gets a reference to this empty function, so callers must test the result
    // before calling it, as PingPong does.
    static const EaseFunc none;
    Init();
    const auto& table = easeFunctions();
    const auto it = table.find(type);
    return it == table.end() ? none : it->second;
}

// ---------------------------------------------------------------- polynomial

float qzEase::Linear(float t) {
    return t;
}

float qzEase::QuadIn(float t) {
    return t * t;
}

float qzEase::QuadOut(float t) {
    // At t = 0.5 this gives −0.5 × −1.5 = 0.75, the mirror of QuadIn's 0.25.
    return -t * (t - 2.0f);
}

float qzEase::QuadInOut(float t) {
    // Time is doubled so that each half runs its own curve over a unit range. t = 0.25 gives
    // 0.125, t = 0.75 gives 0.875, and both halves meet at 0.5.
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * u * u;
    return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}

float qzEase::QuadOutIn(float t) {
    const float u = t * 2.0f;
    if (t < 0.5f)
        return -0.5f * u * (u - 2.0f);
    // The second half restarts from 0 at the middle: t = 0.75 gives v = 0.5 and 0.125 + 0.5 =
    // 0.625.
    const float v = u - 1.0f;
    return 0.5f * v * v + 0.5f;
}

float qzEase::CubicIn(float t) {
    return pow3(t);
}

float qzEase::CubicOut(float t) {
    // A cube keeps the sign of t − 1, so adding 1 is enough: t = 0.5 gives −0.125 + 1 = 0.875.
    return pow3(t - 1.0f) + 1.0f;
}

float qzEase::CubicInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * pow3(u);
    return 0.5f * (pow3(u - 2.0f) + 2.0f);
}

float qzEase::CubicOutIn(float t) {
    // One expression serves both halves because the cube is negative before the middle: t = 0.25
    // gives 0.4375 and t = 0.75 gives 0.5625.
    return 0.5f * pow3(t * 2.0f - 1.0f) + 0.5f;
}

float qzEase::QuartIn(float t) {
    return pow4(t);
}

float qzEase::QuartOut(float t) {
    // An even power loses the sign of t − 1, hence the outer negation: t = 0.5 gives −(0.0625 − 1)
    // = 0.9375.
    return -(pow4(t - 1.0f) - 1.0f);
}

float qzEase::QuartInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * pow4(u);
    return -0.5f * (pow4(u - 2.0f) - 2.0f);
}

float qzEase::QuartOutIn(float t) {
    // Unlike the cubic form this needs two branches, since v to the fourth is positive on both
    // sides: t = 0.25 gives 0.46875 and t = 0.75 gives 0.53125.
    const float v = t * 2.0f - 1.0f;
    if (t < 0.5f)
        return -0.5f * (pow4(v) - 1.0f);
    return 0.5f * pow4(v) + 0.5f;
}

float qzEase::QuintIn(float t) {
    return pow5(t);
}

float qzEase::QuintOut(float t) {
    return pow5(t - 1.0f) + 1.0f;
}

float qzEase::QuintInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * pow5(u);
    return 0.5f * (pow5(u - 2.0f) + 2.0f);
}

float qzEase::QuintOutIn(float t) {
    return 0.5f * pow5(t * 2.0f - 1.0f) + 0.5f;
}

// ---------------------------------------------------------------- sine

float qzEase::SineIn(float t) {
    // The end is returned as exactly 1 instead of through the cosine of a rounded π/2.
    if (t == 1.0f)
        return 1.0f;
    return 1.0f - std::cos(t * kPi / 2.0f);
}

float qzEase::SineOut(float t) {
    return std::sin(t * kPi / 2.0f);
}

float qzEase::SineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float qzEase::SineOutIn(float t) {
    // Two half-height curves end to end: the first covers 0 to 0.5 on doubled time, the second 0.5
    // to 1. ExpoOutIn and CircOutIn are built the same way.
    if (t < 0.5f)
        return 0.5f * SineOut(t * 2.0f);
    return 0.5f * SineIn(t * 2.0f - 1.0f) + 0.5f;
}

// ---------------------------------------------------------------- exponential

float qzEase::ExpoIn(float t) {
    // The power never reaches 0: at t = 0 it is 2^−10, about 0.00098, which the subtracted 0.001
    // roughly cancels. That offset would also leave 0.999 at t = 1, so both ends are returned
    // directly.
    if (t == 0.0f || t == 1.0f)
        return t;
    return pow2(10.0f * (t - 1.0f)) - 0.001f;
}

float qzEase::ExpoOut(float t) {
    // Only the far end needs a case: at t = 0 the formula is exactly 0, while near 1 it comes to
    // about 1.00002.
    if (t == 1.0f)
        return 1.0f;
    return 1.001f * (1.0f - pow2(-10.0f * t));
}

float qzEase::ExpoInOut(float t) {
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return 1.0f;
    const float u = t * 2.0f;
    const float v = u - 1.0f;
    if (u < 1.0f)
        return 0.5f * pow2(10.0f * v) - 0.005f;
    return 0.5025f * (2.0f - pow2(-10.0f * v));
}

float qzEase::ExpoOutIn(float t) {
    if (t < 0.5f)
        return 0.5f * ExpoOut(t * 2.0f);
    return 0.5f * ExpoIn(t * 2.0f - 1.0f) + 0.5f;
}

// ---------------------------------------------------------------- circular

float qzEase::CircIn(float t) {
    // t must stay within −1 to 1, or the root is taken of a negative number and the result is NaN.
    // t = 0.6 gives 1 − 0.8 = 0.2.
    return 1.0f - std::sqrt(1.0f - t * t);
}

float qzEase::CircOut(float t) {
    const float r = t - 1.0f;
    return std::sqrt(1.0f - r * r);
}

float qzEase::CircInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f)
        return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    const float r = u - 2.0f;
    return 0.5f * (std::sqrt(1.0f - r * r) + 1.0f);
}

float qzEase::CircOutIn(float t) {
    if (t < 0.5f)
        return 0.5f * CircOut(t * 2.0f);
    return 0.5f * CircIn(t * 2.0f - 1.0f) + 0.5f;
}

// ---------------------------------------------------------------- smooth steps and spring

float qzEase::Smooth(float t) {
    // The ends are held because the cubic turns back outside the range: t = 2 would give 4 × (3 −
    // 4) = −4.
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    return t * t * (3.0f - 2.0f * t);
}

float qzEase::Fade(float t) {
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    // Both slope and curvature are zero at the two ends, so it joins a resting value more softly
    // than Smooth.
    return pow3(t) * (t * (6.0f * t - 15.0f) + 10.0f);
}

float qzEase::Spring(float t) {
    // Needed for the power below: a negative rest raised to 2.2 would be NaN.
    t = std::clamp(t, 0.0f, 1.0f);
    const float rest = 1.0f - t;
    // At t = 1 rest is 0, so the swing and the extra factor both vanish and the result is exactly
    // 1.
    return (std::sin(t * kPi * (0.2f + 2.5f * pow3(t))) * std::pow(rest, 2.2f) + t) * (1.0f + 1.2f * rest);
}

// ---------------------------------------------------------------- elastic

float qzEase::ElasticInHelper(float t, float b, float c, float d, float a, float p) {
    if (t == 0.0f)
        return b;
    // b is the start value, c the change and d the duration; q is the progress, and its two ends
    // are returned without the sine.
    float q = t / d;
    if (q == 1.0f)
        return b + c;
    float s;
    // An amplitude smaller than the change could not span it, so it is raised to c. With s = p / 4
    // the sine is −1 at the end, which makes the curve arrive at b + c.
    if (a < std::fabs(c)) {
        a = c;
        s = p / 4.0f;
    } else {
        s = elasticPhase(p, c, a);
    }
    q -= 1.0f;
    return b - a * pow2(10.0f * q) * std::sin((q * d - s) * kTwoPi / p);
}

// Start and duration are ignored: the curve runs from 0 to c over t from 0 to 1. A caller with
// another start or duration would need the formula extended, and c has to be positive for the
// amplitude test.
float qzEase::ElasticOutHelper(float t, float /*b*/, float c, float /*d*/, float a, float p) {
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return c;
    float s;
    if (a < c) {
        a = c;
        s = p / 4.0f;
    } else {
        s = elasticPhase(p, c, a);
    }
    return a * pow2(-10.0f * t) * std::sin((t - s) * kTwoPi / p) + c;
}

float qzEase::ElasticIn(float t, float a, float p) {
    return ElasticInHelper(t, 0.0f, 1.0f, 1.0f, a, p);
}

float qzEase::ElasticOut(float t, float a, float p) {
    return ElasticOutHelper(t, 0.0f, 1.0f, 1.0f, a, p);
}

float qzEase::ElasticInOut(float t, float a, float p) {
    if (t == 0.0f)
        return 0.0f;
    const float u = t * 2.0f;
    if (u == 2.0f)
        return 1.0f;
    float s;
    if (a < 1.0f) {
        a = 1.0f;
        s = p / 4.0f;
    } else {
        s = elasticPhase(p, 1.0f, a);
    }
    // v is measured from the middle, so the envelope grows up to v = 0 and decays after it. With a
    // = 1 and the quarter-period phase, both halves give 0.5 there.
    const float v = u - 1.0f;
    const float w = (v - s) * kTwoPi / p;
    if (u < 1.0f)
        return -0.5f * a * pow2(10.0f * v) * std::sin(w);
    return 0.5f * a * pow2(-10.0f * v) * std::sin(w) + 1.0f;
}

float qzEase::ElasticOutIn(float t, float a, float p) {
    // Each half changes by 0.5, so the amplitude is raised only when below 0.5: a = 0.7 is kept
    // here, while ElasticOut would raise it to 1.
    if (t < 0.5f)
        return ElasticOutHelper(t * 2.0f, 0.0f, 0.5f, 1.0f, a, p);
    return ElasticInHelper(t * 2.0f - 1.0f, 0.5f, 0.5f, 1.0f, a, p);
}

float qzEase::ElasticIn_Simple(float t) {
    return ElasticIn(t, kElasticAmplitude, kElasticPeriod);
}

float qzEase::ElasticOut_Simple(float t) {
    return ElasticOut(t, kElasticAmplitude, kElasticPeriod);
}

float qzEase::ElasticInOut_Simple(float t) {
    return ElasticInOut(t, kElasticAmplitude, kElasticPeriod);
}

float qzEase::ElasticOutIn_Simple(float t) {
    return ElasticOutIn(t, kElasticAmplitude, kElasticPeriod);
}

// ---------------------------------------------------------------- back

float qzEase::BackIn(float t, float s) {
    // Negative while t < s / (s + 1), which is the pull back before the rise; for s = 2 that lasts
    // until t = 2/3.
    return t * t * ((s + 1.0f) * t - s);
}

float qzEase::BackOut(float t, float s) {
    const float r = t - 1.0f;
    return r * r * ((s + 1.0f) * r + s) + 1.0f;
}

float qzEase::BackInOut(float t, float s) {
    // Makes up for the halved height: s = 2 becomes 3.1, and the dip stays at about −0.13 as in
    // BackIn.
    s *= 1.55f;
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * u * u * ((s + 1.0f) * u - s);
    const float r = u - 2.0f;
    return 0.5f * (r * r * ((s + 1.0f) * r + s) + 2.0f);
}

float qzEase::BackOutIn(float t, float s) {
    // v runs from −1 to 1 and both branches give 0.5 at v = 0, so the halves join.
    const float v = t * 2.0f - 1.0f;
    if (t < 0.5f)
        return 0.5f * (v * v * ((s + 1.0f) * v + s) + 1.0f);
    return 0.5f * v * v * ((s + 1.0f) * v - s) + 0.5f;
}

float qzEase::BackIn_Simple(float t) {
    return BackIn(t, kBackOvershoot);
}

float qzEase::BackOut_Simple(float t) {
    return BackOut(t, kBackOvershoot);
}

float qzEase::BackInOut_Simple(float t) {
    return BackInOut(t, kBackOvershoot);
}

float qzEase::BackOutIn_Simple(float t) {
    return BackOutIn(t, kBackOvershoot);
}

// ---------------------------------------------------------------- bounce

float qzEase::BounceOutHelper(float t, float c, float a) {
    // The last arc only comes very near c, so the end is returned exactly.
    if (t == 1.0f)
        return c;
    // The opening fall is a parabola that reaches about c at t = 4/11; the amplitude a has no part
    // in it.
    if (t < 4.0f / 11.0f)
        return c * 7.565f * t * t;
    if (t < 8.0f / 11.0f) {
        const float r = t - 6.0f / 11.0f;
        return c - a * (1.0f - (7.565f * r * r + 0.5f));
    }
    if (t < 10.0f / 11.0f) {
        // r is measured from the middle of this hop, where the drop below c is deepest: c = 1 and
        // a = 2 give 1 − 2 × 0.065 = 0.87.
        const float r = t - 9.0f / 11.0f;
        return c - a * (1.0f - (7.565f * r * r + 0.935f));
    }
    const float r = t - 21.0f / 22.0f;
    return c - a * (1.0f - (7.565f * r * r + 0.98435f));
}

float qzEase::BounceOut(float t, float a) {
    return BounceOutHelper(t, 1.0f, a);
}

float qzEase::BounceIn(float t, float a) {
    // BounceOut mirrored in both time and value, so t = 0 gives exactly 1 − 1 = 0.
    return 1.0f - BounceOutHelper(1.0f - t, 1.0f, a);
}

float qzEase::BounceInOut(float t, float a) {
    if (t < 0.5f)
        return 0.5f * BounceIn(t * 2.0f, a);
    if (t == 1.0f)
        return 1.0f;
    return 0.5f * BounceOut(t * 2.0f - 1.0f, a) + 0.5f;
}

float qzEase::BounceOutIn(float t, float a) {
    const float u = t * 2.0f;
    if (t < 0.5f)
        return BounceOutHelper(u, 0.5f, a);
    // The second half is the first mirrored about the middle: at t = 0.5 it gives 1 − 0.5 = 0.5,
    // and at t = 1 it gives 1 − 0 = 1.
    return 1.0f - BounceOutHelper(2.0f - u, 0.5f, a);
}

float qzEase::BounceIn_Simple(float t) {
    return BounceIn(t, kBounceAmplitude);
}

float qzEase::BounceOut_Simple(float t) {
    return BounceOut(t, kBounceAmplitude);
}

float qzEase::BounceInOut_Simple(float t) {
    return BounceInOut(t, kBounceAmplitude);
}

float qzEase::BounceOutIn_Simple(float t) {
    return BounceOutIn(t, kBounceAmplitude);
}

// ---------------------------------------------------------------- combinators

float qzEase::Punch(float amplitude, float t) {
    // A kick that returns to rest: the sine is not 0 at t = 1, so the end is forced to 0 to leave
    // no offset behind.
    if (t == 0.0f || t == 1.0f)
        return 0.0f;
    // The swing has a period of 0.3 and fades by 2^(−10t); an amplitude of 1 gives about 0.59 at t
    // = 0.075.
    return amplitude * pow2(-10.0f * t) * std::sin(t * kTwoPi / 0.3f);
}

float qzEase::PingPong(float t, const EaseFunc& ease) {
    if (!ease)
        return 0.0f; // GetEaseFunc answers empty for unknown types
    // Subtracting the floor repeats the cycle for any t, negative ones included: 1.25 gives 0.25
    // and −0.25 gives 0.75.
    const float w = std::clamp(t - std::floor(t), 0.0f, 1.0f);
    // Folds the cycle into a triangle that peaks at 0.5 in the middle, so w = 0.25 and w = 0.75
    // both evaluate ease(0.5).
    const float h = 0.5f - std::fabs(w - 0.5f);
    return ease(2.0f * h);
}

} // namespace qz2D
