/*
 * Turns a camera's transform, lens settings and screen rectangle into matrices, point conversions
 * and picking rays. Conversions pass through camera space, where +z is forward, and viewport
 * space, where x and y run from 0 to 1 across the camera's rectangle. In viewport and screen
 * points z stays a distance along the view direction, not a normalized depth, which is what lets a
 * point be converted back to the world. Results are computed afresh from the current transform and
 * fields.
 */
#include "platform/engine/Camera.h"

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Camera::OnEnable() {
    world().registerCamera(*this);
}

void Camera::OnDisable() {
    world().unregisterCamera(*this);
}

Rect Camera::pixelRect() const {
    Vec2 screen = world().screenSize();
    float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f) * screen.x;
    float y0 = std::clamp(rect.yMin(), 0.0f, 1.0f) * screen.y;
    float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f) * screen.x;
    float y1 = std::clamp(rect.yMax(), 0.0f, 1.0f) * screen.y;
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// Falls back to 1 for an empty rectangle, because projectionMatrix divides by this value.
float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

// The inverse of cameraToWorldMatrix: move the camera to the origin first, then undo its turn. The
// conjugate inverts a rotation only while the quaternion has unit length. The transform's scale
// takes no part.
Mat4 Camera::worldToCameraMatrix() const {
    Mat4 unturn = glm::mat4_cast(glm::conjugate(transform().rotation()));
    Mat4 unmove = Mat4(1);
    unmove[3] = Vec4(-transform().position(), 1);
    return unturn * unmove;
}

Mat4 Camera::cameraToWorldMatrix() const {
    Mat4 m = glm::mat4_cast(transform().rotation());
    m[3] = Vec4(transform().position(), 1);
    return m;
}

Mat4 Camera::projectionMatrix() const {
    float n = nearClipPlane;
    float f = farClipPlane;
    float a = aspect();
    Mat4 m(0.0f); // m[column][row]
    if (orthographic) {
        m[0][0] = 1.0f / (orthographicSize * a);
        m[1][1] = 1.0f / orthographicSize;
        // Maps z from near..far to -1..1. With n = 1 and f = 3 the terms are 1 and -2, so z = 1
        // gives -1 and z = 3 gives 1.
        m[2][2] = 2.0f / (f - n);
        m[3][2] = -(f + n) / (f - n);
        m[3][3] = 1;
    } else {
        float cot = 1.0f / std::tan(fieldOfView * 0.5f * math::kDegToRad);
        m[0][0] = cot / a;
        m[1][1] = cot;
        // Depth reaches -1..1 only after the divide by w. With n = 1 and f = 3 the terms are 2 and
        // -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
        m[2][2] = (f + n) / (f - n);
        m[3][2] = -2.0f * f * n / (f - n);
        m[2][3] = 1; // clip w is camera z: +z looks forward, so no sign flip as in right-handed views
    }
    return m;
}

// The field of view is vertical and the width follows from the aspect. At 90 degrees and distance
// 10 the half height is 10; an orthographic view ignores the distance.
Vec2 Camera::halfExtentsAt(float distance) const {
    float halfHeight =
        orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * math::kDegToRad);
    return {halfHeight * aspect(), halfHeight};
}

Vec3 Camera::viewportToCameraPoint(Vec3 viewport) const {
    Vec2 half = halfExtentsAt(viewport.z);
    return {(viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, viewport.z};
}

Vec3 Camera::cameraToViewportPoint(Vec3 camera) const {
    Vec2 half = halfExtentsAt(camera.z);
    return {(camera.x / half.x + 1) * 0.5f, (camera.y / half.y + 1) * 0.5f, camera.z};
}

// The conversions go through the rotation directly rather than through matrices: fewer rounding steps,
// so exact inputs such as the screen centre land exactly.
Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec3 camera = glm::conjugate(transform().rotation()) * (world - transform().position());
    return cameraToViewportPoint(camera);
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    return transform().position() + transform().rotation() * viewportToCameraPoint(viewport);
}

Vec3 Camera::screenToViewportPoint(Vec3 screen) const {
    Rect r = pixelRect();
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

// The ray starts on the near plane, not at the camera. Perspective rays fan out from the camera
// position, so the near point itself gives their direction; orthographic rays are parallel and
// differ only in origin.
Ray Camera::viewportPointToRay(Vec2 viewport) const {
    Vec3 onNear = viewportToCameraPoint({viewport, nearClipPlane});
    Vec3 direction = orthographic ? kForward : glm::normalize(onNear);
    Quat turn = transform().rotation();
    return {transform().position() + turn * onNear, glm::normalize(turn * direction)};
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    return viewportPointToRay(Vec2(screenToViewportPoint({screen, 0})));
}

std::vector<Camera*> Camera::sortedByDepth(const World& world) {
    std::vector<Camera*> out;
    sortByDepth(world, out);
    return out;
}

void Camera::sortByDepth(const World& world, std::vector<Camera*>& out) {
    out.assign(world.cameras().begin(), world.cameras().end());
    // An insertion sort: stable, in place (std::stable_sort takes a buffer), and cameras are few.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Camera* c = out[i];
        std::size_t j = i;
        // The strict comparison keeps cameras of equal depth in the world's order: depths 2, 0, 2,
        // 1 become 0, 1, 2, 2 with the two 2s unswapped.
        for (; j > 0 && out[j - 1]->depth > c->depth; --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

} // namespace engine
