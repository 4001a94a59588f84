// RankTPopup.h — the selector: a popup of caption buttons that its opener adds. Tapping a button tagged
// "FBUTTON" and named "<anything>_<n>" records n in SelectItem and closes the popup; the opener reads
// SelectItem from evt_end. The exit object closes it with SelectItem unchanged (−1 when nothing was chosen).
//
// Its start raises evt_start first, so the opener's handler adds the buttons before the font pass, the zoom,
// the backdrop and the pause; evt_start is not raised again. A tapped button whose name has no number after
// the "_" logs the error and leaves the popup open. Otherwise as BasicPopup (taps on its own objects only;
// Del raises evt_end and destroys the backdrop and the popup).
#pragma once

#include "popups/BasicPopup.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class RankTPopup : public engine::Copyable<RankTPopup, BasicPopup> {
public:
    std::int32_t SelectItem = -1; // the chosen item's number

    // "FBUTTON" targets choose and close; others do nothing.
    void Click(engine::Object& go) override;
    // Nothing: the selection stays as it is.
    void ClickExit(engine::Object& go) override;
    // The panel becomes v.x × v.y (its collider too); the exit object moves to the top right corner,
    // local (v.x/2 − 5, v.y/2 − 5, −0.1).
    void SetCustomSize(engine::Vec2 v);
    // What an opener's evt_start handler does: one button per caption from the template `button` (a
    // bordered sprite with a child text sprite), named "bt_<i>", stacked from the top at a pitch of 1.4 ×
    // the button's height (local (0, (n − 1) × h / 2 − i × h, −0.1)); then SetCustomSize(width, n × h).
    void AddItems(std::span<const std::string> captions, std::string_view button = "rank/bt_basic",
                  float width = 200);

protected:
    void Start() override;
};
