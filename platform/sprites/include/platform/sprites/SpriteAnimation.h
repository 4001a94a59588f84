// SpriteAnimation.h — frame animation of the package Sprite on the same object: named clips, played,
// stopped, shown at a chosen frame, at a chosen speed.
//
// At creation the component makes sure the Sprite on its object exists (Sprite::createNow) and adds the
// framework player of the same placement (qz2D::qzSpriteAnimation over a layered sprite,
// qz2D::qz3DSpriteAnimation over a stand-alone one) with the clips set before; it plays defaultClip when
// playAutomatically. Without a Sprite on the object it logs the error
// "sprites: a sprite animation needs a Sprite on <object>" and does nothing.
//
// Speed multiplies the clip's own speed for every clip played from now on and for the current one.
// Clips are assets referred to, not owned. Before creation play, stop and setFrame do nothing.
#pragma once

#include "framework/anim/qzSpriteAnimationClip.h"
#include "platform/engine/EngineObject.h"
#include "platform/sprites/Element.h"

#include <string>
#include <string_view>
#include <vector>

namespace sprites {

class Sprite;

class SpriteAnimation : public engine::Copyable<SpriteAnimation, Element> {
public:
    // ---- clips, set before creation
    std::vector<engine::Ref<qz2D::qzSpriteAnimationClip>> clips;
    engine::Ref<qz2D::qzSpriteAnimationClip> defaultClip;
    bool playAutomatically = false;
    // Makes `value` the default clip and lists it among the clips (once).
    void clip(engine::Ref<qz2D::qzSpriteAnimationClip> value);

    // ---- playback
    // The clip of that name from its start; an unknown name does nothing.
    void play(std::string_view clip);
    // From frame `frame` of the named clip.
    void play(std::string_view clip, int frame);
    // Rewinds the current clip and stops.
    void stop();
    // Shows frame info `index` of the named clip (the current one with an empty name) without playing.
    void setFrame(int index, std::string_view clip = {});
    // With an empty name: something plays; otherwise the current clip bears `clip` too.
    bool isPlaying(std::string_view clip = {}) const;
    // The name of the current clip, empty when none.
    std::string currentClip() const;
    // The frame info shown, −1 when none.
    int currentFrame() const;

    float speed() const { return speed_; }
    void speed(float value);

protected:
    void OnCreate() override;
    // After the players have changed frames, the Sprite sizes the frame shown (Sprite::followShownRegion).
    engine::AfterUpdateOrder afterUpdateOrder() const override { return engine::AfterUpdateOrder::Clipping; }
    void AfterUpdate() override;

private:
    // After any play: the current state takes the speed.
    void applySpeed();

    float speed_ = 1;
    NotCopied<engine::Ref<engine::Component>> player_; // the framework player
    NotCopied<engine::Ref<Sprite>> sprite_;            // the Sprite it animates, found at creation
};

} // namespace sprites
