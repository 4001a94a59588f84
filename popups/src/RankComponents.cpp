/*
 * Declares the ranking components to the engine's registry: rows, list views, popups and the
 * screen that opens one. Each entry ties a name to a member, and that name is what outside data
 * has to use, so renaming a member is harmless while renaming a string is not.
 */
#include "popups/RankComponents.h"

#include "net/Jnet.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiText.h"
#include "platform/sprites/ClippingPlane.h"
#include "popups/RankAddPopup.h"
#include "popups/RankAddScreen.h"
#include "popups/RankAddView.h"
#include "popups/RankData.h"
#include "popups/RankListView.h"
#include "popups/RankPopup.h"
#include "popups/View.h"

namespace popups {

void registerRankComponents(engine::ComponentRegistry& registry) {
    registry.add<RankData>("RankData")
        .reference("c0", &RankData::c0)
        .reference("c1", &RankData::c1)
        .reference("c3", &RankData::c3)
        .reference("c4", &RankData::c4)
        .reference("c5", &RankData::c5);
    // The names of the three row templates differ from their members: "row" sets rowTemplate,
    // "ownRow" sets ownRowTemplate and "noMoreRow" sets noMoreRowTemplate. View below uses the
    // same three names.
    registry.add<RankListView>("RankListView")
        .reference("bt_type", &RankListView::bt_type)
        .reference("bt_rank", &RankListView::bt_rank)
        .reference("noconn", &RankListView::noconn)
        .reference("contents", &RankListView::contents)
        .reference("window", &RankListView::window)
        .field("row", &RankListView::rowTemplate)
        .field("ownRow", &RankListView::ownRowTemplate)
        .field("noMoreRow", &RankListView::noMoreRowTemplate);
    // Of the BasicPopup settings only id and exit are declared here, so target and targetFname
    // cannot be set by name on this type. The explicit value types are needed because the pointers
    // belong to the base class.
    registry.add<RankAddPopup>("RankAddPopup")
        .field<std::int32_t>("id", &BasicPopup::id)
        .reference<engine::Object>("exit", &BasicPopup::exit)
        .reference("mNick", &RankAddPopup::mNick)
        .reference("status", &RankAddPopup::status)
        .field("w", &RankAddPopup::w)
        .field("h", &RankAddPopup::h)
        .field("goend", &RankAddPopup::goend)
        .field("fieldFontSize", &RankAddPopup::fieldFontSize)
        .field("fieldColor", &RankAddPopup::fieldColor);
    registry.add<RankPopup>("RankPopup")
        .field<std::int32_t>("id", &BasicPopup::id)
        .reference<engine::Object>("exit", &BasicPopup::exit)
        .reference("ScrollBar", &RankPopup::ScrollBar)
        .reference("ScrollBt", &RankPopup::ScrollBt)
        .reference("status", &RankPopup::status)
        .reference("list", &RankPopup::list);
    registry.add<View>("View")
        .field("width", &View::width)
        .field("height", &View::height)
        .reference("clip", &View::clip)
        .reference("view", &View::view)
        .field("row", &View::rowTemplate)
        .field("ownRow", &View::ownRowTemplate)
        .field("noMoreRow", &View::noMoreRowTemplate);
    // Registered without fields: it can be created by name but has nothing to set.
    registry.add<RankAddView>("RankAddView");
    // The cameras are members of Scene, hence the explicit type again; popup is the screen's own
    // and needs none.
    registry.add<RankAddScreen>("RankAddScreen")
        .reference<engine::Camera>("miniCam", &Scene::miniCam)
        .reference<engine::Camera>("gameCam", &Scene::gameCam)
        .field("popup", &RankAddScreen::popup);
}

} // namespace popups
