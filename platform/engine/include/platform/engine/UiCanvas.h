// UiCanvas.h — the root of a retained UI tree: it maps the elements under its object to the screen, draws
// them into a draw list and finds the element under a screen point.
//
// The canvas covers the whole screen (World::screenSize): its rectangle is (0, 0) to the screen size
// divided by scaleFactor, in UI units with the origin at the top left (UiElement.h). Screen points have
// (0, 0) at the bottom left, so a screen point (x, y) is the UI point (x, screenHeight − y) / scaleFactor.
// The canvas object's own UiElement, if it has one, takes the whole canvas; its children are placed in it.
// A canvas further down the tree starts a tree of its own and is left out of this one.
//
// Draw order: parents before children, siblings in child order, on one element its panel before its text;
// each clipped by the clipping panels above it. Hit order is the reverse: children over parents, later
// siblings over earlier ones; hidden elements, and points outside a clipping panel above, never hit.
// Canvases draw in ascending sortOrder (equal orders in scene order) over every camera and under the
// immediate-mode GUI; the highest canvas is hit first.
//
// layout() runs whenever the canvas draws or is hit tested, so what is found is where things are now.
// Main thread only; rebuilding the list each frame allocates nothing once warm (texts aside when changed).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/DrawList2D.h"
#include "platform/engine/Types.h"

#include <vector>

namespace engine {

class UiElement;
class UiTextRenderer;
class World;

class UiCanvas : public Component {
public:
    float scaleFactor = 1; // screen pixels per UI unit
    int sortOrder = 0;
    // Measures and draws the texts; not owned, it must outlive the canvas. None: UiFontTextRenderer.
    UiTextRenderer* textRenderer = nullptr;

    // Screen pixels per UI unit: scaleFactor, with 0 or less counting as 1.
    float pixelsPerUnit() const;
    // The canvas's size in UI units.
    Vec2 size() const;
    // The renderer in use.
    UiTextRenderer& text() const;

    // Places every shown element of the tree (UiElement::rect, screenRect).
    void layout();
    // Lays out, then rebuilds the draw list (drawable pixels, origin top left) and returns it.
    const DrawList2D& buildDrawList();
    const DrawList2D& drawList() const { return list_; }

    // The topmost shown element under a screen point; none when there is none.
    UiElement* elementAt(Vec2 screenPoint);
    // The topmost shown element under a screen point that has an enabled button or blocks the pointer:
    // the one a press there goes to. Elements that are neither let the press through.
    UiElement* pressTargetAt(Vec2 screenPoint);

    // The world's shown canvases in drawing order, into `out` (cleared first; kept by the caller so a warm
    // frame allocates nothing).
    static void sorted(const World& world, std::vector<UiCanvas*>& out);

    // The element a press at the screen point goes to over all canvases, highest first; none when no
    // canvas takes it. `scratch` holds the canvases while it looks.
    static UiElement* pressTargetAt(const World& world, Vec2 screenPoint, std::vector<UiCanvas*>& scratch);

protected:
    void OnEnable() override; // joins the world's canvases
    void OnDisable() override;

private:
    bool inTree(const Object& object, UiElement*& element) const;
    // `stacked`: a vertical container above has set the element's rectangle already.
    void place(Object& object, const Rect& parent, const Rect* clip, bool stacked);
    void prepareTexts(const Object& object);
    void draw(const Object& object);
    template <class Accept> UiElement* hit(const Object& object, Vec2 point, const Accept& accept) const;
    template <class Accept> UiElement* topmost(Vec2 screenPoint, const Accept& accept);

    DrawList2D list_;
};

} // namespace engine
