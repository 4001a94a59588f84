// qzUIScrollView.h — scrolls a content node inside a fixed viewport (the control's width and height) by
// dragging, the mouse wheel or code, with optional momentum and a spring back from beyond the edges.
//
// Offset space: x grows to the right and y downwards; the content node sits at its creation position
// moved by (−offset.x, +offset.y). Drags set where the node goes (scrollDest) and the node follows 60 % of
// the way each frame; momentum and spring steps (after each frame's updates) put it there exactly.
//
// Momentum: the drag's speed is blended into `velocity`, which decays by 0.9 a frame and stops below 1
// unit per second. Spring (MomentumAndSpring): beyond an edge the offset is pulled back by the spring
// fraction of strength 15 per frame (qzMath::SpringLerp) and lands exactly on the edge.
//
// The view grabs the pointer it is pressed by. A drag starts on a press, on a pointer handed over by a
// child (qzUIMng::HoverOut) or on a move over the view; a mouse starts one only while its left button is
// down, since the mouse's left point is present whenever the mouse merely hovers.
#pragma once

#include "framework/ui/qzUIControl.h"
#include "platform/engine/Transform.h"

namespace qz2D {

enum class DragEffect { None = 0, Momentum = 1, MomentumAndSpring = 2 };
enum class ShowCondition { Always = 0, OnlyIfNeeded = 1, WhenDragging = 2 };

class qzUIScrollView : public qzUIControl {
public:
    static const std::vector<std::string_view>& eventNames();

    qzUIEventListenerList* onScroll = nullptr;
    qzUIEventListenerList* onScrollFinished = nullptr;
    qzUIEventListenerList* onContentResized = nullptr;

    bool draggable = true;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    ShowCondition showCondition = ShowCondition::Always; // for scroll bars; only WhenDragging acts
    bool allowHorizontalScroll = true;
    bool allowVerticalScroll = true;
    engine::Ref<engine::Object> contentAnchor;
    float scrollSpeed = 0.5f; // momentum gain
    bool dragging = false;
    int draggingID = -1;
    engine::Vec3 originalAnchorPos{0, 0, 0};
    bool damping = false; // momentum is running
    engine::Vec2 velocity{0, 0};
    bool spring = false;
    engine::Vec3 scrollDest{0, 0, 0};

    engine::Vec2 contentSize() const { return contentSize_; }
    // A new size is stored and raises onContentResized (non-bubbling).
    void contentSize(engine::Vec2 value);
    engine::Vec2 scrollOffset() const { return scrollOffset_; }

    void Scroll(engine::Vec2 delta);
    void StartDrag(qzUIEvent& event);
    void StartScroll();
    // How far the viewport lies outside (0, 0, size): zero while inside.
    engine::Vec2 ConstrainOffset(engine::Vec2 size) const;

    static const std::vector<std::string_view>& allEventNames();
    const std::vector<std::string_view>& GetEventNames() const override { return allEventNames(); }
    void CacheEventListeners() override;
    void OnScroll(qzUIEvent& e) { send(onScroll, e); }
    void OnScrollFinished(qzUIEvent& e) { send(onScrollFinished, e); }
    void OnContentResized(qzUIEvent& e) { send(onContentResized, e); }

protected:
    void OnCreate() override;
    void AfterUpdate() override;

    engine::Vec2 contentSize_{0, 0};
    engine::Vec2 scrollOffset_{0, 0};

private:
    void raise(qzUIEventListenerList* slot);
    // Whether a pointer event may drive the view: a touch, or the mouse's left point.
    bool drives(const qzUIPointEvent& e) const;
    void addVelocity(engine::Vec2 delta);
    void pressedOrEntered(qzUIEvent& e);
    void released(qzUIEvent& e);
    void moved(qzUIEvent& e);
    void wheeled(qzUIEvent& e);
};

} // namespace qz2D
