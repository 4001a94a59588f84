/*
 * Stacks an object's shown child elements from top to bottom. Heights are found by recursion
 * through nested layouts, and placeChildren writes the rects that UiCanvas::place then picks up.
 */
#include "platform/engine/UiVerticalLayout.h"

#include "platform/engine/Object.h"
#include "platform/engine/UiElement.h"

namespace engine {

namespace {

// The height a shown child takes in a stack: a fitting container's content height, else its own.
float heightOf(const UiElement& child) {
    if (const auto* l = child.object().getComponent<UiVerticalLayout>(); l && l->isActiveAndEnabled())
        return l->layoutHeight();
    return child.size.y;
}

template <class Fn> void forShownChildren(const Object& o, Fn&& fn) {
    for (Transform* t : o.transform().children())
        if (UiElement* e = t->object().getComponent<UiElement>(); e && e->shown())
            fn(*e);
}

} // namespace

// Spacing goes between children, not around them. Padding of 5 above and below, three children of
// 20 and spacing 4 give 10 + 60 + 8 = 78.
float UiVerticalLayout::contentHeight() const {
    float height = padding.top + padding.bottom;
    int count = 0;
    forShownChildren(object(), [&](const UiElement& child) {
        height += heightOf(child) + (count++ > 0 ? spacing : 0.0f);
    });
    return height;
}

// A layout that doesn't fit its height reports its element's set size instead.
float UiVerticalLayout::layoutHeight() const {
    const UiElement* own = object().getComponent<UiElement>();
    return fitHeight || !own ? contentHeight() : own->size.y;
}

// Uses the same heightOf as contentHeight, so a fitted container ends exactly below its last
// child.
void UiVerticalLayout::placeChildren(const Rect& rect) const {
    const float innerWidth = rect.width - padding.left - padding.right;
    float y = rect.y + padding.top;
    forShownChildren(object(), [&](UiElement& child) {
        float height = heightOf(child);
        child.rect_ = {rect.x + padding.left, y, fitChildrenWidth ? innerWidth : child.size.x, height};
        y += height + spacing;
    });
}

} // namespace engine
