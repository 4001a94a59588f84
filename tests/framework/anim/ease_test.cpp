// qzEase: every curve of the table against its formula worked out here in double precision, the exact end
// values, the quoted special cases and midpoints, the parameterised forms and the two combinators.
#include "framework/anim/qzEase.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using Type = qzEase::Type;
using Ref = std::function<double(double)>;

constexpr double kPi = 3.14159265358979323846;

// ---- the formulas, in double, written from the curve definitions (u = 2t, v = 2t − 1)

double bounceOut(double t, double c, double a) {
    // The last band does not quite reach the end: at t = 1 it gives 7.565 / 484 + 0.98435, about
    // 0.99998, so the end value is returned as it is.
    if (t == 1)
        return c;
    // The first rise ignores the amplitude a. Just before 4/11 it reaches 7.565 * 16 / 121, about
    // 1.0003 times c.
    if (t < 4.0 / 11)
        return c * 7.565 * t * t;
    // In the later bands r is the distance from the middle of the band and lift is the height
    // there, before a scales the gap below c. At t = 9/11 with c = 1 and a = 2, r is 0 and lift
    // 0.935, so the result is 1 - 2 * 0.065 = 0.87.
    double r, lift;
    if (t < 8.0 / 11) {
        r = t - 6.0 / 11;
        lift = 0.5;
    } else if (t < 10.0 / 11) {
        r = t - 9.0 / 11;
        lift = 0.935;
    } else {
        r = t - 21.0 / 22;
        lift = 0.98435;
    }
    return c - a * (1 - (7.565 * r * r + lift));
}

// Elastic curves with the amplitude raised to the change: phase p / 4.
double elasticInRaised(double q, double c, double p) { // q = t − 1
    // A phase of p / 4 shifts the sine by a quarter turn. At q = 0 it is sin(-π/2) = -1, so the
    // curve ends on c whatever the period is.
    return -c * std::pow(2, 10 * q) * std::sin((q - p / 4) * 2 * kPi / p);
}
// At t = 0 the sine is -1 and cancels the added c, so the curve starts at 0. At t = 1 a swing of
// up to c / 1024 is left, so this formula is not meant for checking the exact end value.
double elasticOutRaised(double t, double c, double p) {
    return c * std::pow(2, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + c;
}

// The overshoot s is scaled by 1.55 here, which backOutIn does not do. The halves meet at 0.5: u =
// 1 gives 0.5 * (s + 1 - s), and r = -1 gives 0.5 * (-1 + 2).
double backInOut(double t, double s) {
    s *= 1.55;
    const double u = 2 * t;
    if (u < 1)
        return 0.5 * u * u * ((s + 1) * u - s);
    const double r = u - 2;
    return 0.5 * (r * r * ((s + 1) * r + s) + 2);
}
// Uses s unscaled. With v running from -1 to 1, both halves give 0.5 at v = 0, and the ends come
// to 0 and 1 for any s.
double backOutIn(double t, double s) {
    const double v = 2 * t - 1;
    if (t < 0.5)
        return 0.5 * (v * v * ((s + 1) * v + s) + 1);
    return 0.5 * v * v * ((s + 1) * v - s) + 0.5;
}

// One row of the reference table: the enumerator, a name for failure messages, and the formula
// that the float curve is compared with.
struct Curve {
    Type type;
    const char* name;
    Ref want;
};

// The rows must stay in the order of the enumeration, because the table test compares each row's
// type with its index.
std::vector<Curve> curves() {
    // The period used for the elastic rows. Their lambdas capture it by value, since they are
    // called after this function has returned.
    const double p = 0.05;
    return {
        {Type::Linear, "Linear", [](double t) { return t; }},
        {Type::QuadIn, "QuadIn", [](double t) { return t * t; }},
        {Type::QuadOut, "QuadOut", [](double t) { return 1 - (1 - t) * (1 - t); }},
        {Type::QuadInOut, "QuadInOut",
         [](double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }},
        {Type::QuadOutIn, "QuadOutIn",
         [](double t) {
             // An even power loses the sign of 2t - 1, so the lower half has to subtract it: t =
             // 0.3 gives 0.5 * (1 - 0.16) = 0.42. The odd powers of CubicOutIn and QuintOutIn keep
             // the sign and need no branch.
             return t < 0.5 ? 0.5 * (1 - std::pow(1 - 2 * t, 2)) : 0.5 + 0.5 * std::pow(2 * t - 1, 2);
         }},
        {Type::CubicIn, "CubicIn", [](double t) { return std::pow(t, 3); }},
        {Type::CubicOut, "CubicOut", [](double t) { return 1 - std::pow(1 - t, 3); }},
        {Type::CubicInOut, "CubicInOut",
         [](double t) { return t < 0.5 ? 4 * std::pow(t, 3) : 1 - 4 * std::pow(1 - t, 3); }},
        {Type::CubicOutIn, "CubicOutIn", [](double t) { return 0.5 + 0.5 * std::pow(2 * t - 1, 3); }},
        {Type::QuartIn, "QuartIn", [](double t) { return std::pow(t, 4); }},
        {Type::QuartOut, "QuartOut", [](double t) { return 1 - std::pow(1 - t, 4); }},
        {Type::QuartInOut, "QuartInOut",
         [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - 8 * std::pow(1 - t, 4); }},
        {Type::QuartOutIn, "QuartOutIn",
         [](double t) {
             // Even power again, so the same split as in QuadOutIn: t = 0.3 gives 0.5 * (1 -
             // 0.0256) = 0.4872.
             const double v4 = std::pow(2 * t - 1, 4);
             return t < 0.5 ? 0.5 * (1 - v4) : 0.5 + 0.5 * v4;
         }},
        {Type::QuintIn, "QuintIn", [](double t) { return std::pow(t, 5); }},
        {Type::QuintOut, "QuintOut", [](double t) { return 1 - std::pow(1 - t, 5); }},
        {Type::QuintInOut, "QuintInOut",
         [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - 16 * std::pow(1 - t, 5); }},
        {Type::QuintOutIn, "QuintOutIn", [](double t) { return 0.5 + 0.5 * std::pow(2 * t - 1, 5); }},
        {Type::SineIn, "SineIn", [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {Type::SineOut, "SineOut", [](double t) { return std::sin(t * kPi / 2); }},
        {Type::SineInOut, "SineInOut", [](double t) { return 0.5 * (1 - std::cos(kPi * t)); }},
        {Type::SineOutIn, "SineOutIn",
         [](double t) {
             return t < 0.5 ? 0.5 * std::sin(t * kPi) : 0.5 * (1 - std::cos((2 * t - 1) * kPi / 2)) + 0.5;
         }},
        {Type::ExpoIn, "ExpoIn", [](double t) { return std::pow(2, 10 * (t - 1)) - 0.001; }},
        {Type::ExpoOut, "ExpoOut", [](double t) { return 1.001 * (1 - std::pow(2, -10 * t)); }},
        {Type::ExpoInOut, "ExpoInOut",
         [](double t) {
             // The halves do not meet. Just below t = 0.5 the first gives 0.5 - 0.005 = 0.495,
             // while at 0.5 the second starts at 0.5025. Keep the comparison strict, or the
             // midpoint would move to the wrong side of the jump.
             const double v = 2 * t - 1;
             return t < 0.5 ? 0.5 * std::pow(2, 10 * v) - 0.005 : 0.5025 * (2 - std::pow(2, -10 * v));
         }},
        {Type::ExpoOutIn, "ExpoOutIn",
         [](double t) {
             // Two half-height curves in a row: ExpoOut run at 2t, then ExpoIn run at 2t - 1 and
             // raised by 0.5.
             return t < 0.5 ? 0.5 * 1.001 * (1 - std::pow(2, -20 * t))
                            : 0.5 * (std::pow(2, 10 * (2 * t - 2)) - 0.001) + 0.5;
         }},
        {Type::CircIn, "CircIn", [](double t) { return 1 - std::sqrt(1 - t * t); }},
        {Type::CircOut, "CircOut", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
        {Type::CircInOut, "CircInOut",
         [](double t) {
             // u runs from 0 to 2. At the midpoint both square roots are of 0, so both halves give
             // 0.5.
             const double u = 2 * t;
             return t < 0.5 ? 0.5 * (1 - std::sqrt(1 - u * u)) : 0.5 * (std::sqrt(1 - (u - 2) * (u - 2)) + 1);
         }},
        {Type::CircOutIn, "CircOutIn",
         [](double t) {
             const double u = 2 * t, v = u - 1;
             return t < 0.5 ? 0.5 * std::sqrt(1 - (u - 1) * (u - 1)) : 0.5 * (1 - std::sqrt(1 - v * v)) + 0.5;
         }},
        {Type::ElasticIn, "ElasticIn", [p](double t) { return elasticInRaised(t - 1, 1, p); }},
        {Type::ElasticOut, "ElasticOut", [p](double t) { return elasticOutRaised(t, 1, p); }},
        {Type::ElasticInOut, "ElasticInOut",
         [p](double t) {
             // v runs from -1 to 1 and both halves share the sine w. At v = 0 it is -1, so the
             // first half arrives at 0.5 and the second leaves from 1 - 0.5.
             const double v = 2 * t - 1;
             const double w = std::sin((v - p / 4) * 2 * kPi / p);
             return t < 0.5 ? -0.5 * std::pow(2, 10 * v) * w : 0.5 * std::pow(2, -10 * v) * w + 1;
         }},
        {Type::ElasticOutIn, "ElasticOutIn",
         [p](double t) {
             // Each half covers a change of 0.5. The second gets 2t - 2 because the "in" form
             // counts from -1 up to 0: t = 0.75 passes -0.5.
             return t < 0.5 ? elasticOutRaised(2 * t, 0.5, p) : 0.5 + elasticInRaised(2 * t - 2, 0.5, p);
         }},
        {Type::BackIn, "BackIn", [](double t) { return t * t * (3 * t - 2); }},
        {Type::BackOut, "BackOut", [](double t) { return (t - 1) * (t - 1) * (3 * (t - 1) + 2) + 1; }},
        {Type::BackInOut, "BackInOut", [](double t) { return backInOut(t, 2); }},
        {Type::BackOutIn, "BackOutIn", [](double t) { return backOutIn(t, 2); }},
        {Type::BounceIn, "BounceIn", [](double t) { return 1 - bounceOut(1 - t, 1, 2); }},
        {Type::BounceOut, "BounceOut", [](double t) { return bounceOut(t, 1, 2); }},
        {Type::BounceInOut, "BounceInOut",
         [](double t) {
             // The "in" half is the "out" curve turned round, 1 - out(1 - x) with x = 2t. At t =
             // 0.3 it reads bounceOut at 0.4.
             return t < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * t, 1, 2)) : 0.5 * bounceOut(2 * t - 1, 1, 2) + 0.5;
         }},
        {Type::BounceOutIn, "BounceOutIn",
         [](double t) { return t < 0.5 ? bounceOut(2 * t, 0.5, 2) : 1 - bounceOut(2 - 2 * t, 0.5, 2); }},
        {Type::Smooth, "Smooth", [](double t) { return t * t * (3 - 2 * t); }},
        {Type::Fade, "Fade", [](double t) { return t * t * t * (t * (6 * t - 15) + 10); }},
        {Type::Spring, "Spring",
         [](double t) {
             // Meant for t from 0 to 1. Above 1 the base 1 - t is negative, and pow with the
             // fractional exponent 2.2 would give NaN.
             return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) *
                    (1 + 1.2 * (1 - t));
         }},
    };
}

// Away from every branch edge, so float and double take the same branch; they reach all four bounce bands.
constexpr float kSamples[] = {0.1f, 0.3f, 0.45f, 0.62f, 0.8f, 0.95f};

// Compares the shared table with the formulas above: same number of entries, same order, exact
// ends, and close values in between.
TEST(QzEaseTable, EveryTypeHasItsCurveInEnumerationOrder) {
    const std::vector<Curve> all = curves();
    ASSERT_EQ(all.size(), std::size_t(qzEase::kTypeCount));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Curve& c = all[i];
        // The index is the enumerator's value, so a row put in the wrong place stops the test
        // before its curve is compared with the wrong formula.
        ASSERT_EQ(int(c.type), int(i)) << c.name;
        const qzEase::EaseFunc& f = qzEase::GetEaseFunc(c.type);
        ASSERT_TRUE(f) << c.name;
        // The ends are compared exactly although some formulas miss them: ExpoIn gives 2^-10 -
        // 0.001, about -0.000023, at 0, and ExpoOut about 1.000022 at 1. A curve therefore has to
        // treat its ends apart from the formula.
        EXPECT_EQ(f(0.0f), 0.0f) << c.name << " at 0";
        EXPECT_EQ(f(1.0f), 1.0f) << c.name << " at 1";
        // The formula receives the float sample widened to double, not the decimal it was written
        // as, so both sides work on the same t. What remains is float rounding inside the curve.
        for (float t : kSamples)
            EXPECT_NEAR(f(t), c.want(double(t)), 2e-5) << c.name << " at " << t;
    }
}

TEST(QzEaseTable, ValuesOutsideTheEnumerationHaveNoCurve) {
    // The table has 44 curves, numbered 0 to 43, so 44 is the first value past the end. The
    // smallest 32-bit value guards against a check that tests only the upper limit.
    for (int v : {-1, 44, 45, 1000, std::numeric_limits<std::int32_t>::min()})
        EXPECT_FALSE(qzEase::GetEaseFunc(Type(v))) << v;
}

// Compares addresses, not results: callers may hold on to the reference, so a repeated Init must
// leave the entries where they are.
TEST(QzEaseTable, TheSameTypeGivesTheSameSharedFunction) {
    qzEase::Init();
    const qzEase::EaseFunc* first = &qzEase::GetEaseFunc(Type::BounceOut);
    qzEase::Init(); // a second build would move the entries
    EXPECT_EQ(&qzEase::GetEaseFunc(Type::BounceOut), first);
    EXPECT_NE(&qzEase::GetEaseFunc(Type::BounceIn), first);
}

// The values the curve definitions quote, some of them exactly.
TEST(QzEaseCurves, QuotedSpecialCasesAndMidpoints) {
    // The neighbouring float, one step below. Several curves jump at a branch edge, and this gives
    // the value on the left side of the jump without moving noticeably away from it.
    const float justBelowHalf = std::nextafter(0.5f, 0.0f);
    const float justBelowOne = std::nextafter(1.0f, 0.0f);
    const float fourElevenths = 4.0f / 11.0f;
    struct Case {
        const char* what;
        float got;
        double want;
        // Zero asks for exact equality. It is used where the result is a special case, a clamped
        // end or a value that binary floats hold exactly, such as -0.125.
        double tolerance;
    };
    // The bounce rows look at both sides of the jumps. At 8/11 the band on the left has r = 2/11
    // and ends near 0.5, while the next has r = -1/11 and starts at 1 - 2 * (1 - 0.9975), about
    // 0.995. The last four rows show that Spring, Smooth and Fade hold their end values outside 0
    // to 1.
    const std::vector<Case> cases{
        {"SineIn(1)", qzEase::SineIn(1), 1, 0},
        {"CubicOutIn(0.5)", qzEase::CubicOutIn(0.5f), 0.5, 0},
        {"QuintOutIn(0.5)", qzEase::QuintOutIn(0.5f), 0.5, 0},
        {"ExpoIn just above 0", qzEase::ExpoIn(1e-4f), std::pow(2, 10 * (1e-4 - 1)) - 0.001, 1e-7},
        {"ExpoInOut just before the midpoint", qzEase::ExpoInOut(justBelowHalf), 0.495, 1e-5},
        {"ExpoInOut(0.5)", qzEase::ExpoInOut(0.5f), 0.5025, 1e-6},
        {"ExpoInOut just before the end", qzEase::ExpoInOut(justBelowOne), 0.5025 * (2 - 1.0 / 1024), 1e-5},
        {"ElasticIn(1, 0.1, 0.05)", qzEase::ElasticIn(1, 0.1f, 0.05f), 1, 0},
        {"BackIn_Simple(0.5)", qzEase::BackIn_Simple(0.5f), -0.125, 0},
        {"BounceOut_Simple just before 4/11", qzEase::BounceOut_Simple(std::nextafter(fourElevenths, 0.0f)),
         7.565 * 16 / 121, 1e-5},
        {"BounceOut_Simple(4/11)", qzEase::BounceOut_Simple(fourElevenths), 0.5, 1e-3},
        {"BounceOut_Simple(6/11)", qzEase::BounceOut_Simple(6.0f / 11.0f), 0, 1e-6},
        {"BounceOut_Simple(8/11)", qzEase::BounceOut_Simple(std::nextafter(8.0f / 11.0f, 0.0f)), 0.5, 1e-3},
        {"BounceOut_Simple restarting at 8/11", qzEase::BounceOut_Simple(8.0f / 11.0f), 0.995, 1e-3},
        {"BounceOut_Simple(9/11)", qzEase::BounceOut_Simple(9.0f / 11.0f), 0.87, 1e-6},
        {"BounceOut_Simple(21/22)", qzEase::BounceOut_Simple(21.0f / 22.0f), 0.9687, 1e-6},
        {"Spring(-1)", qzEase::Spring(-1), 0, 0},
        {"Spring(2)", qzEase::Spring(2), 1, 0},
        {"Smooth(-3)", qzEase::Smooth(-3), 0, 0},
        {"Fade(4)", qzEase::Fade(4), 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, c.tolerance) << c.what;
}

// These curves do not clamp, unlike Spring, Smooth and Fade above. The circle curves have no real
// value out there: CircIn(1.5) takes the root of 1 - 2.25, and CircOut(-0.5) that of the same
// number.
TEST(QzEaseCurves, OutsideZeroToOneTheFormulasExtrapolate) {
    EXPECT_FLOAT_EQ(qzEase::QuadIn(2), 4);
    EXPECT_FLOAT_EQ(qzEase::Linear(-0.5f), -0.5f);
    EXPECT_TRUE(std::isnan(qzEase::CircIn(1.5f)));
    EXPECT_TRUE(std::isnan(qzEase::CircOut(-0.5f)));
}

TEST(QzEaseCurves, ElasticOutIsExactlyZeroAtTheStartForAnyParameters) {
    // The pairs take amplitudes below, equal to and above the change of 1, and a negative one.
    // Equality is exact, so a rounding remainder at the start would fail.
    for (auto [a, p] :
         {std::pair{0.1f, 0.05f}, std::pair{5.0f, 0.3f}, std::pair{1.0f, 1.0f}, std::pair{-2.0f, 0.7f}})
        EXPECT_EQ(qzEase::ElasticOut(0, a, p), 0.0f) << a << ", " << p;
}

// The parameterised forms beyond the table's parameters: amplitudes that cover the change take the
// asin phase, and the helpers honour their start, change and duration.
TEST(QzEaseCurves, ParameterisedForms) {
    // Needs an amplitude at least as large as the change, since asin of a ratio beyond 1 is NaN.
    // The row with amplitude 0.2 and change -0.5 therefore uses p / 4 instead.
    const auto phase = [](double p, double c, double a) { return p * 0.5 * kPi * std::asin(c / a); };
    struct Case {
        const char* what;
        float got;
        double want;
    };
    // The curves get 0.2f, which differs from this double by about 3e-9, far too little to matter
    // at the tolerance below.
    const double t = 0.2;
    // In the ElasticInHelper row the time 0.6 over a duration of 2 is 0.3, so the exponent uses
    // 0.3 - 1 = -0.7 and the sine uses -0.7 * 2 = -1.4. At the full duration the result is start
    // plus change, 1 - 0.5 = 0.5.
    const std::vector<Case> cases{
        {"ElasticOut(0.2, 2, 0.3)", qzEase::ElasticOut(0.2f, 2, 0.3f),
         2 * std::pow(2, -10 * t) * std::sin((t - phase(0.3, 1, 2)) * 2 * kPi / 0.3) + 1},
        {"ElasticIn(0.2, 2, 0.3)", qzEase::ElasticIn(0.2f, 2, 0.3f),
         -2 * std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - phase(0.3, 1, 2)) * 2 * kPi / 0.3)},
        {"ElasticInOut(0.7, 1.5, 0.45)", qzEase::ElasticInOut(0.7f, 1.5f, 0.45f),
         0.5 * 1.5 * std::pow(2, -10 * 0.4) * std::sin((0.4 - phase(0.45, 1, 1.5)) * 2 * kPi / 0.45) + 1},
        // a below |c| with a falling change: the amplitude becomes c itself; q = t / d.
        {"ElasticInHelper(0.6, 1, -0.5, 2, 0.2, 0.3)", qzEase::ElasticInHelper(0.6f, 1, -0.5f, 2, 0.2f, 0.3f),
         1 + 0.5 * std::pow(2, 10 * -0.7) * std::sin((-0.7 * 2 - 0.3 / 4) * 2 * kPi / 0.3)},
        {"ElasticInHelper at the end of its duration", qzEase::ElasticInHelper(2, 1, -0.5f, 2, 0.2f, 0.3f),
         0.5},
        {"BackIn(0.4, 1.70158)", qzEase::BackIn(0.4f, 1.70158f), 0.16 * (2.70158 * 0.4 - 1.70158)},
        {"BackOut(0.4, 1)", qzEase::BackOut(0.4f, 1), 0.36 * (2 * -0.6 + 1) + 1},
        {"BackInOut(0.3, 1)", qzEase::BackInOut(0.3f, 1), backInOut(0.3, 1)},
        {"BackOutIn(0.3, 1)", qzEase::BackOutIn(0.3f, 1), backOutIn(0.3, 1)},
        {"BounceOut(0.5, 1)", qzEase::BounceOut(0.5f, 1), bounceOut(0.5, 1, 1)},
        {"BounceIn(0.1, 1)", qzEase::BounceIn(0.1f, 1), 1 - bounceOut(0.9, 1, 1)},
        {"BounceInOut(0.8, 0.5)", qzEase::BounceInOut(0.8f, 0.5f), 0.5 * bounceOut(0.6, 1, 0.5) + 0.5},
        {"BounceOutIn(0.3, 1)", qzEase::BounceOutIn(0.3f, 1), bounceOut(0.6, 0.5, 1)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, 2e-5) << c.what;
}

TEST(QzEaseCombinators, PunchIsZeroAtBothEnds) {
    // A negative amplitude is included, since both ends must be 0 whichever way the punch goes.
    for (float amplitude : {1.0f, 3.5f, -2.0f}) {
        EXPECT_EQ(qzEase::Punch(amplitude, 0), 0.0f) << amplitude;
        EXPECT_EQ(qzEase::Punch(amplitude, 1), 0.0f) << amplitude;
    }
    // At 0.1 the decay has halved the amplitude, 2 * 2^-1 = 1, and the sine of a third of a turn
    // leaves about 0.866.
    EXPECT_NEAR(qzEase::Punch(2, 0.1f), 2 * std::pow(2, -1) * std::sin(0.1 * 2 * kPi / 0.3), 1e-5);
}

TEST(QzEaseCombinators, PingPongRunsTheCurveForwardAndBack) {
    // Named variables and not temporaries, because each Case keeps a reference to its curve and
    // reads it later in the loop.
    const qzEase::EaseFunc linear = qzEase::Linear;
    const qzEase::EaseFunc quad = qzEase::QuadIn;
    // Goes past 1 on purpose: 0.4 is doubled to 0.8 and gives 8, so the curve's result must come
    // back unclamped.
    const qzEase::EaseFunc custom = [](float t) { return 10 * t; };
    struct Case {
        float t;
        const qzEase::EaseFunc& ease;
        float want;
    };
    // One round trip takes a time of 1: 0.25 and 0.75 both read the curve at 0.5, on the way up
    // and on the way down. 1.25 wraps to 0.25, and a negative time gives a value in range as well.
    // With QuadIn, 0.25 reads 0.5 squared, which is 0.25.
    const std::vector<Case> cases{
        {0.25f, linear, 0.5f},  {0.75f, linear, 0.5f}, {1.25f, linear, 0.5f},
        {0.5f, linear, 1.0f},   {1.0f, linear, 0.0f},  {0.0f, linear, 0.0f},
        {-0.25f, linear, 0.5f}, {0.25f, quad, 0.25f},  {0.4f, custom, 8.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(qzEase::PingPong(c.t, c.ease), c.want) << c.t;
}

TEST(QzEaseCombinators, PingPongOfAnEmptyCurveIsZeroInEveryBuild) {
    // Holds no function, so PingPong has to notice this and return 0 without calling it. The times
    // cover the start, both directions and a time past the first round.
    const qzEase::EaseFunc empty;
    for (float t : {0.0f, 0.25f, 0.5f, 1.75f})
        EXPECT_EQ(qzEase::PingPong(t, empty), 0.0f) << t;
}

} // namespace
} // namespace qz2D
