// qzUIMng.h — the UI manager: the one producer of pointer events. It sits on the object carrying the UI
// camera; once per frame it samples the mouse or the touches into fixed hot points, picks the control
// under each point and sends it hover, press, move and wheel events; it owns the keyboard focus, the
// dispatcher that runs an event through its capture, target and bubble phases, and the hand-over of a
// pointer from a control to its parent (a button inside a scroll view).
//
// Input kinds by the device's platform: Android and iPhone touch only; the editors mouse only; the
// desktop program the mouse and touches (a touch screen); any other none.
//
// One manager per world: inst() finds it in the world whose call is running and caches it there.
// Root controls are collected at Init (controls whose FindParent is none); controls made later take part
// only through AddControl. Hot points keep hover and pressed from frame to frame.
//
// Choices: a touch point whose touch has gone (after the frame of its release) is reset, so no pass
// treats a lifted finger as present. The hand-over presses the parent for a mouse point as for a touch
// (the parent then receives the drag's moves and release, as it does from a finger); with both input
// kinds handled it takes the touch point when that one holds the control, else the mouse point. While the
// mouse drives the touch points (simulateMouseAsTouch) real touches are not sampled. Event records are built
// on the stack and root controls are ordered by a stable in-place insertion sort (equal priorities keep the
// order they were added in), so a warm frame allocates nothing; the collider pass tests the world's colliders
// one by one for the same reason.
//
// Failure: without a camera on its object Init logs "The qzUIMng should attach to a camera" and the
// manager never handles input.
#pragma once

#include "framework/ui/qzHotPoint.h"
#include "framework/ui/qzUIControlSorters.h"
#include "framework/ui/qzUIEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <array>
#include <span>
#include <vector>

namespace engine {
class Camera;
class World;
} // namespace engine

namespace qz2D {

class qzUIControl;

class qzUIMng : public engine::Component {
public:
    static constexpr int kMousePoints = 3;
    static constexpr int kTouchPoints = 10;

    // The manager of the running world (World::current), found on first use and cached; none when the
    // scene has none.
    static qzUIMng* inst();
    static qzUIMng* inst(engine::World& world);

    static inline const ControlSorterByPriority controlSorterByPrioirty{};
    static inline const ControlSorterByLevel controlSorterByLevel{};

    bool simulateMouseAsTouch = false; // drive the touch points from the mouse buttons
    bool showDebugInfo = false;        // not used at run time
    bool showDebugInfoInGameView = false;
    bool initialized = false;
    bool hasMouse = false;
    bool hasTouch = false;
    std::vector<engine::Ref<qzUIControl>> controls; // root controls
    std::array<qzHotPoint, kMousePoints> mousePoints;
    std::array<qzHotPoint, kTouchPoints> touchPoints;
    engine::Ref<qzUIControl> focus;

    void Init();
    void HandleEvents();
    void AddControl(qzUIControl* ctrl);
    void SetFocus(qzUIControl* ctrl);
    // Hands pointer `id` over from `ctrl` to its parent control.
    void HoverOut(qzUIControl* ctrl, int id);
    qzUIControl* PickControl(engine::Vec2 screenPos);
    static qzUIControl* RecursivelyGetUIControl(qzUIControl* ctrl, engine::Vec3 worldPos);
    void ShowDebugInfo(engine::Gui& gui, const engine::Rect& rect);

    // Runs `event` through `listeners`, the sender's own list of one slot: non-bubbling events reach the
    // target phase only; bubbling ones run, per listener, capture (root down), target, then bubble (parent
    // up) unless propagation is stopped. Ancestors appear only as currentTarget. The listeners present when
    // it begins are called, each on a copy, minus those removed meanwhile; listeners may change the list.
    static void DispatchEvent(qzUIControl& sender, qzUIEventListenerList* listeners, qzUIEvent& event);

    // ---- the control tree
    // Ancestors, parent first; allocates (not for per-frame paths).
    static std::vector<qzUIControl*> GetRoutine(const qzUIControl* ctrl);
    static qzUIControl* FindRoot(qzUIControl* ctrl);
    // The control on the nearest strict ancestor object, or none.
    static qzUIControl* FindParent(const qzUIControl& ctrl);
    static void FindAndAddChild(qzUIControl& ctrl);
    static void FindAndAddChildRecursively(qzUIControl& ctrl, engine::Transform& node);

    // The mouse sampling and the passes; public for tests that feed hot points themselves.
    void HandleMouse();
    void HandleTouches();
    void HandleHotPoints(std::span<qzHotPoint> points, bool isMouse);

protected:
    void OnCreate() override { Init(); }
    void Update() override { HandleEvents(); }
    void OnGui(engine::Gui& gui) override;

private:
    engine::Camera* camera() const;
    engine::Vec3 toWorld(engine::Vec2 screen) const;
    void sortControls();

    std::vector<engine::Ref<qzUIControl>> sorted_; // controls in picking order, sorted in place
};

} // namespace qz2D
