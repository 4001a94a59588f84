// PopUp.h — the older panel: a title, a text and sprite buttons, fixed in front of the main camera. No
// screen makes or calls it; a screen template that holds one gets it through its own callbacks.
//
// At creation it becomes a child of the main camera ("MainCamera") at local (0, 0, 200 − 50 × the number of
// panels in the scene, itself included), turned with the camera; the collider of its first child that has
// one is sized to the screen (width, height, 1); its text sprites take the application font. At start it
// lists every JButton under it. The buttons take their own presses (JButton.h); the panel adds nothing.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <string_view>
#include <vector>

namespace engine {
class CopyMap;
}
namespace sprites {
class TextSprite;
}
class JButton;

class PopUp : public engine::Copyable<PopUp> {
public:
    std::vector<engine::Ref<JButton>> buttons;
    engine::Ref<sprites::TextSprite> title;
    engine::Ref<sprites::TextSprite> text;

    // None: logs "bt null" and does nothing. Otherwise lists bt, makes it a child at local position v.
    void AddButton(JButton* bt, engine::Vec3 v);
    void SetTitle(std::string_view v);
    void SetPosition(engine::Vec3 v); // world
    void SetLocalPosition(engine::Vec3 v);
    // Empties the text, then lays v out in lines that end once they are wider than 240 (no cutting at
    // spaces); logs "make".
    void SetText(std::string_view v);
    // Del on every button, the list emptied, the panel destroyed.
    void Del();

protected:
    void remapReferences(const engine::CopyMap& map) override;
    void OnCreate() override;
    void Start() override;
};
