// BasicPopup.h — the general popup: a panel (a bordered sprite with a collider on the popup's object) in
// front of the screen's camera over a dark backdrop. It zooms in when it starts, stops the game's own time
// (MainData::TimeScale) while open, forwards taps on its own objects, and zooms out and destroys itself once
// its exit object is tapped.
//
// Made from a template by Global::AddPop ("ui/basic_popup"); the popup component sits on the template's
// root. What the templates expect of a screen: the UI camera is orthographic at z −10 looking +z with its
// far plane beyond the screen's own content, and that content lies behind z 300 (the popups come at z 18 …
// 298, the leaving cover at 10); every popup part is on layer 0. The backdrop is a separate object beside the
// popup (under the popup's parent), destroyed with it by Del.
//
// Lifetime: made (scale 0) → opening (bActive, evt_start raised) → open → closing after an exit tap (bExit,
// game time running again) → Del on the first frame the y scale is below 0.1 (evt_end raised once, the
// backdrop and the popup destroyed at the end of that frame). A popup destroyed any other way raises
// nothing and leaves the game time as it is.
//
// Without the application object the popup still works: scale factor 1, no sound, no time scale, the
// authored fonts. Main thread only; nothing throws.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Event.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Camera;
class CopyMap;
class Object;
struct RaycastHit;
} // namespace engine
namespace sprites {
class BorderedSprite;
class TextSprite;
} // namespace sprites

// Raised with the popup's object.
using PopEvent = engine::Event<engine::Object&>;

class BasicPopup : public engine::Copyable<BasicPopup> {
public:
    std::int32_t id = 0;                // setting; nothing reads it
    bool bExit = false;                 // closing
    bool bActive = false;               // a scale animation runs
    engine::Vec3 mScale{1};             // the scale animated towards
    engine::Ref<engine::Object> black;  // the backdrop SetBlack made
    engine::Ref<engine::Object> exit;   // the child that closes the popup (setting)
    engine::Ref<engine::Camera> cam;    // hit tests: the first orthographic camera at start
    PopEvent evt_start;                 // the popup opens
    PopEvent evt_end;                   // just before it is destroyed
    engine::Ref<engine::Object> target; // setting; nothing reads it
    std::string targetFname;            // setting; nothing reads it

    BasicPopup() = default;
    // A copy keeps the settings; its events start without handlers.
    BasicPopup(const BasicPopup& other);

    // The backdrop "ui/black" at pos + (0, 0, 0.5), scaled by the aspect factors, beside the popup.
    virtual void SetBlack(engine::Vec3 pos);
    // Forwards a tap: runs the target's "Click" handler with the popup's object (no handler is fine).
    virtual void Click(engine::Object& go);
    // Called with the exit object when it is tapped, before the popup closes; nothing here.
    virtual void ClickExit(engine::Object& go);

    // Game time 0, "sound/ok", the zoom runs, evt_start.
    void Init();
    // Game time 1, "sound/ok", zoom to 0, closing.
    void Exit();
    // evt_end, then the backdrop and the popup are destroyed (at the end of the frame); once.
    void Del();
    // Shows or hides the exit object.
    void SetCancelable(bool isCancel);
    // A second backdrop, named "black", over the panel's area as a child (popup position + (0, 0, 0.1)).
    void AddBlack();
    // The text becomes a child at world position `localpos`, in the application font, holding v wrapped
    // at w.
    void AddText(sprites::TextSprite& text, std::string_view v, engine::Vec3 localpos, float w);
    // As above at the panel's top left, in front (local (−w/2, 0.9 × height / 2, −1)), w held to 0.9 × the
    // panel's width.
    void AddText(sprites::TextSprite& text, std::string_view v, float w);
    // Empties the text, then lays v out in it with the game's word wrap (Global::Make) for width w.
    void SetText(sprites::TextSprite& text, std::string_view v, float w);
    // The last line's width times the text's x scale (Global::CalcWidth).
    float CalcWidth(sprites::TextSprite& text);
    // The object of the first collider under screen point pos seen from cam (hit filled); none without a
    // camera or a hit.
    engine::Object* GetClickedObject(engine::RaycastHit& hit, engine::Vec2 pos);
    void Select(std::string_view tag);

protected:
    void remapReferences(const engine::CopyMap& map) override;
    void Start() override;
    // The after-frame routine: the zoom, the exit once shrunk, then a tap on the popup's own objects.
    void AfterUpdate() override;

    // ---- the steps the popups share
    // cam = the first orthographic camera.
    void findCamera();
    // Not closing; scale (0, 0, z) and mScale (s, s, z), s the smaller aspect factor.
    void prepareZoom();
    // The opening without evt_start: game time 0, "sound/ok", the zoom runs.
    void pause();
    // The whole opening but the font pass: camera, zoom, backdrop, Init.
    void open();
    // The application font for every text sprite under the popup.
    void applyFonts();
    // The backdrop from the template at `path`: at pos + (0, 0, 0.5), scaled by the aspect factors, under
    // the popup's parent.
    engine::Object* makeBackdrop(std::string_view path, engine::Vec3 pos);
    // Steps 1 and 2 of the after-frame routine; true once Del ran (nothing else this frame).
    bool zoomStep();
    // What a tap on `hit` does: the exit closes (ClickExit, its animation stopped, Exit), anything else gets
    // Click.
    void tapped(engine::Object& hit);
    // The object under the pointer; none without one.
    engine::Object* pointerHit();
    // A press of this frame that picking may read (not taken by the GUI or the retained UI).
    bool pressedThisFrame() const;
    // The panel on the popup's object; none when the template has none.
    sprites::BorderedSprite* panel() const;
};
