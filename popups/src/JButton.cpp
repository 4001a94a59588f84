/*
 * Shows a button's pressed face for a short fixed time. OnPointerDown switches the face and calls
 * the OnDown handlers, Update counts the time and Init puts the normal face back. Releasing the
 * pointer only calls OnUp and does not affect the face.
 */
#include "popups/JButton.h"

#include "app/Global.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"

#include <string>

namespace {

constexpr float kPressedSeconds = 0.1f;
// A text size of 48 gives a scale of 0.9984, close to the sprite's natural size.
constexpr float kCaptionScale = 0.0208f; // caption scale per unit of SetTextSize

} // namespace

// The OnUp and OnDown handlers are not copied; a copied button needs its own.
JButton::JButton(const JButton& other)
    : engine::Copyable<JButton>(other), id(other.id), background(other.background), text(other.text),
      button_up(other.button_up), button_dn(other.button_dn), isActive(other.isActive), size(other.size),
      m_time(other.m_time) {}

void JButton::remapReferences(const engine::CopyMap& map) {
    background = map.remap(background);
    text = map.remap(text);
}

void JButton::Start() {
    if (const sprites::Sprite* face = background.get())
        size = {face->width(), face->height()};
    Init();
}

void JButton::Init() {
    if (sprites::Sprite* face = background.get())
        face->frame(button_up);
    m_time = 0;
    isActive = false;
}

// m_time is not reset here, so another press while the face is down does not prolong it.
void JButton::OnPointerDown() {
    isActive = true;
    if (sprites::Sprite* face = background.get())
        face->frame(button_dn);
    engine::log::info("bt down_" + std::to_string(id));
    OnDown(object());
}

void JButton::OnPointerUp() {
    OnUp(object());
}

// With frames of 0.04 s the sum goes 0.04, 0.08, 0.12, and the third frame restores the face.
void JButton::Update() {
    if (!isActive)
        return;
    m_time += world().time().smoothDeltaTime;
    if (m_time > kPressedSeconds)
        Init();
}

void JButton::SetPos(engine::Vec3 v) {
    transform().setPosition(v);
}

void JButton::SetSize(engine::Vec2 v) {
    if (sprites::Sprite* face = background.get())
        face->size(v);
    size = v;
}

void JButton::SetTextSize(float v) {
    if (sprites::TextSprite* caption = text.get())
        caption->scale({kCaptionScale * v, kCaptionScale * v});
}

void JButton::SetText(std::string_view v) {
    if (sprites::TextSprite* caption = text.get())
        caption->text(v);
}

float JButton::CalcWidth(sprites::TextSprite& f) {
    return Global::CalcWidth(f);
}

void JButton::Del() {
    OnUp.clear();
    OnDown.clear();
    world().destroy(object());
}
