// SpriteAnimation.cpp — the framework player of the sprite's placement, reached through one visitor.
#include "platform/sprites/SpriteAnimation.h"

#include "framework/anim/qz3DSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimation.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/Sprite.h"

#include <algorithm>

namespace sprites {

namespace {

// Calls `f` with the player behind `c`, whichever of the two it is; nothing for none.
template <class F> void visit(engine::Component* c, F&& f) {
    // The callable is instantiated for both player types, so whatever it uses must exist under the
    // same name in each. With no player it is not called, and callers keep the default they set
    // beforehand.
    if (auto* layered = dynamic_cast<qz2D::qzSpriteAnimation*>(c))
        f(*layered);
    else if (auto* standAlone = dynamic_cast<qz2D::qz3DSpriteAnimation*>(c))
        f(*standAlone);
}

// The player is added and given its clips, default clip and autoplay flag within one build call.
// clip() changes only this component's members, so it does not reach a player made earlier.
template <class Player> void addPlayer(SpriteAnimation& self, engine::Ref<engine::Component>& out) {
    self.world().build([&] {
        auto& p = self.object().addComponent<Player>();
        p.animations = self.clips;
        p.defaultAnimation = self.defaultClip;
        p.playAutomatically = self.playAutomatically;
        out = &p;
    });
}

} // namespace

void SpriteAnimation::OnCreate() {
    Sprite* sprite = object().getComponent<Sprite>();
    if (!sprite) {
        engine::log::error("sprites: a sprite animation needs a Sprite on " + object().name());
        return;
    }
    // The sprite has to go first: createNow settles its placement, which decides below which
    // player type is added. If no Sprite was found, player_ stays empty and the playback calls do
    // nothing.
    sprite->createNow();
    sprite_.value = sprite;
    choosePlacement();
    if (sprite->placement() == Placement::Layered)
        addPlayer<qz2D::qzSpriteAnimation>(*this, player_.value);
    else
        addPlayer<qz2D::qz3DSpriteAnimation>(*this, player_.value);
    applySpeed();
}

// The player swaps regions on the framework sprite directly; this brings the Sprite's own region
// and size back in line after the update.
void SpriteAnimation::AfterUpdate() {
    if (Sprite* sprite = sprite_.value.get())
        sprite->followShownRegion();
}

// A clip already listed is not added twice. An empty value clears the default and leaves the list
// alone.
void SpriteAnimation::clip(engine::Ref<qz2D::qzSpriteAnimationClip> value) {
    defaultClip = value;
    if (value && std::find(clips.begin(), clips.end(), value) == clips.end())
        clips.push_back(value);
}

void SpriteAnimation::play(std::string_view clip) {
    visit(player_.value.get(), [&](auto& p) { p.Play(clip); });
    // The speed belongs to the state of the current clip, so it is applied again after each change
    // of clip.
    applySpeed();
}

void SpriteAnimation::play(std::string_view clip, int frame) {
    visit(player_.value.get(), [&](auto& p) { p.PlayByFrame(clip, frame); });
    applySpeed();
}

void SpriteAnimation::stop() {
    visit(player_.value.get(), [](auto& p) { p.Stop(); });
}

void SpriteAnimation::setFrame(int index, std::string_view clip) {
    visit(player_.value.get(), [&](auto& p) {
        // An empty name goes to the player as no name at all, not as a clip called "".
        p.SetFrame(clip.empty() ? std::nullopt : std::optional<std::string_view>(clip), index);
    });
}

bool SpriteAnimation::isPlaying(std::string_view clip) const {
    bool playing = false;
    visit(player_.value.get(), [&](auto& p) { playing = p.IsPlaying(clip); });
    return playing;
}

std::string SpriteAnimation::currentClip() const {
    std::string name;
    visit(player_.value.get(), [&](auto& p) {
        if (const auto& state = p.GetCurrentAnimation())
            name = state->name;
    });
    return name;
}

int SpriteAnimation::currentFrame() const {
    // Stays −1 when there is no player.
    int frame = -1;
    visit(player_.value.get(), [&](auto& p) { frame = p.GetCurFrameIndex(); });
    return frame;
}

void SpriteAnimation::speed(float value) {
    speed_ = value;
    applySpeed();
}

// Starts from the clip's own speed, not the state's, so repeated calls do not compound: a clip
// speed of 1.5 with speed_ 2 gives 3 each time. With no current state the factor just waits in
// speed_ for the next play.
void SpriteAnimation::applySpeed() {
    visit(player_.value.get(), [&](auto& p) {
        const auto& state = p.GetCurrentAnimation();
        if (state && state->clip)
            state->speed = state->clip->speed * speed_;
    });
}

} // namespace sprites
