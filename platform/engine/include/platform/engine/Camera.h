// Camera.h — a view into the world: projection, viewport, draw order, layer culling, and the conversions
// between world, viewport and screen points.
//
// Camera space follows the world's frame: left-handed, +x right, +y up, +z forward (away from the camera).
// It comes from the object's world position and rotation only; scale never distorts a view.
//
// Points: screen points are pixels of the window (World::screenSize) with (0, 0) at the bottom left;
// viewport points are 0…1 across the camera's own viewport rectangle, (0, 0) at its bottom left. In both,
// z is the distance in world units in front of the camera along its forward axis. Perspective conversions
// of points with z = 0 have no answer (the results are not finite).
//
// An enabled camera on an active object is listed by World::cameras(); cameras draw in ascending depth,
// equal depths in the order they were enabled. Subclasses that override OnEnable/OnDisable call these.
// A copy (World::instantiate) takes every setting.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <vector>

namespace engine {

class World;

// What a camera does to its viewport before it draws.
enum class CameraClear {
    SolidColor, // colour and depth: the colour is backgroundColor
    DepthOnly,  // depth only: draws over what earlier cameras drew
    Nothing,    // keeps colour and depth
};

class Camera : public Copyable<Camera> {
public:
    bool orthographic = false;
    float orthographicSize = 5;                    // half the view height in world units (orthographic)
    float fieldOfView = 60;                        // the whole vertical angle in degrees (perspective)
    float nearClipPlane = 0.3f;                    // world units in front of the camera
    float farClipPlane = 1000;                     // world units in front of the camera
    Rect rect{0, 0, 1, 1};                         // the viewport, as fractions of the screen
    float depth = 0;                               // draw order: lower depths draw first
    std::uint32_t cullingMask = ~std::uint32_t{0}; // bit n shows objects on layer n; every layer by default
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor = Color::black();

    // The viewport in screen pixels, cut to the screen.
    Rect pixelRect() const;
    // Viewport width over height; 1 for an empty viewport.
    float aspect() const;
    bool seesLayer(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }

    // World to camera space (see the banner); scale is ignored.
    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;
    // Camera space to OpenGL clip space: camera +z in [near, far] goes to NDC z in [−1, 1], x and y of
    // the view volume to [−1, 1]; perspective divides by camera z. Orthographic: x spans
    // ±orthographicSize·aspect and y ±orthographicSize.
    Mat4 projectionMatrix() const;

    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;

    // The ray through a point, starting on the near plane. Perspective rays leave from the camera's eye
    // point through the near plane; orthographic rays run along the camera's forward axis.
    Ray viewportPointToRay(Vec2 viewport) const;
    Ray screenPointToRay(Vec2 screen) const;

    // The world's enabled cameras in drawing order: ascending depth, equal depths in enabling order.
    static std::vector<Camera*> sortedByDepth(const World& world);
    // The same into `out`, which is cleared first; allocates nothing once `out` has room for them all.
    static void sortByDepth(const World& world, std::vector<Camera*>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's width and height at `distance` in front of the camera.
    Vec2 halfExtentsAt(float distance) const;
    Vec3 viewportToCameraPoint(Vec3 viewport) const;
    Vec3 cameraToViewportPoint(Vec3 camera) const;
};

} // namespace engine
