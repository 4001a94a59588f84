/*
 * Binds the names used in documents to the controllers' C++ members. Two templates add the wiring
 * that several controllers share, and registerComponents chains them with each type's own entries.
 */
#include "app/screens/ScreenComponents.h"

#include "app/screens/HelpMain.h"
#include "app/screens/MenuMain.h"
#include "app/screens/RankMain.h"
#include "app/screens/ResultMain.h"
#include "app/screens/ScreenBackdrop.h"
#include "app/screens/TitleMain.h"
#include "app/screens/goodMain.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"

namespace app::screens {

namespace {

// The cameras every controller is wired to.
template <class T> engine::ComponentType<T> withCameras(engine::ComponentType<T> type) {
    // The word "template" is required because the type of `type` depends on T; without it the "<"
    // would be parsed as less-than.
    type.template reference<engine::Camera>("miniCam", &T::miniCam);
    type.template reference<engine::Camera>("gameCam", &T::gameCam);
    return type;
}

// The text sprites of the help, result and title controllers.
template <class T> engine::ComponentType<T> withTexts(engine::ComponentType<T> type) {
    // T must have both members, which is why RankMain, MenuMain and goodMain go through
    // withCameras alone.
    type.template reference<sprites::TextSprite>("press", &T::press);
    type.template reference<sprites::TextSprite>("tname", &T::tname);
    return type;
}

} // namespace

// The strings are the keys documents use, so renaming a C++ member is harmless but changing a
// string breaks the documents that use it. A public member not listed here, such as logo, cannot
// be set through this registration.
void registerComponents(engine::ComponentRegistry& registry) {
    withTexts(withCameras(registry.add<HelpMain>("HelpMain"))).field("textWidth", &HelpMain::textWidth);
    withCameras(registry.add<RankMain>("RankMain"));
    withTexts(withCameras(registry.add<ResultMain>("ResultMain")));
    // The backdrop needs no references because it reads its factors from MainData.
    registry.add<ScreenBackdrop>("ScreenBackdrop");
    withTexts(withCameras(registry.add<TitleMain>("TitleMain")))
        .reference<engine::Object>("rankListView", &TitleMain::rankListView);
    withCameras(registry.add<MenuMain>("MenuMain"));
    withCameras(registry.add<goodMain>("goodMain"))
        .reference<sprites::TextSprite>("next", &goodMain::next)
        .reference<sprites::TextSprite>("name", &goodMain::name)
        .reference<sprites::TextSprite>("mInfo", &goodMain::mInfo)
        .reference<sprites::TextSprite>("mScore", &goodMain::mScore)
        .reference<sprites::SpriteAnimation>("ema", &goodMain::ema);
}

} // namespace app::screens
