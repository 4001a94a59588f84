/*
 * Common behaviour for the screens: picking objects with a ray, fitting cameras and UI groups to
 * the screen, fading, and answering buttons. makeScreen sees to it that the MainDataFile object
 * exists before asking MainData for its aspect values, and openScreen later applies those values
 * to the scene. openFade ties the end of a fade to EndEvent, which uses the scene's state value to
 * run its step once.
 */
#include "app/Scene.h"

#include "WhiteTexture.h"
#include "app/ButtonId.h"
#include "app/FadeObject.h"
#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace {

constexpr float kSmallCameraWidth = 120, kSmallCameraHeight = 100; // design pixels

} // namespace

engine::Object* Scene::GetClickedObject(engine::RaycastHit& hit, engine::Vec2 pos, engine::Camera* cam) {
    return GetClickedObjectLen(hit, pos, cam, engine::physics::kInfinity);
}

// Gives null and leaves hit untouched when there is no camera or the ray meets nothing.
engine::Object* Scene::GetClickedObjectLen(engine::RaycastHit& hit, engine::Vec2 pos, engine::Camera* cam,
                                           float distance) {
    if (!cam)
        return nullptr;
    const std::optional<engine::RaycastHit> found =
        engine::physics::raycast(world(), cam->screenPointToRay(pos), distance);
    if (!found)
        return nullptr;
    hit = *found;
    return hit.object;
}

engine::Object* Scene::touchedObject(engine::Camera* cam, float distance) {
    const engine::Input& input = world().input();
    // A press taken by anything other than the scene gives null, so one press is not handled
    // twice.
    if (!input.buttonDown(0) || input.pressTakenBy() != engine::PressTaker::Scene)
        return nullptr;
    engine::RaycastHit hit;
    return GetClickedObjectLen(hit, input.pointer(), cam, distance);
}

void Scene::makeScreen() {
    engine::World& w = world();
    // The name set here is what the next makeScreen looks for; without it a second object could be
    // made.
    if (!w.find("MainDataFile"))
        if (engine::Object* made = w.instantiate("MainDataFile"))
            made->setName("MainDataFile");
    if (!keepsPreviousAspect())
        if (MainData* main = MainData::Handle())
            main->SetAspect(kDesignWidth, kDesignHeight);
    board = app::makeWhiteTexture("board");
}

void Scene::openScreen(bool smallCamera) {
    MainData* main = MainData::Handle();
    if (!main)
        return;
    main->SetLocalFont();
    main->TimeScale = 1;
    const float size = main->aspectOthoSize;
    // Perspective cameras are left alone, as orthographicSize applies to orthographic ones.
    world().forEachObjectOfType<engine::Camera>([size](engine::Camera& camera) {
        if (camera.orthographic)
            camera.orthographicSize = size;
    });
    placeGroups(*main);
    if (smallCamera)
        placeSmallCamera(*main);
}

void Scene::placeGroups(const MainData& main) {
    // Both edge groups get the same scale and opposite vertical offsets. Any group the scene lacks
    // is skipped.
    const engine::Vec3 edgeScale{main.aspect_xx, main.aspect_xx, 1};
    if (engine::Object* down = world().find("UITABLEDN")) {
        down->transform().setLocalScale(edgeScale);
        down->transform().setLocalPosition({0, main.aspect_xh, 0});
    }
    if (engine::Object* up = world().find("UITABLEUP")) {
        up->transform().setLocalScale(edgeScale);
        up->transform().setLocalPosition({0, -main.aspect_xh, 0});
    }
    if (engine::Object* centre = world().find("UITABLECC")) {
        // The smaller factor is used on both axes, so the group keeps its proportions and does not
        // outgrow the tighter one.
        const float m = std::min(main.aspect_xx, main.aspect_xy);
        centre->transform().setLocalScale({m, m, 1});
    }
}

void Scene::placeSmallCamera(const MainData& main) {
    engine::Object* holder = world().find("ecam");
    engine::Camera* camera = holder ? holder->getComponent<engine::Camera>() : nullptr;
    const engine::Vec2 screen = world().screenSize();
    // The size check also keeps the divisions below from dividing by zero.
    if (!camera || screen.x <= 0 || screen.y <= 0)
        return;
    // Turns design pixels into fractions of the screen. With aspect_xx 2 on a 480 × 800 screen the
    // view is 0.5 wide and 0.25 high, and starts at (0.5, 0.75) so that it ends at (1, 1).
    const float width = main.aspect_xx * kSmallCameraWidth / screen.x;
    const float height = main.aspect_xx * kSmallCameraHeight / screen.y;
    camera->rect = {1 - width, 1 - height, width, height};
}

FadeObject* Scene::openFade(float speed) {
    engine::Object* made = world().instantiate("fx/fadesystem");
    FadeObject* fade = made ? made->getComponent<FadeObject>() : nullptr;
    if (!fade)
        return nullptr;
    made->setName("fade");
    fade->fadein = true;
    fade->ntime = speed;
    // The callback holds a Ref instead of a bare this, so a fade that ends after the scene is gone
    // does nothing.
    fade->end.add([self = engine::Ref<Scene>(this)](engine::Object* go) {
        if (Scene* scene = self.get())
            scene->EndEvent(go);
    });
    return fade;
}

void Scene::EndEvent(engine::Object* go) {
    (void)go;
    // The fade opened below also ends in EndEvent. By then the state is 1, so this return stops
    // the chain; without it each fade would open another.
    if (stateValue() != 0)
        return;
    if (MainData* main = MainData::Handle())
        main->isFirst = false;
    openFade(kLogoFadeSpeed);
    setStateValue(1);
}

void Scene::BtEvent(engine::Object* go) {
    MainData* main = MainData::Handle();
    // Played before the button is looked up, so the click sounds even for an object without a
    // ButtonId.
    if (main)
        main->PlayClip(nullptr, "sound/select");
    const ButtonId* button = go ? go->getComponent<ButtonId>() : nullptr;
    if (!button)
        return;
    switch (button->buttonId()) {
    case 0:
        world().loadScreen("game");
        break;
    case 1:
        world().loadScreen("help");
        break;
    case 2:
        world().quit();
        break;
    default:
        break;
    }
}

void Scene::PopEvent(engine::Object* go) {
    if (!go || go->name() != "pop_noti")
        return;
    // The popup sits 20 units beyond miniCam in z, or at z 20 when there is no miniCam.
    const float z = miniCam ? miniCam->transform().position().z : 0;
    Global::AddPop("ui/pop_login", {0, 0, z + 20});
}
