// qzSpriteAnimationState.h — one clip's playback position inside one player: the time, the last sampled
// frame, the frame info found last, and the clip's caches it shares.
//
// Frames. `frame` is the unwrapped frame number (|time × frame rate| truncated); the wrap mode folds it
// into the clip: Loop repeats, PingPong runs 0 … n − 1 and back, every other mode holds the last frame.
// A clip of 0 or 1 frames never updates `frame`, so it fires no events.
//
// The clip is a reference: once it is destroyed the state shows nothing and fires nothing. The values
// copied at creation (wrap mode, stop action, length, frame count, speed and the caches) are not refreshed
// when the clip changes later.
#pragma once

#include "framework/anim/qzSpriteAnimationClip.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/WrapMode.h"

#include <memory>
#include <string>
#include <vector>

namespace qz2D {

class qzSpriteAnimationState {
public:
    using StopAction = qzSpriteAnimationClip::StopAction;
    using EventInfo = qzSpriteAnimationClip::EventInfo;

    // Named after the clip.
    explicit qzSpriteAnimationState(qzSpriteAnimationClip& clip);
    qzSpriteAnimationState(std::string name, qzSpriteAnimationClip& clip);

    // The frame info to show now (updating `frame` and `cachedIndex`); −1 for an empty or destroyed clip.
    int GetCurrentIndex();
    // The earliest time at which GetCurrentIndex counts `frame` whole frames at `frameRate` (frame / rate
    // rounded in float can land just short of it); 0 for a rate that is not positive.
    static float timeOfFrame(int frame, float frameRate);
    // Fires the events of every unwrapped frame from `start` to `end` inclusive, wrapped as the mode says:
    // a loop fires the end-of-cycle events (frame totalFrames) before frame 0 of each new cycle; the
    // backward leg of a ping-pong fires in reverse list order; the clamping modes use the frame as it is.
    // Stops when the target is destroyed by a handler.
    void TriggerEvents(engine::Object& target, int start, int end);
    // Fires the events whose frame is `wrappedIndex`, in list order or in reverse.
    void TriggerEvents(engine::Object& target, int wrappedIndex, bool reversed);
    // Calls the event's method on the target with its parameter and message options; an empty method
    // name or an unknown parameter type does nothing.
    static void Trigger(engine::Object& target, const EventInfo& event);

    engine::Ref<qzSpriteAnimationClip> clip;
    std::string name; // the key in the player's map
    engine::WrapMode wrapMode;
    StopAction stopAction;
    float length;                                            // seconds
    int totalFrames;                                         // frames in the clip
    float speed;                                             // multiplies the frame time
    float time = 0;                                          // playback position, seconds
    int frame = -1;                                          // unwrapped frame last sampled
    std::shared_ptr<const std::vector<int>> frameInfoFrames; // the clip's cumulative frame counts
    int cachedIndex = -1;                                    // frame info found last time
    // The clip's frame → events map when it has more than 8 events; none (scan the list) otherwise.
    std::shared_ptr<const qzSpriteAnimationClip::FrameToEventDict> frameToEventDict;
};

} // namespace qz2D
