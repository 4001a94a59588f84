// JUtils.h — screen-space overlap tests and the small trigonometric and digit helpers of the game screens.
//
// Angles are degrees, converted with 0.017453292 (π/180 in single precision). Rectangles passed to CalcRect
// and CalcRound hold a centre in x, y (not a corner) and a size.
#pragma once

#include "platform/engine/Types.h"

#include <vector>

namespace engine {
class Camera;
class Object;
} // namespace engine

namespace qz2D {

class JUtils {
public:
    static constexpr float kDegToRad = 0.017453292f;

    // Sine and cosine of r degrees.
    static float Sin(int r);
    static float Sin(float r);
    static float Cos(int r);
    static float Cos(float r);

    // √(x² + y²) truncated to an integer (square root in single precision; x² + y² is exact, so large
    // inputs cannot wrap, and the result saturates at the int range).
    static int checkLen(int x, int y);
    static float checkLen(float x, float y);

    // Decimal digits of z: 1 for 0 … 9, up to 10; any negative z gives 1.
    static int getNumberOfDecimal(int z);
    // The decimal digits of tscore, most significant first; a value below 10 gives { tscore }.
    static std::vector<int> getNumberArray(int tscore);

    // An arc of `ark` degrees swept as `start` runs from 0 to `end`: 0 (sine) or `len` (cosine) while
    // start ≤ 0, else sin or cos(min(start, end) × ark ÷ end degrees) × len.
    static float getLenSin(float start, float end, float ark, float len);
    static engine::Vec3 getLenSin(float start, float end, float ark, engine::Vec3 len);
    static float getLenCos(float start, float end, float ark, float len);
    static engine::Vec3 getLenCos(float start, float end, float ark, engine::Vec3 len);

    // Centred boxes overlap on both axes (strictly).
    static bool CalcRect(const engine::Rect& a, const engine::Rect& b);
    // The centres' distance is below half the summed widths and below half the summed heights.
    static bool CalcRound(const engine::Rect& a, const engine::Rect& b);

    // The screen rectangle of an object with a mesh renderer: at the screen point of the object's
    // position, with the screen size of the renderer's world bounds (max x and y at the bounds' min z). An
    // object without a renderer logs a warning and gets a zero size.
    static engine::Rect ObjectToRect(const engine::Object& a, const engine::Camera& mCam);
    // CalcRect of the two objects' ObjectToRect.
    static bool CalcRectObjectByCam(const engine::Object& a, const engine::Object& b,
                                    const engine::Camera& mCam);
    // False when epos lies farther than `distance` beyond the camera's z; otherwise CalcRound of the 1 × 1
    // box at epos's screen point against checkRect.
    static bool WorldToScreenRect(const engine::Camera& c, engine::Vec3 epos, const engine::Rect& checkRect,
                                  float distance);
};

} // namespace qz2D
