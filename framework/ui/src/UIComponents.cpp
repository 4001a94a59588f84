// UIComponents.cpp — the UI components as documents set them.
#include "framework/ui/UIComponents.h"

#include "framework/ui/EffectFile.h"
#include "framework/ui/qzPanelFadeEffect.h"
#include "framework/ui/qzUIEffect.h"
#include "framework/ui/qzUIMng.h"
#include "framework/ui/qzUIPanel.h"
#include "framework/ui/qzUIProgressBar.h"
#include "framework/ui/qzUIScrollBar.h"
#include "framework/ui/qzUIScrollView.h"
#include "framework/ui/qzUIToggleGroup.h"
#include "platform/engine/ComponentRegistry.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace qz2D {

namespace {

// Registers the UI components with a ComponentRegistry, giving for each the names a document may
// set and the member or setter that receives the value. The helpers build on each other as the
// classes do: toggle calls button, button calls control, and each adds its own settings to the
// type it gets back. registerUIComponents picks the helper that fits a class and chains what is
// particular to it. Values that need clamping or must stay silent go through a setter; the others
// are written straight to the member.
const std::initializer_list<std::pair<const char*, Anchor>> kAnchors = {
    {"TopLeft", Anchor::TopLeft}, {"TopCenter", Anchor::TopCenter}, {"TopRight", Anchor::TopRight},
    {"MidLeft", Anchor::MidLeft}, {"MidCenter", Anchor::MidCenter}, {"MidRight", Anchor::MidRight},
    {"BotLeft", Anchor::BotLeft}, {"BotCenter", Anchor::BotCenter}, {"BotRight", Anchor::BotRight},
    {"Hotspot", Anchor::Hotspot}};
// Used by both the progress bar and the scroll bar. At namespace scope the list's backing array
// lasts as long as the list; an initializer_list returned from a function would dangle.
const std::initializer_list<std::pair<const char*, Direction>> kDirections = {
    {"Vertical", Direction::Vertical}, {"Horizontal", Direction::Horizontal}};

// A member of a base class seen as a member of T, as the registry takes them.
template <class T, class M, class B> M T::*member(M B::*m) {
    // &qzUIControl::priority has the type of a member of qzUIControl even when T is qzUIButton.
    // The return converts it implicitly, which compiles only if B is T itself or an accessible,
    // unambiguous, non-virtual base of it.
    return m;
}

// The settings every control shares.
template <class T> engine::ComponentType<T> control(engine::ComponentRegistry& registry, std::string name) {
    auto type = registry.add<T>(std::move(name));
    // The casts name the exact setter signature, as a bare member name is ambiguous where a getter
    // and a setter share it.
    type.field("width", static_cast<void (qzPlane::*)(float)>(&qzPlane::width))
        .field("height", static_cast<void (qzPlane::*)(float)>(&qzPlane::height))
        .enumField("anchor", static_cast<void (qzPlane::*)(Anchor)>(&qzPlane::anchor), kAnchors)
        .field("offset", static_cast<void (qzPlane::*)(engine::Vec2)>(&qzPlane::offset))
        .field("priority", member<T>(&qzUIControl::priority))
        .field("useCollider", member<T>(&qzUIControl::useCollider))
        .field("grabMouseOrTouch", member<T>(&qzUIControl::grabMouseOrTouch))
        .field("active", &qzUIControl::Internal_SetActive);
    return type;
}

// T stays the concrete class through the whole chain, so registry.add is called once, for
// qzUIToggle say, and not again for its bases.
template <class T> engine::ComponentType<T> button(engine::ComponentRegistry& registry, std::string name) {
    auto type = control<T>(registry, std::move(name));
    type.field("allowDrag", member<T>(&qzUIButton::allowDrag))
        .field("dragThreshold", member<T>(&qzUIButton::dragThreshold));
    return type;
}

template <class T> engine::ComponentType<T> toggle(engine::ComponentRegistry& registry, std::string name) {
    auto type = button<T>(registry, std::move(name));
    // The silent store is used because isChecked(bool) raises onChecked or onUnchecked when the
    // state changes; setting up from a document should not look like a click.
    type.field("isChecked", &qzUIToggle::Internal_SetChecked)
        .field("isRadio", member<T>(&qzUIToggle::isRadio));
    return type;
}

} // namespace

void registerUIComponents(engine::ComponentRegistry& registry) {
    // Added directly: the manager derives from engine::Component and not from qzUIControl, so the
    // settings in control() do not apply to it.
    registry.add<qzUIMng>("qzUIMng")
        .field("simulateMouseAsTouch", &qzUIMng::simulateMouseAsTouch)
        .field("showDebugInfo", &qzUIMng::showDebugInfo)
        .field("showDebugInfoInGameView", &qzUIMng::showDebugInfoInGameView);
    control<qzUIControl>(registry, "qzUIControl");
    button<qzUIButton>(registry, "qzUIButton");
    toggle<qzUIToggle>(registry, "qzUIToggle");
    // Internal_SetIndex stores the number as given, with no events and no clamping to the list of
    // toggles.
    toggle<qzUIToggleGroup>(registry, "qzUIToggleGroup").field("index", &qzUIToggleGroup::Internal_SetIndex);
    control<qzUIPanel>(registry, "qzUIPanel");
    registry.add<qzPanelFadeEffect>("qzPanelFadeEffect");
    // Progress must pass through its setter, which clamps: 1.5 in a document is stored as 1.
    // Writing the member directly would skip that, the bar's update and onProgressChanged.
    control<qzUIProgressBar>(registry, "qzUIProgressBar")
        .field("barSize", static_cast<void (qzUIProgressBar::*)(float)>(&qzUIProgressBar::barSize))
        .field("progress", static_cast<void (qzUIProgressBar::*)(float)>(&qzUIProgressBar::progress))
        .enumField("direction", &qzUIProgressBar::direction, kDirections);
    // contentSize goes through its setter, so a new size also raises onContentResized; the
    // remaining settings are plain writes. Running state such as velocity and dragging is not
    // offered to documents.
    control<qzUIScrollView>(registry, "qzUIScrollView")
        .field("contentSize",
               static_cast<void (qzUIScrollView::*)(engine::Vec2)>(&qzUIScrollView::contentSize))
        .field("draggable", &qzUIScrollView::draggable)
        .enumField("dragEffect", &qzUIScrollView::dragEffect,
                   {{"None", DragEffect::None},
                    {"Momentum", DragEffect::Momentum},
                    {"MomentumAndSpring", DragEffect::MomentumAndSpring}})
        .enumField("showCondition", &qzUIScrollView::showCondition,
                   {{"Always", ShowCondition::Always},
                    {"OnlyIfNeeded", ShowCondition::OnlyIfNeeded},
                    {"WhenDragging", ShowCondition::WhenDragging}})
        .field("allowHorizontalScroll", &qzUIScrollView::allowHorizontalScroll)
        .field("allowVerticalScroll", &qzUIScrollView::allowVerticalScroll)
        .reference("contentAnchor", &qzUIScrollView::contentAnchor)
        .field("scrollSpeed", &qzUIScrollView::scrollSpeed);
    // The ratio and thumb offset are left out because the bar derives them from the view and its
    // track while running.
    control<qzUIScrollBar>(registry, "qzUIScrollBar")
        .enumField("direction", &qzUIScrollBar::direction, kDirections)
        .reference("scrollView", &qzUIScrollBar::scrollView)
        .field("cooldown", &qzUIScrollBar::cooldown);
    registry.add<qzUIEffect>("qzUIEffect").resource("settings", &qzUIEffect::settings);
}

} // namespace qz2D
