#include "Picking.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"

namespace engine::detail {

Object* pickUnderPointer(World& world, Vec2 screenPoint, std::vector<Camera*>& cameras) {
    Camera::sortByDepth(world, cameras);
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        const Camera& camera = **it;
        if (!camera.isActiveAndEnabled() || !camera.pixelRect().contains(screenPoint))
            continue;
        // The ray leaves from the near plane, so the far plane lies far − near along the view axis.
        float reach = camera.farClipPlane - camera.nearClipPlane;
        if (auto hit =
                physics::raycast(world, camera.screenPointToRay(screenPoint), reach, camera.cullingMask))
            return hit->object;
    }
    return nullptr;
}

} // namespace engine::detail
