/*
 * Plays or shows clips by name on an object that has a SpriteAnimation and one of two clip
 * players. Both public calls go through known(), which makes sure a player has the clip before the
 * animation is asked for it, and gives null after a warning if that fails.
 */
#include "ClipPlayer.h"

#include "framework/anim/qz3DSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimationClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/SpriteAnimation.h"

#include <string>

namespace puzzle {

namespace {

// Loads the clip only when the player lacks it, so repeated plays reuse the one added first. False
// means no such player or no such clip, and known() then tries the other player type.
template <class Player> bool teach(engine::Object& object, std::string_view name) {
    auto* player = object.getComponent<Player>();
    if (!player)
        return false;
    if (player->GetAnimation(name))
        return true;
    auto* clip = object.world().load<qz2D::qzSpriteAnimationClip>("clip/" + std::string(name));
    if (!clip)
        return false;
    player->AddAnimation(*clip);
    return true;
}

sprites::SpriteAnimation* known(engine::Object& object, std::string_view name) {
    auto* animation = object.getComponent<sprites::SpriteAnimation>();
    if (animation &&
        (teach<qz2D::qzSpriteAnimation>(object, name) || teach<qz2D::qz3DSpriteAnimation>(object, name)))
        return animation;
    engine::log::warning("puzzle: no clip " + std::string(name) + " for " + object.name());
    return nullptr;
}

} // namespace

bool playClip(engine::Object& object, std::string_view name) {
    sprites::SpriteAnimation* animation = known(object, name);
    if (animation)
        animation->play(name);
    return animation != nullptr;
}

bool showClipFrame(engine::Object& object, std::string_view name, int frame) {
    sprites::SpriteAnimation* animation = known(object, name);
    if (animation)
        animation->setFrame(frame, name);
    return animation != nullptr;
}

} // namespace puzzle
