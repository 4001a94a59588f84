// RendererCamera.h — the camera the framework's tests draw through: at (0, 0, −10), looking along +z, with a
// 2D renderer on it.
#pragma once

#include "framework/render/qz2DRenderer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/World.h"

namespace qz2D::test {

inline qz2DRenderer& addRendererCamera(engine::World& world) {
    engine::Object& cameraObject = world.createObject("camera");
    cameraObject.transform().setPosition({0, 0, -10});
    cameraObject.addComponent<engine::Camera>();
    return cameraObject.addComponent<qz2DRenderer>();
}

} // namespace qz2D::test
