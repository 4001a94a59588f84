/*
 * Does the arithmetic of the scrolling list: the offset ty is moved within its range or snapped to
 * a row, and the knob's place is derived from it.
 */
#include "popups/RankScroll.h"

#include <algorithm>
#include <cmath>

namespace popups {

void RankScroll::fitRows(int rows, float clipHeight) {
    height = std::max(0.0f, item_height * rows - clipHeight);
}

void RankScroll::SetYabs(float d) {
    ty = std::clamp(ty + d, 0.0f, std::max(0.0f, height));
}

float RankScroll::SetYend() {
    // With rows of 50, ty 120 goes back to 100 and 130 goes on to 150.
    if (item_height > 0) {
        const float a = std::fmod(ty, item_height); // the sign of ty
        if (a < item_height / 2)
            ty -= a;
        else
            ty += item_height - a;
    }
    return knobY();
}

float RankScroll::knobY() const {
    // There is nothing to scroll; this also keeps a zero height out of the division below.
    if (height < 1)
        return kKnobTop;
    const float c = scr_btheight * ty / height;
    if (c < -kKnobTop)
        return kKnobTop;
    if (c > -kKnobBottom)
        return kKnobBottom;
    return -c;
}

float RankScroll::dragKnob(float localY, float& per) {
    const float y = std::clamp(localY, -kKnobDrag, 0.0f);
    // Local y runs from 0 at the top down to -kKnobDrag, so halfway down gives 0.5.
    per = y / -kKnobDrag;
    return y;
}

} // namespace popups
