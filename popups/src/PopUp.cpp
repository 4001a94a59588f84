/*
 * Builds a panel that hangs in front of the main camera and owns a list of buttons. OnCreate
 * places it and empties the list, Start then collects the buttons already below it, and AddButton
 * attaches further ones. Del takes the buttons down together with the panel.
 */
#include "popups/PopUp.h"

#include "AppData.h"
#include "app/Global.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "popups/JButton.h"

#include <string>

namespace {

constexpr float kFirstDepth = 200; // local z of the panels in front of the camera, less kDepthStep each
constexpr float kDepthStep = 50;
constexpr float kLineWidth = 240;

} // namespace

void PopUp::remapReferences(const engine::CopyMap& map) {
    title = map.remap(title);
    text = map.remap(text);
    for (engine::Ref<JButton>& b : buttons)
        b = map.remap(b);
}

void PopUp::OnCreate() {
    if (engine::Camera* camera = world().mainCamera()) {
        const auto panels = world().findObjectsOfType<PopUp>();
        transform().setParent(&camera->transform(), false);
        // Panels are stacked by how many exist: a count of one gives z = 150, a count of two gives
        // 100, so a later panel lies nearer to the camera.
        transform().setLocalPosition({0, 0, kFirstDepth - kDepthStep * float(panels.size())});
        transform().setRotation(camera->transform().rotation());
    }
    // Only the first direct child with a box collider is stretched to the screen size; the loop
    // stops there.
    for (engine::Transform* child : transform().children())
        if (auto* box = child->object().getComponent<engine::BoxCollider>()) {
            const engine::Vec2 screen = world().screenSize();
            box->size = {screen.x, screen.y, 1};
            break;
        }
    buttons.clear();
    popups::detail::applyAppFont(object());
}

void PopUp::Start() {
    for (JButton* b : object().getComponentsInChildren<JButton>())
        buttons.emplace_back(b);
}

void PopUp::AddButton(JButton* bt, engine::Vec3 v) {
    if (!bt) {
        engine::log::info("bt null");
        return;
    }
    buttons.emplace_back(bt);
    bt->transform().setParent(&transform(), false);
    bt->transform().setLocalPosition(v);
}

void PopUp::SetTitle(std::string_view v) {
    if (sprites::TextSprite* t = title.get())
        t->text(v);
}

void PopUp::SetPosition(engine::Vec3 v) {
    transform().setPosition(v);
}

void PopUp::SetLocalPosition(engine::Vec3 v) {
    transform().setLocalPosition(v);
}

// Breaks the text by measuring. The line so far is put into the sprite after each character, since
// CalcWidth measures what the sprite holds. The break comes after the character that takes the
// width past 240, and words are not kept together. The final assignment replaces the measuring
// text with the whole result.
void PopUp::SetText(std::string_view v) {
    sprites::TextSprite* t = text.get();
    if (!t)
        return;
    const std::u16string source = engine::utf8::toUtf16(v);
    std::u16string done, line;
    for (std::size_t i = 0; i < source.size(); ++i) {
        line += source[i];
        // A surrogate pair goes in whole.
        if ((source[i] & 0xFC00) == 0xD800 && i + 1 < source.size())
            line += source[++i];
        t->text(std::u16string_view(line));
        if (Global::CalcWidth(*t) > kLineWidth) {
            done += line;
            done += u'\n';
            line.clear();
        }
    }
    t->text(std::u16string_view(done + line));
    engine::log::info("make");
}

// Goes through JButton::Del so that each button drops its handlers before it is destroyed.
// References that no longer lead to a button are skipped.
void PopUp::Del() {
    for (engine::Ref<JButton>& b : buttons)
        if (JButton* button = b.get())
            button->Del();
    buttons.clear();
    buttons.shrink_to_fit();
    world().destroy(object());
}
