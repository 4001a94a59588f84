// qz3DSpriteAnimation.h — the frame animation player of a stand-alone sprite (qz3DSprite) on the same
// object.
//
// As qzSpriteAnimation (anim/detail/qzSpriteAnimationPlayer.h), except that:
//   - events go to sendObject's object when it is set;
//   - Play(state, time) also rebuilds the sprite's mesh at once (every update bit, QZMeshUpdate), so the
//     new frame is on screen in this very frame;
//   - Stop(state) does nothing at all unless `state` is the current state;
//   - Play() restarts the current state, or else the default clip.
#pragma once

#include "framework/anim/detail/qzSpriteAnimationPlayer.h"
#include "framework/render/qz3DSprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

namespace qz2D {

extern template class Detail::qzSpriteAnimationPlayer<qz3DSprite>;

class qz3DSpriteAnimation : public Detail::qzSpriteAnimationPlayer<qz3DSprite> {
public:
    using qzSpriteAnimationPlayer::Play;
    using qzSpriteAnimationPlayer::Stop;

    // From 0: the current state when there is one, else the default clip when there is one.
    void Play();
    void Stop(const StatePtr& state) override;

    engine::Ref<engine::Component> sendObject; // events go to this component's object when set

protected:
    engine::Object& eventTarget() override;
    void OnPlayed() override;
};

} // namespace qz2D
