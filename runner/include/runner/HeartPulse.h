// HeartPulse.h — the runner's heart: plays one beat at a time, calm (clip 0) or fast (clip 1), by swelling
// its object twice per beat (a strong and a weaker pulse). The runner asks for the next beat whenever the
// last one is over, so the beat's length sets the heart rate.
//
// This is the seam the runner drives the heart through: Play(clip) and IsPlaying(), the same two calls a
// bone-animated heart answers. A component on the heart object; beat lengths and the swell are layout
// values. Beats run on unscaled frame time, so the heart keeps beating under a popup. An unknown clip
// number plays the calm beat.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

class HeartPulse : public engine::Copyable<HeartPulse> {
public:
    float calmBeat = 0.9f;  // seconds per beat of clip 0
    float fastBeat = 0.42f; // seconds per beat of clip 1
    float swell = 0.18f;    // the strong pulse's growth, a fraction of the resting scale

    // Starts a beat of clip 0 (calm) or 1 (fast) from its beginning.
    void Play(int clip);
    bool IsPlaying() const { return playing_; }
    int clip() const { return clip_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vec3 rest_{1};
    float time_ = 0;
    float length_ = 0;
    int clip_ = 0;
    bool playing_ = false;
};
