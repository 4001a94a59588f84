// UiVerticalLayout.h — a container of the retained UI that stacks its children top to bottom.
//
// Needs a UiElement on the same object. Each shown child that has a UiElement is placed, in child order,
// at the container's left padding and below the previous one: the first at the top padding, each next one
// `spacing` below the last. A child keeps its own size, except that with fitChildrenWidth its width becomes
// the container's width less the left and right padding. Hidden children (inactive or disabled) take no
// room. The container's own height stays as set, unless with fitHeight each layout writes the content
// height into its element's size.y. The container itself is placed like any element: a scrolling list
// moves it (its element's position) inside a clipping panel, by up to the content height less the
// panel's height.
//
// The content height is what scrolling needs: top padding + the shown children's heights + spacing between
// them + bottom padding (just the two paddings when no child is shown). A child that is itself a fitting
// container counts with its own content height.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

namespace engine {

class UiElement;

struct UiPadding {
    float left = 0, top = 0, right = 0, bottom = 0; // UI units
};

class UiVerticalLayout : public Component {
public:
    float spacing = 0; // UI units between neighbours
    UiPadding padding;
    bool fitChildrenWidth = false;
    bool fitHeight = false;

    float contentHeight() const;
    // The height the container takes in its parent: the content height with fitHeight, else its size.
    float layoutHeight() const;

private:
    friend class UiCanvas;
    // Sets the rectangles of the shown children inside `rect` (this element's, canvas units).
    void placeChildren(const Rect& rect) const;
};

} // namespace engine
