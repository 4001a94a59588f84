// qzSpriteAnimationPlayer.cpp — the players' shared playback, made for the two sprite kinds it animates.
#include "framework/anim/detail/qzSpriteAnimationPlayer.h"

#include "framework/anim/qz3DSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimation.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace qz2D {
namespace {

// Modes other than Loop and PingPong stop at the clip's ends; Step handles those ends only for
// them.
bool isClamping(engine::WrapMode mode) {
    return mode != engine::WrapMode::Loop && mode != engine::WrapMode::PingPong;
}

} // namespace

namespace Detail {

template <class Sprite>
auto qzSpriteAnimationPlayer<Sprite>::GetAnimation(std::string_view name) -> StatePtr {
    // Makes lookups work even before OnCreate has run.
    Init();
    const auto it = nameToState.find(name);
    return it == nameToState.end() ? nullptr : it->second;
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::Init() {
    // A filled map marks the setup as done. While no clip has been registered, each call runs the
    // setup again.
    if (!nameToState.empty())
        return;
    sprite_ = object().template getComponent<Sprite>();
    // Remembers the image the sprite has before playback changes it; SetDefaultSprite puts it
    // back.
    defaultTextureInfo = sprite_ ? sprite_->textureInfo() : nullptr;
    for (const engine::Ref<qzSpriteAnimationClip>& ref : animations) {
        qzSpriteAnimationClip* clip = ref.get();
        if (!clip)
            continue;
        auto state = std::make_shared<qzSpriteAnimationState>(*clip);
        // If two clips share a name, the later one in the list wins.
        nameToState.insert_or_assign(clip->name(), state);
        // The default clip becomes current but is not sampled yet. A last frame of -1 means that
        // no frame's events have fired.
        if (clip == defaultAnimation.get()) {
            curAnimation = state;
            lastFrameIndex = -1;
        }
    }
}

template <class Sprite>
auto qzSpriteAnimationPlayer<Sprite>::AddAnimation(qzSpriteAnimationClip& clip) -> StatePtr {
    return AddAnimation(clip.name(), clip);
}

template <class Sprite>
auto qzSpriteAnimationPlayer<Sprite>::AddAnimation(std::string_view name, qzSpriteAnimationClip& clip)
    -> StatePtr {
    // Must come before the map is touched: an entry added first would make Init return early,
    // leaving the listed clips and the sprite unset.
    Init();
    const engine::Ref<qzSpriteAnimationClip> ref(clip);
    if (const auto it = nameToState.find(name); it != nameToState.end()) {
        // Adding the same clip under the same name again keeps the existing state, with its time
        // and settings.
        if (it->second->clip == ref)
            return it->second;
        // A different clip under a taken name replaces the old one in its list slot, or is
        // appended if the old one is not listed.
        const auto old = std::find(animations.begin(), animations.end(), it->second->clip);
        if (old != animations.end())
            *old = ref;
        else
            animations.push_back(ref);
    } else if (std::find(animations.begin(), animations.end(), ref) == animations.end()) {
        animations.push_back(ref);
    }
    auto state = std::make_shared<qzSpriteAnimationState>(std::string(name), clip);
    nameToState.insert_or_assign(std::string(name), state);
    return state;
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::RemoveAnimation(qzSpriteAnimationClip& clip) {
    const engine::Ref<qzSpriteAnimationClip> ref(clip);
    if (std::find(animations.begin(), animations.end(), ref) == animations.end())
        return;
    Init();
    animations.erase(std::find(animations.begin(), animations.end(), ref));
    // A removed state that is current stays alive, since curAnimation shares its ownership.
    if (const auto it = nameToState.find(clip.name()); it != nameToState.end())
        nameToState.erase(it);
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::Play(std::string_view name, float time) {
    // An unknown name leaves the current animation running, whereas passing a none state to the
    // other overload clears it.
    if (StatePtr state = GetAnimation(name))
        Play(state, time);
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::Play(const StatePtr& state, float time) {
    curAnimation = state;
    if (!state)
        return;
    // Forces Sample to set the image even when the new state starts on the same index as the
    // previous one.
    curIndex = -1;
    state->time = time;
    // Shows the first image at once instead of at the next update, and before OnPlayed, whose
    // override updates the mesh.
    Sample();
    setEnabled(true);
    OnPlayed();
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::PlayByFrame(std::string_view name, int frame) {
    const StatePtr state = GetAnimation(name);
    if (!state || !state->clip)
        return;
    // timeOfFrame nudges the quotient where needed so that multiplying by the rate truncates back
    // to the requested frame, not the one before it.
    Play(state, qzSpriteAnimationState::timeOfFrame(frame, state->clip->frameRate_));
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::PlayDefault() {
    if (defaultAnimation)
        Play(defaultAnimation->name(), 0.0f);
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::Stop(const StatePtr& state) {
    if (state) {
        // Rewinds the state, but curAnimation is kept, so it can be played again.
        state->time = 0;
        switch (state->stopAction) {
        case qzSpriteAnimationClip::StopAction::Destroy:
            world().destroy(object());
            break;
        case qzSpriteAnimationClip::StopAction::Hide:
            if (sprite_)
                sprite_->setEnabled(false);
            break;
        case qzSpriteAnimationClip::StopAction::DefaultSprite:
            SetDefaultSprite();
            break;
        case qzSpriteAnimationClip::StopAction::DoNothing:
            break;
        }
    }
    // Also reached for a none state, which therefore just disables the player.
    setEnabled(false);
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::Sample(const StatePtr& state) {
    if (!state)
        return;
    // Events are tracked per current state, so a switch forgets which frame fired last.
    if (state != curAnimation) {
        curAnimation = state;
        lastFrameIndex = -1;
    }
    Sample();
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::Step(const StatePtr& state, float delta) {
    if (!state)
        return;
    if (state != curAnimation) {
        curAnimation = state;
        lastFrameIndex = -1;
    }
    Step(delta);
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::Sample() {
    if (!curAnimation) {
        curIndex = -1;
        return;
    }
    // Besides answering the index, this call stores the unwrapped frame in the state for clips of
    // more than one frame; Step relies on that.
    const int index = curAnimation->GetCurrentIndex();
    // The sprite is touched only when the index changes, so a frame info lasting several frames
    // sets its image once.
    if (index >= 0 && index != curIndex) {
        // A clip whose frame infos shrank after the state was made keeps the old counts: skip what is gone.
        const qzSpriteAnimationClip* clip = curAnimation->clip.get();
        if (clip && std::size_t(index) < clip->frameInfos.size())
            showRegion(clip->frameInfos[std::size_t(index)].textureInfo.get());
    }
    curIndex = index;
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::Step(float delta) {
    const StatePtr state = curAnimation; // held: a handler may replace or remove the current state
    if (!state) {
        curIndex = -1;
        return;
    }
    // Read before Sample overwrites it: this is where the previous step ended.
    int start = state->frame;
    const int lastFired = lastFrameIndex;
    state->time += delta;
    // Played backwards past the start. The sampled frame is a magnitude (never negative), so the position
    // itself tells; it stops at the start, so the first image is the one shown.
    const bool clamping = isClamping(state->wrapMode) && state->totalFrames > 1;
    // Has to be decided before sampling. At rate 12, a time of 0.25 stepped by -0.5 becomes -0.25,
    // which would sample as frame 3 instead of lying before the start.
    const bool beforeStart = clamping && state->speed < 0 && state->time < 0;
    if (beforeStart)
        state->time = 0;
    Sample();

    bool ended = false;
    // In a clip of 9 frames the images cover frames 0 to 8, and 9 is the end position, where
    // events can still fire. A long step that reaches 14 is cut back to 9, so no event beyond the
    // end fires.
    if (clamping && state->speed > 0 && state->frame >= state->totalFrames) {
        state->frame = state->totalFrames;
        // ClampForever holds the time at the end and keeps running. On the next step start becomes
        // 10 while the frame is 9 again, so the end events do not repeat.
        if (state->wrapMode == engine::WrapMode::ClampForever && state->clip)
            state->time = qzSpriteAnimationState::timeOfFrame(state->frame, state->clip->frameRate_);
        else
            ended = true;
    } else if (beforeStart) {
        state->frame = 0;
        ended = state->wrapMode != engine::WrapMode::ClampForever;
    }

    if (start == lastFired)
        ++start; // that frame's events already fired
    // Fires every frame passed, not just the one reached: from frame 2, already fired, to frame 5
    // it covers 3, 4 and 5. When the frame went down, nothing fires.
    if (state->frame >= start) {
        // A handler may destroy this component; the reference then turns none, and no member may
        // be used after that.
        const engine::Ref<engine::Component> self(this);
        state->TriggerEvents(eventTarget(), start, state->frame);
        if (!self)
            return;
        lastFrameIndex = state->frame;
    }
    if (ended)
        Stop(curAnimation); // an end event may have played another clip: that one stops
}

template <class Sprite> bool qzSpriteAnimationPlayer<Sprite>::IsPlaying(std::string_view name) const {
    if (!enabled() || !curAnimation)
        return false;
    // An empty name asks whether anything is playing. Otherwise the state's name counts, which may
    // differ from its clip's name.
    return name.empty() || curAnimation->name == name;
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::SetDefaultSprite() {
    showRegion(defaultTextureInfo.get());
}

template <class Sprite>
void qzSpriteAnimationPlayer<Sprite>::SetFrame(std::optional<std::string_view> name, int idx) {
    qzSpriteAnimationClip* clip = nullptr;
    // Without a name the current clip is used; an unknown name does nothing.
    if (!name && curAnimation)
        clip = curAnimation->clip.get();
    else if (name)
        if (const StatePtr state = GetAnimation(*name))
            clip = state->clip.get();
    if (!clip)
        return;
    if (idx < 0 || std::size_t(idx) >= clip->frameInfos.size()) {
        engine::log::error("SetFrame: clip " + clip->name() + " has no frame info " + std::to_string(idx) +
                               " (" + std::to_string(clip->frameInfos.size()) + " frame infos)",
                           this);
        return;
    }
    // idx counts frame infos, not frames. Time and curIndex stay as they are, so during playback
    // this image lasts until the sampled index changes.
    showRegion(clip->frameInfos[std::size_t(idx)].textureInfo.get());
}

template <class Sprite> auto qzSpriteAnimationPlayer<Sprite>::GetCurFrameInfo() const -> const FrameInfo* {
    if (!curAnimation || !curAnimation->clip)
        return nullptr;
    const auto& infos = curAnimation->clip->frameInfos;
    // Checked again because the clip may have lost frame infos since sampling. The pointer leads
    // into the clip's vector, so do not keep it across edits to the clip.
    return curIndex >= 0 && std::size_t(curIndex) < infos.size() ? &infos[std::size_t(curIndex)] : nullptr;
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::OnCreate() {
    // Done even when disabled, so the sprite and its original image are known before any later
    // Play.
    Init();
    if (!enabled())
        return;
    if (playAutomatically && defaultAnimation)
        Play(defaultAnimation->name(), 0.0f);
    else
        setEnabled(false);
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::AfterUpdate() {
    // Speed is applied here, so Step takes a delta that is already scaled and negative for
    // backward play.
    if (curAnimation)
        Step(world().time().deltaTime * curAnimation->speed);
}

template <class Sprite> void qzSpriteAnimationPlayer<Sprite>::showRegion(qzTextureInfo* info) {
    // Without a sprite, time still advances and events still fire.
    if (sprite_)
        sprite_->textureInfo(info);
}

// The template bodies live in this source file, so another sprite kind needs its own instantiation
// here to link.
template class qzSpriteAnimationPlayer<qzSprite>;
template class qzSpriteAnimationPlayer<qz3DSprite>;

} // namespace Detail

// ---------------------------------------------------------------- the stand-alone player

void qz3DSpriteAnimation::Play() {
    // Restarts the current state from time 0, and falls back to the default clip only when there
    // is none.
    if (curAnimation)
        Play(curAnimation, 0.0f);
    else if (defaultAnimation)
        Play(defaultAnimation->name(), 0.0f);
}

void qz3DSpriteAnimation::Stop(const StatePtr& state) {
    // Stopping a state that is not current is ignored, so it cannot disable the player while
    // another one runs.
    if (state != curAnimation)
        return;
    qzSpriteAnimationPlayer::Stop(state);
}

engine::Object& qz3DSpriteAnimation::eventTarget() {
    // Events go to the object of the assigned component, or to the player's own object when none
    // is set.
    if (engine::Component* target = sendObject.get())
        return target->object();
    return object();
}

void qz3DSpriteAnimation::OnPlayed() {
    if (!sprite_)
        return;
    // Runs after Sample has set the region, so the mesh update works with the new image.
    sprite_->updateFlags(qzUpdateFlags::All);
    sprite_->QZMeshUpdate();
}

} // namespace qz2D
