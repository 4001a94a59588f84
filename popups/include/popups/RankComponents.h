// RankComponents.h — the ranking boards, their rows and the nickname popup for documents
// (ComponentRegistry.h):
//   RankData       "c0", "c1", "c3", "c4", "c5" (the row's text objects)
//   RankListView   "bt_type", "bt_rank", "noconn" (UiTexts), "contents" (the rows' container), "window" (the
//                  clipping panel it scrolls in), "row",
//                  "ownRow", "noMoreRow" (the row templates' paths)
//   RankAddPopup   "id", "exit", "mNick" (the nickname's text), "status" (the no-connection line), "w",
//                  "h" (the input field's size), "goend" (the screen it ends in), "fieldFontSize",
//                  "fieldColor" (the field's look)
//   RankPopup      "id", "exit", "ScrollBar", "ScrollBt" (the bar and its knob), "status", "list" (its View)
//   View           "width", "height", "clip" (the window), "view" (the moving content), "row", "ownRow",
//                  "noMoreRow" (the row templates' paths)
//   RankAddView    nothing
//   RankAddScreen  "miniCam", "gameCam" (the screen's cameras), "popup" (the template it opens)
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace popups {

void registerRankComponents(engine::ComponentRegistry& registry);

} // namespace popups
