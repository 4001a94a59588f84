// SkeletalComponents.h — the package's component as screen documents set it (ComponentRegistry.h):
//   SkeletonPlayer  "skeleton" (resource "skeletal/<name>"), "clip" (index played at start, −1 none),
//                      "repeat" (AsAuthored, Once, Loop), "depth", "speed"
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace skeletal {

void registerComponents(engine::ComponentRegistry& registry);

} // namespace skeletal
