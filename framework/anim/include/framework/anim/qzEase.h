// qzEase.h — the framework's easing curves: each maps a normalised progress t (0 at the start of a
// transition, 1 at its end) to an eased progress that the caller interpolates with.
//
// Type names 44 curves; its numbers are stored in the effect settings of controls, so they never change.
// GetEaseFunc hands out the shared function of a Type from a table built on first use. The curve functions,
// their parameterised forms, the helpers and the two combinators are public as well.
//
// Everything is single precision with the constants as written below; several differ from the textbook
// curves on purpose (ExpoInOut's 0.005 and 0.5025, BackInOut's 1.55, the bounce bands' 7.565 and the
// elastic phase multiplied by π/2) and are kept so that tuned effects look as they were tuned.
//
// Inputs outside 0…1 extrapolate the formula; only Smooth and Fade saturate and Spring clamps. The
// circular curves give NaN where the square root's argument turns negative.
//
// Main thread only: the table is built without a lock.
#pragma once

#include <cstdint>
#include <functional>

namespace qz2D {

class qzEase {
public:
    // Stored numbers: never reorder.
    enum class Type : std::int32_t {
        Linear = 0,
        QuadIn = 1,
        QuadOut = 2,
        QuadInOut = 3,
        QuadOutIn = 4,
        CubicIn = 5,
        CubicOut = 6,
        CubicInOut = 7,
        CubicOutIn = 8,
        QuartIn = 9,
        QuartOut = 10,
        QuartInOut = 11,
        QuartOutIn = 12,
        QuintIn = 13,
        QuintOut = 14,
        QuintInOut = 15,
        QuintOutIn = 16,
        SineIn = 17,
        SineOut = 18,
        SineInOut = 19,
        SineOutIn = 20,
        ExpoIn = 21,
        ExpoOut = 22,
        ExpoInOut = 23,
        ExpoOutIn = 24,
        CircIn = 25,
        CircOut = 26,
        CircInOut = 27,
        CircOutIn = 28,
        ElasticIn = 29,
        ElasticOut = 30,
        ElasticInOut = 31,
        ElasticOutIn = 32,
        BackIn = 33,
        BackOut = 34,
        BackInOut = 35,
        BackOutIn = 36,
        BounceIn = 37,
        BounceOut = 38,
        BounceInOut = 39,
        BounceOutIn = 40,
        Smooth = 41,
        Fade = 42,
        Spring = 43,
    };
    static constexpr std::int32_t kTypeCount = 44; // Type values are 0 … kTypeCount − 1

    // A curve; a closure (a custom curve, for instance) may stand in for one of the functions below.
    using EaseFunc = std::function<float(float)>;

    qzEase() = delete;

    // Builds the table once; later calls return at once.
    static void Init();
    // The shared curve of `type` (Init first). For 29–40 it is the `_Simple` form. A value outside
    // 0 … 43 has no curve: the answer is an empty function, which the caller must test before calling.
    // The reference stays valid, and names the same object, for the rest of the process.
    static const EaseFunc& GetEaseFunc(Type type);

    // ---- polynomial, sine, exponential and circular curves (u = 2t, v = 2t − 1 below)
    static float Linear(float t);
    static float QuadIn(float t);
    static float QuadOut(float t);
    static float QuadInOut(float t);
    static float QuadOutIn(float t);
    static float CubicIn(float t);
    static float CubicOut(float t);
    static float CubicInOut(float t);
    static float CubicOutIn(float t); // 0.5·v³ + 0.5 on both halves
    static float QuartIn(float t);
    static float QuartOut(float t);
    static float QuartInOut(float t);
    static float QuartOutIn(float t);
    static float QuintIn(float t);
    static float QuintOut(float t);
    static float QuintInOut(float t);
    static float QuintOutIn(float t); // 0.5·v⁵ + 0.5 on both halves
    static float SineIn(float t);     // exactly 1 at t = 1
    static float SineOut(float t);
    static float SineInOut(float t);
    static float SineOutIn(float t);
    static float ExpoIn(float t); // 2^(10(t − 1)) − 0.001, with exact ends
    static float ExpoOut(float t);
    static float ExpoInOut(float t); // 0.495 just before the midpoint, 0.5025 at it, exact ends
    static float ExpoOutIn(float t);
    static float CircIn(float t);
    static float CircOut(float t);
    static float CircInOut(float t);
    static float CircOutIn(float t);
    static float Smooth(float t); // saturates outside 0 … 1
    static float Fade(float t);   // saturates outside 0 … 1
    static float Spring(float t); // t clamped to 0 … 1

    // ---- elastic curves: amplitude a, period p. An amplitude below the change is raised to it and the
    // phase is then p / 4; otherwise the phase is p · 0.5 · π · asin(change / a).
    static float ElasticIn(float t, float a, float p);
    static float ElasticOut(float t, float a, float p);
    static float ElasticInOut(float t, float a, float p);
    static float ElasticOutIn(float t, float a, float p);
    // a = 0.1, p = 0.05
    static float ElasticIn_Simple(float t);
    static float ElasticOut_Simple(float t);
    static float ElasticInOut_Simple(float t);
    static float ElasticOutIn_Simple(float t);

    // ---- back curves: overshoot s (BackInOut scales it by 1.55)
    static float BackIn(float t, float s);
    static float BackOut(float t, float s);
    static float BackInOut(float t, float s);
    static float BackOutIn(float t, float s);
    // s = 2
    static float BackIn_Simple(float t);
    static float BackOut_Simple(float t);
    static float BackInOut_Simple(float t);
    static float BackOutIn_Simple(float t);

    // ---- bounce curves: amplitude a of the rebounds
    static float BounceIn(float t, float a);
    static float BounceOut(float t, float a);
    static float BounceInOut(float t, float a);
    static float BounceOutIn(float t, float a);
    // a = 2
    static float BounceIn_Simple(float t);
    static float BounceOut_Simple(float t);
    static float BounceInOut_Simple(float t);
    static float BounceOutIn_Simple(float t);

    // ---- building blocks
    // Eases from b by the change c over duration d. The amplitude is raised to c when below |c|.
    static float ElasticInHelper(float t, float b, float c, float d, float a, float p);
    // Eases from 0 to c over a duration of 1 (b and d are ignored). The amplitude is raised to c when
    // below c itself (not |c|).
    static float ElasticOutHelper(float t, float b, float c, float d, float a, float p);
    // The bounce from 0 up to c: a parabola to 4/11, then three rebounds of amplitude a.
    static float BounceOutHelper(float t, float c, float a);

    // ---- combinators
    // A decaying shake: amplitude · 2^(−10t) · sin(t · 2π / 0.3); exactly 0 at t = 0 and t = 1.
    static float Punch(float amplitude, float t);
    // `ease` run forward and back once per unit of t: ease(0) at whole t, ease(1) at half t; 0 for an empty
    // `ease`.
    static float PingPong(float t, const EaseFunc& ease);
};

} // namespace qz2D
