/*
 * Lays out, draws and hit-tests the tree of elements under one canvas object. Layout works in
 * canvas units with y running down from the top left; pixelsPerUnit turns those into pixels, and
 * the screen's own y runs up from the bottom. place stores a rect and clip on each element, and
 * draw and hit then read them, so layout has to run first, which buildDrawList and topmost see to.
 * The static functions at the end order a world's canvases and offer a press to the front one
 * first.
 */
#include "platform/engine/UiCanvas.h"

#include "platform/engine/Object.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiText.h"
#include "platform/engine/UiTextRenderer.h"
#include "platform/engine/UiVerticalLayout.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace engine {

namespace {

// A missing component and a disabled one both come back as null, so callers treat them alike.
template <class T> T* enabledOn(const Object& o) {
    T* c = o.getComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

} // namespace

UiCanvas* UiElement::canvas() const {
    return object().getComponentInParent<UiCanvas>();
}

// The pivot point of the element lands on the anchor point of the parent, shifted by position. In
// a 200 by 100 parent at the origin, a 40 by 20 element with anchor and pivot at 0.5 and no offset
// goes to (80, 40).
Rect UiElement::placeIn(const Rect& parent) const {
    Vec2 at = Vec2(parent.x, parent.y) + anchor * Vec2(parent.width, parent.height) + position - pivot * size;
    return {at.x, at.y, size.x, size.y};
}

// The result is used as a divisor, so a zero or negative scale factor counts as 1.
float UiCanvas::pixelsPerUnit() const {
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

Vec2 UiCanvas::size() const {
    return world().screenSize() / pixelsPerUnit();
}

UiTextRenderer& UiCanvas::text() const {
    return textRenderer ? *textRenderer : UiFontTextRenderer::shared();
}

// Whether an object takes part in this canvas's tree: not under a canvas of its own, and shown (an
// element) or active (a plain object). `element` receives its element, none for a plain object.
bool UiCanvas::inTree(const Object& o, UiElement*& element) const {
    element = o.getComponent<UiElement>();
    if (&o != &object() && o.getComponent<UiCanvas>())
        return false;
    return element ? element->shown() : o.activeInHierarchy();
}

// The root rect is the whole screen in canvas units: 1920 by 1080 pixels at scale 2 gives 960 by
// 540.
void UiCanvas::layout() {
    Vec2 s = size();
    place(object(), {0, 0, s.x, s.y}, nullptr, false);
}

// Walks parents before children, since a child is placed inside the rect its parent just received.
// `stacked` says the parent's vertical layout has already written this element's rect_.
void UiCanvas::place(Object& o, const Rect& parent, const Rect* clip, bool stacked) {
    UiElement* e = nullptr;
    if (!inTree(o, e))
        return;
    Rect rect = parent;
    Rect childClip;
    const Rect* nextClip = clip;
    UiVerticalLayout* stack = e ? enabledOn<UiVerticalLayout>(o) : nullptr;
    if (e) {
        // The height must be fitted before placeIn, which reads size to apply the pivot.
        if (stack && stack->fitHeight)
            e->size.y = stack->contentHeight();
        // The canvas's own element keeps the full screen rect, whatever its anchors say.
        if (&o != &object())
            rect = stacked ? e->rect_ : e->placeIn(parent);
        const float scale = pixelsPerUnit();
        e->rect_ = rect;
        // Flips y for the screen. At scale 2 on a 600 pixel high screen, a rect with y 10 and
        // height 20 ends at 30, so its screen y is 600 - 60 = 540 and its height 40.
        e->screenRect_ = {rect.x * scale, world().screenSize().y - rect.yMax() * scale, rect.width * scale,
                          rect.height * scale};
        e->clipped_ = clip != nullptr;
        if (clip)
            e->clip_ = *clip;
        // A clipping panel limits its children, not itself: its own clip_ was stored above from
        // the clip it inherited.
        if (UiPanel* panel = enabledOn<UiPanel>(o); panel && panel->clipChildren) {
            childClip = rect;
            if (clip && !intersect(rect, *clip, childClip))
                childClip = {rect.x, rect.y, 0, 0}; // nothing of the subtree shows
            nextClip = &childClip;
        }
        if (stack)
            stack->placeChildren(rect);
    }
    // A container has just placed its children that have elements; the rest place themselves.
    for (Transform* child : o.transform().children())
        place(child->object(), rect, nextClip, stack != nullptr);
}

const DrawList2D& UiCanvas::buildDrawList() {
    layout();
    list_.clear();
    prepareTexts(object());
    draw(object());
    return list_;
}

// Runs over the whole tree before draw begins, so the renderer has been asked for the glyphs of
// all shown texts before the first quad is emitted.
void UiCanvas::prepareTexts(const Object& o) {
    UiElement* e = nullptr;
    if (!inTree(o, e))
        return;
    if (const UiText* t = e ? enabledOn<UiText>(o) : nullptr)
        t->prepare(text(), t->pixelSize(pixelsPerUnit()));
    for (Transform* child : o.transform().children())
        prepareTexts(child->object());
}

// An element's panel goes first, its text over it, and its children over both; hit depends on this
// order.
void UiCanvas::draw(const Object& o) {
    UiElement* e = nullptr;
    if (!inTree(o, e))
        return;
    if (e) {
        const float s = pixelsPerUnit();
        auto pixels = [s](const Rect& r) { return Rect{r.x * s, r.y * s, r.width * s, r.height * s}; };
        const Rect box = pixels(e->rect_);
        const Rect clipPixels = pixels(e->clip_);
        const Rect* clip = e->clipped_ ? &clipPixels : nullptr;
        if (const UiPanel* panel = enabledOn<UiPanel>(o))
            list_.addQuad(box, panel->uvRect, toColor32(panel->color), panel->texture.get(), clip);
        if (const UiText* t = enabledOn<UiText>(o))
            t->draw(text(), t->pixelSize(s), box, clip, list_);
    }
    for (Transform* child : o.transform().children())
        draw(child->object());
}

template <class Accept> UiElement* UiCanvas::hit(const Object& o, Vec2 point, const Accept& accept) const {
    UiElement* e = nullptr;
    if (!inTree(o, e))
        return nullptr;
    // Searches in the reverse of the drawing order, later siblings first and children before their
    // parent, so the element drawn last wins.
    auto children = o.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (UiElement* found = hit((*it)->object(), point, accept))
            return found;
    if (e && e->rect_.contains(point) && (!e->clipped_ || e->clip_.contains(point)) && accept(*e))
        return e;
    return nullptr;
}

template <class Accept> UiElement* UiCanvas::topmost(Vec2 screenPoint, const Accept& accept) {
    // Rects are computed afresh, so a query sees changes made since the last draw.
    layout();
    const float s = pixelsPerUnit();
    Vec2 point{screenPoint.x / s, (world().screenSize().y - screenPoint.y) / s};
    return hit(object(), point, accept);
}

UiElement* UiCanvas::elementAt(Vec2 screenPoint) {
    return topmost(screenPoint, [](const UiElement&) { return true; });
}

UiElement* UiCanvas::pressTargetAt(Vec2 screenPoint) {
    return topmost(screenPoint, [](const UiElement& e) {
        return e.blocksPointer || enabledOn<UiButton>(e.object()) != nullptr;
    });
}

void UiCanvas::OnEnable() {
    world().registerCanvas(*this);
}

void UiCanvas::OnDisable() {
    world().unregisterCanvas(*this);
}

void UiCanvas::sorted(const World& world, std::vector<UiCanvas*>& out) {
    out.assign(world.canvases().begin(), world.canvases().end());
    // Insertion keeps scene order among equal sort orders without the buffer a stable sort takes; a screen
    // has a handful of canvases.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->sortOrder < out[j - 1]->sortOrder; --j)
            std::swap(out[j], out[j - 1]);
}

// The canvas sorted last is asked first, so a higher sortOrder wins, and among equals the one
// later in the scene. `scratch` lets the caller reuse one buffer between calls.
UiElement* UiCanvas::pressTargetAt(const World& world, Vec2 screenPoint, std::vector<UiCanvas*>& scratch) {
    sorted(world, scratch);
    const std::vector<UiCanvas*>& canvases = scratch;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if (UiElement* e = (*it)->pressTargetAt(screenPoint))
            return e;
    return nullptr;
}

} // namespace engine
