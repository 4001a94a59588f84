// Light.h — the one spot light the lit shader ("Lit/Spot") reads: plain state on a scene object, placed
// and aimed by its transform (it shines along the object's +z).
//
// Values are used as they are, except the cone: coneCosine() holds the spot angle to 1…179 degrees, so a
// bad angle gives a thin or a wide cone, never a degenerate one. The backend uses the first enabled light in
// scene order (World::lights(), where a light is listed while enabled on an active object; subclasses that
// override OnEnable/OnDisable call these). A copy (World::instantiate) takes every setting.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

namespace engine {

enum class LightType { Spot, Point, Directional };

class Light : public Copyable<Light> {
public:
    LightType type = LightType::Spot;
    float spotAngle = 30; // the whole cone angle in degrees
    float range = 10;     // world units from the light
    float intensity = 1;  // multiplies the colour
    Color color = Color::white();

    Vec3 position() const;
    Vec3 direction() const; // unit vector along the object's +z in world space
    // Cosine of half the cone angle: a point is inside the cone when the cosine of its angle off the
    // direction is at least this.
    float coneCosine() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
