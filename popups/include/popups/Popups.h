// Popups.h — the popup library's components for documents (ComponentRegistry.h):
//   BasicPopup, RankTPopup  "id", "exit" (the exit child), "target", "targetFname"
//   ScrollPopup             the same and "ScrollBar", "ScrollBt"
//   JButton                 "id", "background" (its face Sprite or BorderedSprite), "text" (its caption),
//                           "button_up", "button_dn"
//   PopUp                   "title", "text"
//   TextKeyLabel            "key", "width"
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace popups {

void registerComponents(engine::ComponentRegistry& registry);

} // namespace popups
