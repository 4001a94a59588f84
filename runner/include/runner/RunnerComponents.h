// RunnerComponents.h — the runner's components for documents: Land, LandStrip, EnemyAni, GItem, Joystick,
// CameraClip, GameMain2 and GameEnd2, with their authored fields and references.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace runner {
void registerComponents(engine::ComponentRegistry& registry);
} // namespace runner
