// UIComponents.h — the UI framework's components a document may hold, with their settings:
//   qzUIMng           "simulateMouseAsTouch", "showDebugInfo", "showDebugInfoInGameView"
//   every control     "width", "height", "anchor", "offset", "priority", "useCollider", "grabMouseOrTouch",
//                     "active"
//   qzUIButton        + "allowDrag", "dragThreshold"
//   qzUIToggle        + "isChecked", "isRadio"
//   qzUIToggleGroup   + "index"
//   qzUIPanel, qzPanelFadeEffect
//   qzUIProgressBar   + "barSize", "progress", "direction"
//   qzUIScrollView    + "contentSize", "draggable", "dragEffect", "showCondition", "allowHorizontalScroll",
//                       "allowVerticalScroll", "contentAnchor", "scrollSpeed"
//   qzUIScrollBar     + "direction", "scrollView", "cooldown"
//   qzUIEffect        "settings" (an effect settings resource, "effect/<name>", EffectFile.h)
// Enumerations are written by name (Direction Vertical/Horizontal, DragEffect None/Momentum/
// MomentumAndSpring, ShowCondition Always/OnlyIfNeeded/WhenDragging, the nine anchors and Hotspot).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace qz2D {

void registerUIComponents(engine::ComponentRegistry& registry);

} // namespace qz2D
