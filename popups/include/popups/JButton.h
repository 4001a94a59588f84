// JButton.h — a sprite button: a face sprite that shows a pressed frame for about a tenth of a second
// after a press, a caption, and press and release events. Screens tell their buttons apart by `id`.
//
// The engine's picking drives it (World.h, the press rule): a press on the button's collider shows the
// pressed frame, logs "bt down_<id>" and raises OnDown; the release after such a press raises OnUp, wherever
// the pointer is then. The pressed look ends by itself once more than 0.1 s of the engine's smoothed frame
// time has passed, independent of the release. Both frames come from the face sprite's own atlas; a frame
// name the atlas lacks leaves the face as it was (the sprite package logs it).
#pragma once

#include "app/ButtonId.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Event.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class CopyMap;
class Object;
} // namespace engine
namespace sprites {
class Sprite;
class TextSprite;
} // namespace sprites

// Raised with the button's object.
using ButtonEvent = engine::Event<engine::Object&>;

class JButton : public engine::Copyable<JButton>, public ButtonId {
public:
    std::int32_t id = 0;                     // the button's number (setting)
    ButtonEvent OnUp;                        // released after a press on it
    ButtonEvent OnDown;                      // pressed
    engine::Ref<sprites::Sprite> background; // the face
    engine::Ref<sprites::TextSprite> text;   // the caption
    std::string button_up;                   // the face's frame normally (setting)
    std::string button_dn;                   // the face's frame while pressed (setting)
    bool isActive = false;                   // the pressed frame shows
    engine::Vec2 size{0};                    // the button's size
    float m_time = 0;                        // seconds since the press

    JButton() = default;
    // A copy keeps the settings; its events start without handlers.
    JButton(const JButton& other);

    // The number screens tell their buttons apart by (Scene::BtEvent).
    int buttonId() const override { return id; }

    // The normal frame, m_time 0, not pressed.
    void Init();
    void SetPos(engine::Vec3 v); // world position
    // The face takes the custom size v; size = v.
    void SetSize(engine::Vec2 v);
    // Caption scale 0.0208 × v on both axes.
    void SetTextSize(float v);
    void SetText(std::string_view v);
    // The caption's last line width times its x scale, as BasicPopup::CalcWidth.
    float CalcWidth(sprites::TextSprite& f);
    // Drops both events' handlers and destroys the button's object.
    void Del();

protected:
    void remapReferences(const engine::CopyMap& map) override;
    void Start() override;
    void Update() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
};
