// SkeletonPlayer.h — plays the clips of a skeleton on its object and moves the sprites attached to
// the bones.
//
// At creation the component makes one child object per attachment of its skeleton (named after the
// attachment, in the file's order) with a package Sprite of the attachment's frame, so the sprites draw
// in the layer above the object like any other (or stand-alone outside layers). Each frame, in Update,
// the play head advances by the engine's frame time (Time::deltaTime) × speed and the events it crosses
// are raised; after the updates the pose at the head is composed and written to the attachments'
// objects, so they follow their bones in the frame they are drawn. Without a clip playing the skeleton
// holds the pose it has (the setup pose until a clip plays).
//
// Play restarts a clip from 0 and replaces the one playing; an unknown index or name logs the warning
// "skeletal: no clip <clip> in <skeleton>" and changes nothing. A one-shot clip reads IsPlaying() false
// once the Update that reaches its end returns, its last pose kept. An event handler may play a clip:
// the rest of that step is dropped and the new clip advances from the next frame.
//
// The skeleton is a resource referred to, not owned. Set after creation, it remakes the attachments'
// objects (keeping those whose names it shares) and rests in its setup pose. No heap allocation per frame
// once created (handlers that capture at most two pointers included).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Event.h"
#include "platform/skeletal/SkeletonData.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sprites {
class Sprite;
}

namespace skeletal {

// How a clip repeats when played.
enum class Repeat : std::int32_t {
    AsAuthored = 0, // the clip's own "loop"
    Once = 1,
    Loop = 2,
};

// What an event handler is told.
struct SkeletonEvent {
    int clip = -1;
    const ClipEvent* event = nullptr; // in the skeleton; lives as long as it
};

class SkeletonPlayer : public engine::Copyable<SkeletonPlayer> {
public:
    SkeletonPlayer() = default;
    // A copy takes the settings and the clip state; at its creation it finds the copied attachment
    // objects among its children by name and makes only those missing.
    SkeletonPlayer(const SkeletonPlayer& other);

    // ---- settings (a document's, before creation)
    SkeletonData* skeleton() const { return skeleton_.get(); }
    void skeleton(SkeletonData* value);
    // Played at start when ≥ 0, with `repeat`.
    int playOnStart = -1;
    Repeat repeat = Repeat::AsAuthored;
    // Added to every attachment's depth.
    float depth = 0;
    // Multiplies the frame time the head advances by.
    float speed = 1;

    // ---- playback
    void Play(int clip, Repeat how = Repeat::AsAuthored);
    void Play(std::string_view clip, Repeat how = Repeat::AsAuthored);
    bool IsPlaying() const { return head_.playing; }
    // Stops where the head is; the pose stays.
    void Stop();
    // The clip played last, −1 before any.
    int currentClip() const { return clip_; }
    float time() const { return head_.time; }

    // Raised for each event the head crosses.
    engine::Event<const SkeletonEvent&> onEvent;

    // ---- the pose, as of the last composition (after updates)
    const Affine2& boneWorld(int bone) const { return world_[std::size_t(bone)]; }
    std::size_t boneCount() const { return world_.size(); }
    // The sprite made for an attachment, none before creation.
    sprites::Sprite* attachmentSprite(std::size_t index) const;

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void AfterUpdate() override;

private:
    // Sizes the pose arrays for the skeleton.
    void prepare();
    // Finds or makes the attachments' objects and sprites.
    void attach();
    // Composes the pose at the head and moves the attachments.
    void applyPose();
    void warnNoClip(std::string_view clip) const;

    engine::Ref<SkeletonData> skeleton_;
    bool created_ = false;
    int clip_ = -1;
    bool looping_ = false;
    PlayHead head_;
    unsigned playCount_ = 0; // changes with every Play, so a step knows when a handler played
    std::vector<BonePose> local_;
    std::vector<Affine2> world_;
    std::vector<engine::Ref<sprites::Sprite>> sprites_; // one per attachment, once created
    std::vector<std::optional<BonePose>> written_;      // what each attachment's object was given last
};

} // namespace skeletal
