/*
 * Converts colours between clamped floats and rounded bytes, so 0.5 packs to 128 and unpacks to
 * about 0.502, and grows a bounds to include a point.
 */
#include "platform/engine/Types.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t toByte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

Color32 toColor32(const Color& c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

Color toColor(const Color32& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

void Bounds::encapsulate(Vec3 p) {
    *this = fromMinMax(glm::min(min(), p), glm::max(max(), p));
}

} // namespace engine
