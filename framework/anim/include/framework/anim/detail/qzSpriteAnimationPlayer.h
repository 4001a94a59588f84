// qzSpriteAnimationPlayer.h — what both frame animation players share (qzSpriteAnimation for layered
// sprites, qz3DSpriteAnimation for stand-alone ones): one playback state per clip, the current state
// advanced once per frame in the after-update services (AfterUpdateOrder::SpriteAnimation: before the
// clipping rectangles, the stand-alone sprites and the 2D renderer build what it shows), the sprite's
// region swapped when the shown frame info changes, the frame events fired, and the clip's stop action
// applied at its end.
//
// Idle is disabled: the component is enabled by Play and disabled by Stop (which the stepper calls when a
// clip of a clamping mode ends). Loop, ping-pong and clamp-forever clips never stop by themselves.
//
// At creation (OnCreate) the player finds the sprite on its object (add the sprite first, or build both in
// one World::build) and plays defaultAnimation when playAutomatically; otherwise it disables itself. Set
// the clips before it is created.
//
// Events call the handler published under the event's method name on the player's object (see
// engine::Object::sendMessage) with the event's parameter; with RequireReceiver a missing handler is
// logged as an error. A handler may play, stop or destroy; the step ends quietly when the player dies.
//
// Ownership: clips are assets referred to, not owned (a destroyed one reads as none); states are shared,
// so the current state outlives its removal from the map. Main thread only.
#pragma once

#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/anim/qzSpriteAnimationState.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Object.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz2D::Detail {

// Sprite: the textured sprite animated (qzSprite or qz3DSprite).
template <class Sprite> class qzSpriteAnimationPlayer : public engine::Component {
public:
    using StatePtr = std::shared_ptr<qzSpriteAnimationState>;
    using FrameInfo = qzSpriteAnimationClip::FrameInfo;

    // ---- states
    // The state of that name, or none (both run Init first).
    StatePtr operator[](std::string_view name) { return GetAnimation(name); }
    StatePtr GetAnimation(std::string_view name);
    // Once, while no state exists: finds the sprite, remembers its region as the default one, and makes a
    // state for each live clip of `animations` (a later clip of the same name replaces the earlier state);
    // the state of defaultAnimation becomes current.
    void Init();
    // The state of the clip under its own name.
    StatePtr AddAnimation(qzSpriteAnimationClip& clip);
    // A state of `clip` under `name`: the existing one when it already plays that clip; otherwise a new
    // state replaces any other under that name (and `clip` takes the old clip's place in `animations`, or
    // is appended when not listed yet).
    StatePtr AddAnimation(std::string_view name, qzSpriteAnimationClip& clip);
    // Drops a listed clip and the state under its name.
    void RemoveAnimation(qzSpriteAnimationClip& clip);

    // ---- playback
    void Play(std::string_view name) { Play(name, 0.0f); }
    // Nothing when no state bears the name.
    void Play(std::string_view name, float time);
    // Makes `state` current; a state (not none) restarts at `time`, shows its frame and enables the player.
    // The last fired frame is kept.
    void Play(const StatePtr& state, float time);
    // From frame `frame` of the named state (time = frame / frame rate).
    void PlayByFrame(std::string_view name, int frame);
    void PlayDefault();
    void Stop() { Stop(curAnimation); }
    // Rewinds the state to 0 and applies its stop action; the player is disabled in every case (also for
    // none). The current state is kept.
    virtual void Stop(const StatePtr& state);
    // A state other than the current one becomes current (its events start afresh), then Sample()/Step().
    void Sample(const StatePtr& state);
    void Step(const StatePtr& state, float delta);
    // Shows the current state's frame at its time.
    void Sample();
    // Advances the current state by `delta` seconds, fires the events of the frames reached and stops at
    // the end of a clamping clip.
    void Step(float delta);
    // With an empty name: enabled with a current state. Otherwise also: the current state bears `name`.
    bool IsPlaying(std::string_view name = {}) const;

    // ---- the sprite's region
    void SetDefaultSprite();
    void UpdateDefaultSprite(qzTextureInfo* info) { defaultTextureInfo = info; }
    // Shows frame info number `idx` (an index into frameInfos, not a frame number) of the named state's
    // clip, or of the current one when no name is given; playback is unchanged. No clip: nothing; an index
    // outside the clip's frame infos logs an error and changes nothing.
    void SetFrame(std::optional<std::string_view> name, int idx);
    void SetFrame(int idx) { SetFrame(std::nullopt, idx); }

    const StatePtr& GetCurrentAnimation() const { return curAnimation; }
    int GetCurFrameIndex() const { return curIndex; }
    // The current clip's frame info at GetCurFrameIndex(); none without a current live clip or outside
    // its frame infos. Valid until the clip's frames change.
    const FrameInfo* GetCurFrameInfo() const;

    engine::AfterUpdateOrder afterUpdateOrder() const override {
        return engine::AfterUpdateOrder::SpriteAnimation;
    }

    engine::Ref<qzSpriteAnimationClip> defaultAnimation;        // played at creation
    std::vector<engine::Ref<qzSpriteAnimationClip>> animations; // the clips this player knows
    bool playAutomatically = true;                              // play defaultAnimation at creation

protected:
    void OnCreate() override;
    void AfterUpdate() override;

    // Where events are sent.
    virtual engine::Object& eventTarget() { return object(); }
    // After Play(state, time) has shown a state's frame.
    virtual void OnPlayed() {}

    std::map<std::string, StatePtr, std::less<>> nameToState; // empty until Init
    StatePtr curAnimation;
    engine::Ref<Sprite> sprite_;                   // the sprite on the same object, found by Init
    engine::Ref<qzTextureInfo> defaultTextureInfo; // the sprite's region when Init ran
    int lastFrameIndex = -1;                       // last frame whose events have fired
    int curIndex = -1;                             // index of the frame info now shown

private:
    void showRegion(qzTextureInfo* info);
};

} // namespace qz2D::Detail
