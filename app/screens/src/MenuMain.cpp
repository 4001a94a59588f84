/*
 * Opens the menu and leaves it by two separate routes. Start hooks the sprite buttons to BtEvent,
 * while Update picks touches with the camera and passes them to touched(), which asks entryScreen
 * for the target. Both input routes of Update work only in the state TITLE.
 */
#include "app/screens/MenuMain.h"

#include "ScreenSupport.h"
#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "popups/JButton.h"

#include <string>

std::string_view MenuMain::entryScreen(std::string_view name) {
    // The result is a view of the caller's own characters, so the name must outlive it.
    if (name == "rank" || name == "result" || name == "good" || name == "bubble")
        return name;
    if (name == "back")
        return "title";
    return {};
}

void MenuMain::Start() {
    openScreen();
    MainData* main = MainData::Handle();
    if (main && main->R) {
        const txtRes& r = *main->R;
        app::screens::showText(world(), "bt_game", r.start);
        app::screens::showText(world(), "bt_help", r.help);
        app::screens::showText(world(), "bt_quit", r.end);
        app::screens::showText(world(), "rank", r.menu2);
        app::screens::showText(world(), "result", r.result);
    }
    // The handlers hold a Ref and test it on release, so a button that outlives this controller
    // does nothing.
    const engine::Ref<MenuMain> self(this);
    world().forEachObjectOfType<JButton>([self](JButton& button) {
        button.OnUp.add([self](engine::Object& go) {
            if (MenuMain* menu = self.get())
                menu->BtEvent(&go);
        });
    });
    m_state = InfoState::TITLE;
    openFade();
}

void MenuMain::Update() {
    if (m_state != InfoState::TITLE)
        return;
    if (world().input().keyDown(engine::Key::Escape)) {
        world().loadScreen("title");
        return;
    }
    if (engine::Object* hit = touchedObject(miniCam.get(), kPickDistance))
        touched(*hit);
}

void MenuMain::touched(engine::Object& hit) {
    if (hit.compareTag("GAMEEXIT")) {
        world().quit();
        return;
    }
    const std::string_view screen = entryScreen(hit.name());
    if (!hit.compareTag("FBUTTON") || screen.empty())
        return;
    app::screens::playSelectEffect(world(), hit);
    // END stops Update from taking a second touch or Escape during the delay; when the screen does
    // not exist, the state stays TITLE and the menu remains usable.
    if (app::screens::leaveCovered(world(), screen, kLeaveDelay))
        m_state = InfoState::END;
}
