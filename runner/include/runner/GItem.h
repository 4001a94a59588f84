// GItem.h — an item on the ground: it rides toward the camera at the ground's speed, is collected by the
// player's touch, and re-spawns far ahead (3000–3599 units) with a freshly drawn kind.
//
// A component of each item object (tag "GITEM", with a collider for picking), beside its sprite and sprite
// animation (frames of the clip "an_gitems"); `skull` is a child shown only for the skull kind. `type` and
// `subid` start as the layout gives them. Items move by game time, so a paused game holds them. Every draw
// comes from the world's engine::Random. Missing references (ground, camera, sprite) leave the matching
// step out.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "runner/RunRules.h"

namespace engine {
class Camera;
class Object;
} // namespace engine
namespace sprites {
class Sprite;
class SpriteAnimation;
} // namespace sprites
class Land;
class GameMain2;

class GItem : public engine::Copyable<GItem> {
public:
    float speed = 0; // nothing reads it
    engine::Ref<engine::Camera> gameCam;
    engine::Ref<sprites::SpriteAnimation> exa; // found at start
    engine::Ref<sprites::Sprite> spr;          // found at start
    engine::Ref<engine::Object> skull;
    engine::Ref<Land> land;
    GITEMTYPE type = GITEMTYPE::HP;
    int subid = 0;   // frame of "an_gitems"
    float rz = 3000; // depth of the last re-spawn

    // Draws a new kind and shows it.
    void Set();
    // Re-spawns ahead: depth 3000–3599, x −200–199, then Set().
    void Del();
    // Collects the item for the runner pm: the effect burst over the item on screen, the kind's effect,
    // money and sound, re-spawn; a skull ends the run.
    void Eat(GameMain2& pm);

protected:
    void Start() override;
    void Update() override;

private:
    // Shows the current kind: its frame, or the skull.
    void show();
    // The effect burst "fx/menu_fx" where the item is seen, drawn by the interface camera `ui` (in the
    // world when there is none).
    void burst(const engine::Camera* ui);
};
