// SkeletonData.h — a skeleton as loaded from its file: bones, attachments and clips, and how a clip is
// sampled and advanced.
//
// Bones are listed parents first (a bone's parent has a lower index). A clip keys three channels of a
// bone, each relative to the bone's setup pose: rotation is added (degrees), translation is added and
// scale multiplies. A key's curve shapes the way from it to the next key: Linear, or Smooth (eases out of
// the key and into the next, the slope zero at both). Before a channel's first key it holds that key's
// value, after its last key the last one.
//
// Time runs from 0 to the clip's duration. A looping clip wraps and starts again; a one-shot clip stops
// at its duration with its last pose. Events fire when the play head crosses their time: once per pass,
// the start of a pass included (an event at 0 fires on the first step after a play and after each wrap),
// however many passes one step covers.
//
// The data is immutable once loaded; the world owns it as a resource (SkeletonFile.h).
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"
#include "platform/skeletal/BonePose.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qz2D {
class qzAtlas;
}

namespace skeletal {

struct BoneData {
    std::string name;
    int parent = -1; // index of the parent bone, −1 for a root
    BonePose setup;
};

// A sprite drawn with a bone: the atlas frame placed by `offset` in the bone's space.
struct AttachmentData {
    std::string name; // the name of the object made for it
    int bone = 0;
    std::string frame;
    BonePose offset;
    engine::Color color = engine::Color::white();
    float depth = 0; // draw order among the skeleton's sprites, added to the component's depth
};

enum class KeyCurve : std::uint8_t { Linear, Smooth };

struct Key {
    float time = 0;
    engine::Vec2 value{0, 0}; // rotation keys use x
    KeyCurve curve = KeyCurve::Linear;
};

enum class Channel : std::uint8_t { Rotation, Translation, Scale };

struct Timeline {
    int bone = 0;
    Channel channel = Channel::Rotation;
    std::vector<Key> keys; // by increasing time, at least one
};

// The channel's value at `time`.
engine::Vec2 sampleKeys(std::span<const Key> keys, float time);

struct ClipEvent {
    float time = 0;
    std::string name;
};

// Where a clip is: the time, whether the time is the start of a pass whose start events have not fired
// yet, and whether it plays.
struct PlayHead {
    float time = 0;
    bool passStart = true;
    bool playing = false;
};

struct ClipData {
    std::string name;
    float duration = 0; // seconds, > 0
    bool loop = false;
    std::vector<Timeline> timelines;
    std::vector<ClipEvent> events; // by time

    // Writes the clip's pose at `time` over the setup poses of `bones` into `local` (one per bone).
    void pose(std::span<const BoneData> bones, float time, std::span<BonePose> local) const;

    // Moves the head by `seconds` (≥ 0) and calls fire(event) for each event crossed, in order. The head
    // wraps when `loop`, else stops at the duration and reads not playing. fire answers false to drop the
    // rest of the step (the handler played another clip).
    template <class Fire> void advance(PlayHead& head, float seconds, bool looping, Fire&& fire) const;

private:
    // Fires the events in [from, to] when inclusive, else in (from, to]; false when fire asked to stop.
    template <class Fire> bool fireBetween(float from, float to, bool inclusive, Fire& fire) const;
};

class SkeletonData : public engine::EngineObject {
public:
    std::vector<BoneData> bones;
    std::vector<int> parents; // bones[i].parent, for composeBones
    std::vector<AttachmentData> attachments;
    std::vector<ClipData> clips;
    engine::Ref<qz2D::qzAtlas> atlas; // where the attachments' frames are

    // Index of the bone or clip of that name, −1 when there is none.
    int boneIndex(std::string_view name) const;
    int clipIndex(std::string_view name) const;
    // The setup pose of every bone.
    void setupPose(std::span<BonePose> local) const;
};

// ---------------------------------------------------------------- advancing

template <class Fire> bool ClipData::fireBetween(float from, float to, bool inclusive, Fire& fire) const {
    for (const ClipEvent& e : events) {
        if (e.time > to)
            break;
        if ((inclusive ? e.time >= from : e.time > from) && !fire(e))
            return false;
    }
    return true;
}

template <class Fire> void ClipData::advance(PlayHead& head, float seconds, bool looping, Fire&& fire) const {
    if (!head.playing)
        return;
    float remaining = seconds > 0 ? seconds : 0;
    for (;;) {
        const float end = head.time + remaining;
        if (end < duration) {
            const bool inclusive = head.passStart;
            const float from = head.time;
            head.time = end;
            head.passStart = false;
            fireBetween(from, end, inclusive, fire);
            return;
        }
        // The pass ends in this step.
        const bool inclusive = head.passStart;
        const float from = head.time;
        remaining = end - duration;
        if (looping) {
            head.time = 0;
            head.passStart = true;
        } else {
            head.time = duration;
            head.passStart = false;
            head.playing = false;
        }
        if (!fireBetween(from, duration, inclusive, fire) || !looping)
            return;
    }
}

} // namespace skeletal
