// UiElement.h — the rectangle of a retained UI element: a component on a scene object under a UiCanvas.
//
// The retained UI is a tree of scene objects: the Transform's parent and child order give the tree, its
// position does not move UI elements. Panels (UiPanel), texts (UiText), buttons (UiButton) and vertical
// containers (UiVerticalLayout) sit next to a UiElement on the same object.
//
// UI units are the canvas's (screen pixels divided by UiCanvas::scaleFactor), with (0, 0) at the top left
// and y down, as in the immediate-mode GUI. An element is placed in its parent's rectangle by
//   anchor   — a point of the parent's rectangle, as fractions of its size from its top left;
//   pivot    — a point of this element's rectangle, as fractions of its size from its top left;
//   position — the offset from the anchor point to the pivot, UI units;
//   size     — UI units.
// So anchor = pivot = (0.5, 0.5) centres it, and anchor = pivot = (0, 0) puts it at `position` from the
// parent's top left. Children of a vertical container are placed by the container instead (its rules are
// in UiVerticalLayout.h); their anchor, pivot and position are not used there.
//
// An object without a UiElement inside the tree hands its parent's rectangle to its children. An element
// is shown while it is enabled on an object active in the hierarchy; a hidden element hides its subtree
// from drawing, hit testing and layout.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

namespace engine {

class UiCanvas;

class UiElement : public Component {
public:
    Vec2 anchor{0, 0};
    Vec2 pivot{0, 0};
    Vec2 position{0, 0}; // UI units, y down
    Vec2 size{100, 30};  // UI units
    // A press over this element stops here even without a button: the UI takes it, nothing behind it is
    // picked (a board's background over the scene).
    bool blocksPointer = false;

    bool shown() const { return isActiveAndEnabled(); }
    // Where the canvas's last layout put the element: canvas UI units (origin top left) and screen pixels
    // (origin bottom left). Both are empty before the first layout.
    Rect rect() const { return rect_; }
    Rect screenRect() const { return screenRect_; }
    // The canvas above this object (this object's own included); none outside a canvas.
    UiCanvas* canvas() const;

    // The rectangle for a parent rectangle, by anchor, pivot, position and size.
    Rect placeIn(const Rect& parent) const;

private:
    friend class UiCanvas;
    friend class UiVerticalLayout;

    Rect rect_{};
    Rect screenRect_{};
    Rect clip_{}; // canvas units: the cut of the clipping panels above, when clipped_
    bool clipped_ = false;
};

} // namespace engine
