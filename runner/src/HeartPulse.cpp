// HeartPulse.cpp — the heart's beat.
#include "runner/HeartPulse.h"

#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace {

// The swell over one beat's phase 0…1: a strong pulse, then a weaker one, then rest.
float beatShape(float phase) {
    constexpr float kPi = 3.14159265f;
    auto pulse = [kPi](float p, float from, float to) {
        return p < from || p > to ? 0.0f : std::sin((p - from) / (to - from) * kPi);
    };
    return std::max(pulse(phase, 0.0f, 0.18f), 0.6f * pulse(phase, 0.22f, 0.4f));
}

} // namespace

void HeartPulse::Start() {
    rest_ = transform().localScale();
}

void HeartPulse::Play(int clip) {
    clip_ = clip == 1 ? 1 : 0;
    length_ = std::max(0.05f, clip_ == 1 ? fastBeat : calmBeat);
    time_ = 0;
    playing_ = true;
}

void HeartPulse::Update() {
    if (!playing_)
        return;
    time_ += world().time().unscaledDeltaTime;
    if (time_ >= length_) {
        playing_ = false;
        transform().setLocalScale(rest_);
        return;
    }
    transform().setLocalScale(rest_ * (1 + swell * beatShape(time_ / length_)));
}
