// CameraClip.cpp — the camera's caught motion.
#include "runner/CameraClip.h"

#include "platform/engine/Animation.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <memory>

void CameraClip::OnCreate() {
    engine::Animation* animation = object().getComponent<engine::Animation>();
    if (!animation) {
        animation = &object().addComponent<engine::Animation>();
        // Only an animation added here is kept from playing by itself; one already on the object
        // keeps its own setting.
        animation->setPlayAutomatically(false);
    }
    // The keys below are absolute local values built on the pose at creation, so moving the camera
    // later doesn't shift the clip.
    const engine::Vec3 at = transform().localPosition();
    const engine::Vec3 angles = transform().localEulerAngles();
    auto clip = std::make_shared<engine::AnimationClip>(clipName, length, engine::WrapMode::ClampForever);
    engine::AnimationCurve sideways;
    constexpr int kSwings = 6;
    // Seven keys swing sideways with a fading reach. With shake 6 the offsets are 0, -5, +4, -3,
    // +2, -1, 0, so the camera ends on its starting x.
    for (int i = 0; i <= kSwings; ++i) {
        const float fade = 1 - float(i) / kSwings;
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        sideways.addKey(length * float(i) / kSwings, at.x + (i == 0 ? 0 : side * shake * fade));
    }
    clip->addTrack("", engine::AnimatedProperty::PositionX, sideways);
    clip->addTrack("", engine::AnimatedProperty::PositionY,
                   engine::AnimationCurve::easeInOut(0, at.y, length, at.y - drop));
    clip->addTrack("", engine::AnimatedProperty::RotationX,
                   engine::AnimationCurve::easeInOut(0, angles.x, length, angles.x + tilt));
    animation->addClip(std::move(clip));
}
