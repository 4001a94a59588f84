// CameraClip.h — a camera's caught-by-the-enemy motion, authored in the screen document: a clip named
// `clipName` (for the duel's "badend") that shakes the camera sideways, sinks it and tips it forward over
// `length` seconds, then holds the last pose.
//
// A component on the camera object. At creation it builds the clip around the object's local placement at
// that moment and adds it to the object's engine animation (adding the animation when missing, set not to
// play by itself); whoever holds the camera plays it by name. The clip is owned by that animation.
#pragma once

#include "platform/engine/Component.h"

#include <string>

class CameraClip : public engine::Copyable<CameraClip> {
public:
    std::string clipName = "badend";
    float length = 0.8f; // seconds
    float shake = 14;    // units of the sideways shake at its strongest
    float drop = 60;     // units the camera sinks
    float tilt = 12;     // degrees it tips forward

protected:
    void OnCreate() override;
};
