/*
 * Keeps the light registered with its world only while enabled, and derives position and direction
 * from the transform.
 */
#include "platform/engine/Light.h"

#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Light::OnEnable() {
    world().registerLight(*this);
}

void Light::OnDisable() {
    world().unregisterLight(*this);
}

Vec3 Light::position() const {
    return transform().position();
}

Vec3 Light::direction() const {
    return transform().forward();
}

float Light::coneCosine() const {
    // A non-finite angle counts as 179; the clamp keeps half angles below 90 degrees, so 60 yields
    // cos 30, about 0.866.
    float angle = std::isfinite(spotAngle) ? std::clamp(spotAngle, 1.0f, 179.0f) : 179.0f;
    return std::cos(glm::radians(angle * 0.5f));
}

} // namespace engine
