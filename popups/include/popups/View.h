// View.h — the popup ranking board's scrolling list: rows stacked under a moving content object, clipped
// to a window, eased towards a target offset, snapped to a whole row when the pointer lets go, with the
// board's knob placed to match.
//
// A component on the popup's child named "View". `view` is the moving object; rows are made from the row
// templates `rdata` (RankRowType order) as its children, one item_height apart downwards. `clip` is the
// window (a ClippingPlane; the first in the scene when unset); every row is added to it. `height` is a
// setting at start (the content's full height, normally 0) and the scroll range from then on; the
// range arithmetic is RankScroll's. `knob` (the board's "scr_bt") follows SetYend. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "popups/RankPaging.h"
#include "popups/RankScroll.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
}
namespace sprites {
class ClippingPlane;
}

class View : public engine::Component, public popups::RankRows {
public:
    float width = 0; // setting; nothing reads it
    float height = 0;
    popups::RankScroll scroll; // ty, scr_btheight, item_height and the range once started
    engine::Ref<sprites::ClippingPlane> clip;
    engine::Ref<engine::Object> view;
    engine::Ref<engine::Object> knob;
    std::vector<engine::Ref<engine::Object>> ranks;
    std::array<std::string, 3> rdata;
    void rowTemplate(std::string_view path) { rdata[0] = path; }
    void ownRowTemplate(std::string_view path) { rdata[1] = path; }
    void noMoreRowTemplate(std::string_view path) { rdata[2] = path; }

    // No rows, offset 0, the knob at the top.
    void Clear();
    void AddRank(std::string_view no, std::string_view sco, std::string_view name, std::string_view from,
                 std::string_view note, popups::RankRowType type) override;
    // Clips the rows and sets the range for them.
    void AddRankEnd() override;
    void SetY(float per) { scroll.SetY(per); }
    void SetYabs(float d) { scroll.SetYabs(d); }
    // Snaps to a whole row and places the knob.
    void SetYend();
    float clipHeight() const;

protected:
    void Start() override;
    void Update() override;
};
