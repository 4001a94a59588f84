// RankScroll.h — the scrolling of the popup board's list: how far it may move, where it is going, the
// snap to a whole row when the pointer lets go, and where the scroll knob sits.
//
// Offsets are in world units, 0 (the first row at the top) to `height` (the last row at the bottom of
// the clip). The knob hangs below the bar's top: its local y runs from kKnobTop to kKnobBottom as the
// list runs from 0 to `height`; dragged by hand it travels kKnobDrag units. A plain value.
#pragma once

namespace popups {

struct RankScroll {
    static constexpr float kRowPitch = 55;
    static constexpr float kKnobTop = -3.5f;
    static constexpr float kKnobBottom = -222;
    static constexpr float kKnobDrag = 226; // the knob's travel under the finger

    float height = 0;       // scroll range: how far the content can move up (0 when it all fits)
    float ty = 0;           // target offset, 0 … height
    float scr_btheight = 0; // the knob's travel for the whole range (the bar's height)
    float item_height = kRowPitch;

    // The range for `rows` rows in a clip `clipHeight` high.
    void fitRows(int rows, float clipHeight);
    void SetY(float per) { ty = height * per; }
    // Moves the target by d, kept within 0 … height.
    void SetYabs(float d);
    // Snaps the target to the nearest whole row and returns the knob's local y for it.
    float SetYend();
    // The knob's local y for the current target.
    float knobY() const;
    // The list's offset one frame of `dt` seconds on from `y`, easing towards ty.
    float follow(float y, float dt) const { return y + (ty - y) * 2 * dt; }

    // A knob dragged to local y `localY`: the y it is kept at (−kKnobDrag … 0) and, in `per`, the share
    // of the range it stands for.
    static float dragKnob(float localY, float& per);
};

} // namespace popups
