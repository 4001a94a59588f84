// SkeletonPlayer.cpp — the play head, the events and the attachments' objects.
#include "platform/skeletal/SkeletonPlayer.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/Sprite.h"

#include <algorithm>
#include <string>

namespace skeletal {

// Plays clips by moving a head in Update and composing the pose in AfterUpdate, then writes each
// attachment's placement to a child object. Play, Stop and a change of skeleton raise playCount_,
// which is how a step under way learns that an event handler interfered. The pose arrays and
// sprite references follow the skeleton's bone and attachment order. A copy leaves these out, and
// OnCreate rebuilds them.
SkeletonPlayer::SkeletonPlayer(const SkeletonPlayer& other)
    : engine::Copyable<SkeletonPlayer>(other), playOnStart(other.playOnStart), repeat(other.repeat),
      depth(other.depth), speed(other.speed), skeleton_(other.skeleton_), clip_(other.clip_),
      looping_(other.looping_), head_(other.head_) {}

void SkeletonPlayer::skeleton(SkeletonData* value) {
    skeleton_ = value;
    // The old index and head belong to the former skeleton's clips. Raising the count makes an
    // event callback in progress answer false.
    clip_ = -1;
    head_ = {};
    ++playCount_;
    prepare();
    // Before creation there are no child objects to remake; OnCreate attaches later.
    if (created_)
        attach();
}

void SkeletonPlayer::prepare() {
    const std::size_t bones = skeleton_ ? skeleton_->bones.size() : 0;
    local_.assign(bones, BonePose{});
    world_.assign(bones, Affine2{});
    if (skeleton_)
        skeleton_->setupPose(local_);
}

void SkeletonPlayer::warnNoClip(std::string_view clip) const {
    engine::log::warning("skeletal: no clip " + std::string(clip) + " in " +
                         (skeleton_ ? skeleton_->name() : std::string("no skeleton")));
}

void SkeletonPlayer::Play(int clip, Repeat how) {
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (!skeleton_ || clip < 0 || std::size_t(clip) >= skeleton_->clips.size()) {
        warnNoClip(std::to_string(clip));
        return;
    }
    clip_ = clip;
    // AsAuthored follows the clip's own flag; otherwise only Loop repeats.
    looping_ = how == Repeat::AsAuthored ? skeleton_->clips[std::size_t(clip)].loop : how == Repeat::Loop;
    head_ = {0, true, true};
    // Counts even a replay of the same clip, which comparing clip indices would miss.
    ++playCount_;
}

void SkeletonPlayer::Play(std::string_view clip, Repeat how) {
    // Resolved here rather than in the overload below, so the warning can show the name asked for.
    const int index = skeleton_ ? skeleton_->clipIndex(clip) : -1;
    if (index < 0) {
        warnNoClip(clip);
        return;
    }
    Play(index, how);
}

void SkeletonPlayer::Stop() {
    // clip_ and the head's time stay, so applyPose keeps composing the same pose.
    head_.playing = false;
    ++playCount_;
}

sprites::Sprite* SkeletonPlayer::attachmentSprite(std::size_t index) const {
    return index < sprites_.size() ? sprites_[index].get() : nullptr;
}

void SkeletonPlayer::OnCreate() {
    created_ = true;
    // Sizes the arrays before attach, which ends by composing into them; a copy arrives with them
    // empty.
    prepare();
    attach();
}

void SkeletonPlayer::attach() {
    std::vector<engine::Ref<sprites::Sprite>> before;
    // The earlier references are set aside so the sprites not taken up again can be destroyed once
    // the new list is complete.
    before.swap(sprites_);
    written_.clear();
    engine::Transform& here = transform();
    const std::size_t count = skeleton_ ? skeleton_->attachments.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const AttachmentData& a = skeleton_->attachments[i];
        // A copied skeleton already has its attachments' objects among its children.
        engine::Transform* child = here.findChild(a.name);
        sprites::Sprite* sprite = child ? child->object().getComponent<sprites::Sprite>() : nullptr;
        if (!sprite) {
            engine::Object& made = world().createObject(a.name, &here);
            made.transform().setLocalPosition({0, 0, 0});
            sprite = &made.addComponent<sprites::Sprite>();
        }
        sprite->atlas(skeleton_->atlas.get());
        sprite->frame(a.frame);
        sprite->color(a.color);
        // Summed here and not per frame: player depth 10 and attachment depth 2 give 12, and a
        // later change to depth waits for the next attach.
        sprite->depth(depth + a.depth);
        sprites_.emplace_back(sprite);
    }
    // The objects made for an earlier skeleton that this one does not reuse go.
    for (const engine::Ref<sprites::Sprite>& old : before)
        if (old && std::find(sprites_.begin(), sprites_.end(), old) == sprites_.end())
            world().destroy(old->object());
    // Empty entries match no pose, so the applyPose below writes every sprite's placement at once.
    written_.assign(sprites_.size(), std::nullopt);
    applyPose();
}

void SkeletonPlayer::Start() {
    // A clip already chosen, by an earlier Play or carried over by a copy, is not replaced.
    if (playOnStart >= 0 && clip_ < 0)
        Play(playOnStart, repeat);
}

void SkeletonPlayer::Update() {
    if (!skeleton_ || !head_.playing || clip_ < 0)
        return;
    // Both are saved before advancing, since a handler may change them. The callback reports the
    // clip that raised the event and answers false once the count differs.
    const unsigned plays = playCount_;
    const int clip = clip_;
    skeleton_->clips[std::size_t(clip)].advance(head_, world().time().deltaTime * speed, looping_,
                                                [this, plays, clip](const ClipEvent& e) {
                                                    onEvent(SkeletonEvent{clip, &e});
                                                    return playCount_ == plays;
                                                });
}

void SkeletonPlayer::AfterUpdate() {
    applyPose();
}

void SkeletonPlayer::applyPose() {
    if (!skeleton_)
        return;
    // A stopped or finished clip still counts here, which is what holds its last pose.
    if (clip_ >= 0)
        skeleton_->clips[std::size_t(clip_)].pose(skeleton_->bones, head_.time, local_);
    else
        skeleton_->setupPose(local_);
    composeBones(skeleton_->parents, local_, world_);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
        sprites::Sprite* sprite = sprites_[i].get();
        if (!sprite)
            continue;
        const AttachmentData& a = skeleton_->attachments[i];
        // The objects are children of the player's object, so this placement relative to it can be
        // written as their local one.
        const BonePose pose = (world_[std::size_t(a.bone)] * Affine2::fromPose(a.offset)).toPose();
        // Unchanged placements are not written, so a resting skeleton leaves its sprites' meshes alone.
        if (written_[i] && *written_[i] == pose)
            continue;
        written_[i] = pose;
        engine::Transform& t = sprite->transform();
        // Only x and y come from the pose; the child's own z is kept.
        t.setLocalPosition({pose.position.x, pose.position.y, t.localPosition().z});
        t.setLocalEulerAngles({0, 0, pose.rotation});
        t.setLocalScale({pose.scale.x, pose.scale.y, 1});
    }
}

} // namespace skeletal
