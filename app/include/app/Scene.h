// Scene.h — the base of every screen controller: ray-cast picking, the common creation and opening of a
// screen, and the handlers its fades, buttons and popups call.
//
// A controller is a component of its screen and lives as long as the screen. It calls the steps below
// itself: makeScreen() in OnCreate (the application object, the design aspect, `board`), openScreen() in
// Start (fonts, game time 1, camera sizes, the aspect groups, optionally the small camera "ecam"), then,
// with its state set, openFade() for the opening fade from black. The runner keeps the aspect of the
// screen before it (keepsPreviousAspect). Without the application object the steps that need it log one
// error (MainData::Handle) and are left out. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <memory>

namespace engine {
class Camera;
class ComponentRegistry;
class Object;
} // namespace engine
class FadeObject;
class MainData;

class Scene : public engine::Component {
public:
    static constexpr float kDesignWidth = 320, kDesignHeight = 480;
    static constexpr float kOpeningFadeSpeed = 0.2f;
    static constexpr float kLogoFadeSpeed = 0.5f;

    float m_time = 0;                         // seconds; a clock some screens wrap
    std::unique_ptr<engine::Texture2D> board; // 2 × 2 white, made by makeScreen
    engine::Ref<engine::Camera> miniCam;      // the interface camera (wired in the screen)
    engine::Ref<engine::Camera> gameCam;      // the game world's camera (wired in the screen)

    // The object whose collider the ray from `cam` through screen point `pos` enters first, with `hit`
    // filled; none (hit unchanged) when it hits nothing or there is no camera.
    engine::Object* GetClickedObject(engine::RaycastHit& hit, engine::Vec2 pos, engine::Camera* cam);
    // The same, no farther than `distance` along the ray.
    engine::Object* GetClickedObjectLen(engine::RaycastHit& hit, engine::Vec2 pos, engine::Camera* cam,
                                        float distance);

    // End handler of the opening fade: still in the first state (0), the first start is over and a
    // further fade from black at 0.5 begins, and the state becomes 1.
    virtual void EndEvent(engine::Object* go);
    // Plays "sound/select", then by the id of go's button (ButtonId.h): 0 loads "game", 1 "help", 2 quits.
    void BtEvent(engine::Object* go);
    // "pop_noti" opens the popup "ui/pop_login" (Global::AddPop) 20 units in front of miniCam.
    void PopEvent(engine::Object* go);

protected:
    // Creation: the application object from its template when there is none (named "MainDataFile"), the
    // design aspect 320 × 480 unless keepsPreviousAspect, and `board`.
    void makeScreen();
    // Opening: the font to every text sprite, game time scale 1, every orthographic camera's size from the
    // aspect, the groups "UITABLEUP", "UITABLEDN", "UITABLECC" placed and scaled, and with smallCamera the
    // viewport of "ecam" in the top right corner.
    void openScreen(bool smallCamera = false);
    // Instantiates "fx/fadesystem" as "fade", fading from black at `speed`, with EndEvent as its end
    // handler; none when the template is missing.
    FadeObject* openFade(float speed = kOpeningFadeSpeed);
    // The object this frame's press (left to picking) went down on, picked with `cam` up to `distance`;
    // none without such a press or hit.
    engine::Object* touchedObject(engine::Camera* cam, float distance);

    // The runner keeps the aspect values of the screen before it.
    virtual bool keepsPreviousAspect() const { return false; }
    // The controller's state as a number (LOGO = 0); -1 for a controller without states.
    virtual int stateValue() const { return -1; }
    // EndEvent's step to the next state; controllers that keep their state leave it alone.
    virtual void setStateValue(int value) { (void)value; }

private:
    void placeGroups(const MainData& main);
    void placeSmallCamera(const MainData& main);
};

// A controller with its own state enumeration `m_state` (LOGO = 0), which EndEvent steps.
template <class State> class SceneOf : public Scene {
public:
    State m_state{};

protected:
    int stateValue() const override { return int(m_state); }
    void setStateValue(int value) override { m_state = State(value); }
};
