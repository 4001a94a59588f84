// Picking.h — which object the pointer is over, for the world's pointer callbacks. Private to the engine.
//
// Cameras are asked from the highest depth down (of equal depths, the one enabled last first: it draws on
// top); a camera whose pixel rectangle does not hold the point is skipped. Each casts its screen ray as far
// as its far plane through the layers it sees; the first camera that hits anything decides.
#pragma once

#include "platform/engine/Types.h"

#include <vector>

namespace engine {
class Camera;
class Object;
class World;
} // namespace engine

namespace engine::detail {

// The object under a screen point (pixels, origin bottom left); none when no camera hits a collider.
// `cameras` is the caller's buffer for the depth order, kept so that a press allocates nothing.
Object* pickUnderPointer(World& world, Vec2 screenPoint, std::vector<Camera*>& cameras);

} // namespace engine::detail
