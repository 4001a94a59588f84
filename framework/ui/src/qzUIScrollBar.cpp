// qzUIScrollBar.cpp — the thumb that follows a scroll view, its drag and its fade.
#include "framework/ui/qzUIScrollBar.h"

#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIEffect.h"
#include "framework/ui/qzUIMng.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace qz2D {

namespace {

// Keeps a thumb sprite matched to a scroll view and lets the thumb be dragged to scroll it. The
// view's resize and scroll events update ratio and scrollOffset, from which UpdateThumb sets the
// thumb's size and place. Dragging goes the other way: thumbMoved calls the view's Scroll, and the
// thumb moves when the view's onScroll comes back. TakeSprites makes these connections and must
// run once, from OnCreate or else from Start. With ShowCondition::WhenDragging the bar starts
// hidden, shows on scrolling and hides when a cooldown runs out.
constexpr float kFadeSeconds = 0.5f;

// Lets the handlers ignore events that reach them in another phase, such as bubbling.
bool atTarget(const qzUIEvent& e) {
    return e.eventPhase == qzUIEventPhase::Target;
}

bool drives(const qzUIPointEvent& e) {
    return e.isTouch() || e.GetMouseButton(0);
}

bool sliced(const qzSprite* s) {
    return s && s->spriteType() == qzSpriteType::Sliced;
}

} // namespace

void qzUIScrollBar::OnCreate() {
    qzUIControl::OnCreate();
    // Sprites made by other components at their own creation may not exist yet; they are taken at start.
    const engine::Transform* barNode = transform().findChild("__bar");
    // A missing __bar child does not delay the work; a __bar without its sprite does, and so does
    // a missing sprite on this object.
    spritesPending_ =
        !object().getComponent<qzSprite>() || (barNode && !barNode->object().getComponent<qzSprite>());
    if (!spritesPending_)
        TakeSprites();
}

void qzUIScrollBar::Start() {
    // A second TakeSprites after the one in OnCreate would add the listeners twice.
    if (spritesPending_)
        TakeSprites();
    spritesPending_ = false;
}

void qzUIScrollBar::TakeSprites() {
    engine::Transform* barNode = transform().findChild("__bar");
    if (barNode) {
        bar = barNode->object().getComponent<qzSprite>();
        if (qzSprite* b = bar.get()) {
            b->customSize(true);
            // UpdateThumb places the thumb by its top left corner and relies on this anchor.
            b->anchor(Anchor::TopLeft);
        }
        if (auto* button = barNode->object().getComponent<qzUIButton>()) {
            button->grabMouseOrTouch = true;
            button->AddEventListener("onPressDown",
                                     qzUIEventFunc::Method<qzUIScrollBar>(*this, &qzUIScrollBar::thumbDown));
            button->AddEventListener("onPressUp",
                                     qzUIEventFunc::Method<qzUIScrollBar>(*this, &qzUIScrollBar::thumbUp));
            button->AddEventListener("onHoverMove",
                                     qzUIEventFunc::Method<qzUIScrollBar>(*this, &qzUIScrollBar::thumbMoved));
        }
    }
    background = object().getComponent<qzSprite>();
    if (const qzSprite* bg = background.get()) {
        // Where the thumb sits at offset 0: the child's own place, except that a sliced background
        // sets the coordinate along the scroll axis to its leading border.
        scrollStart = barNode ? barNode->localPosition() : engine::Vec3{0, 0, 0};
        if (sliced(bg)) {
            if (horizontal())
                scrollStart.x = bg->leftBorderSize();
            else
                scrollStart.y = bg->topBorderSize();
        }
    }
    qzUIScrollView* view = scrollView.get();
    if (view) {
        view->AddEventListener("onContentResized", qzUIEventFunc(this, "resized", [this](qzUIEvent&) {
                                   // The ratio comes first because UpdateThumb reads it.
                                   UpdateRatio();
                                   UpdateThumb();
                               }));
        view->AddEventListener("onScroll", qzUIEventFunc(this, "scroll", [this](qzUIEvent&) {
                                   const qzUIScrollView* v = scrollView.get();
                                   if (!v)
                                       return;
                                   // Converted to track units: with a ratio of 0.25, a view offset
                                   // of 600 puts the thumb 150 along the track.
                                   scrollOffset =
                                       ratio * (horizontal() ? v->scrollOffset().x : v->scrollOffset().y);
                                   UpdateThumb();
                                   if (v->showCondition == ShowCondition::WhenDragging)
                                       activeSelf(true);
                               }));
        view->AddEventListener("onScrollFinished", qzUIEventFunc(this, "finished", [this](qzUIEvent&) {
                                   const qzUIScrollView* v = scrollView.get();
                                   if (v && v->showCondition == ShowCondition::WhenDragging) {
                                       isCoolingDown = true;
                                       cooldownTimer = cooldown;
                                   }
                               }));
        UpdateRatio();
        UpdateThumb();
    }
    if (view && view->showCondition == ShowCondition::WhenDragging) {
        qzUIEffect* effect = object().getComponent<qzUIEffect>();
        if (!effect) {
            effect = &object().addComponent<qzUIEffect>();
            for (qzSprite* s : {background.get(), bar.get()})
                if (s) {
                    engine::Color clear = s->color();
                    clear.a = 0;
                    effect->AddEffect_Color(s, EffectEventType::Deactive, qzEase::Type::Linear, clear,
                                            kFadeSeconds);
                }
        }
        for (qzSprite* s : {background.get(), bar.get()})
            if (s) {
                engine::Color c = s->color();
                c.a = 0;
                s->color(c);
            }
        Internal_SetActive(false);
    }
}

void qzUIScrollBar::Update() {
    if (!isCoolingDown)
        return;
    cooldownTimer -= world().time().deltaTime;
    if (cooldownTimer <= 0) {
        isCoolingDown = false;
        activeSelf(false);
    }
}

// The borders of a sliced background are not part of the track: a height of 220 with borders of 10
// and 10 leaves 200.
float qzUIScrollBar::trackLength() const {
    float track = horizontal() ? width() : height();
    if (const qzSprite* bg = background.get(); sliced(bg))
        track -= horizontal() ? bg->leftBorderSize() + bg->rightBorderSize()
                              : bg->topBorderSize() + bg->bottomBorderSize();
    return track;
}

void qzUIScrollBar::UpdateRatio() {
    const qzUIScrollView* v = scrollView.get();
    if (!v)
        return;
    const float content = horizontal() ? v->contentSize().x : v->contentSize().y;
    // Track units per content unit, capped at 1 when the content is shorter than the track. A
    // track of 200 and content of 800 give 0.25.
    ratio = std::min(trackLength() / content, 1.0f);
}

// The thumb's length is the view's size in track units, plus the borders if the thumb is sliced;
// b0 then shifts it back so that its middle, not its border, starts at the offset. Past either end
// the thumb shrinks by the overshoot and stays against that end. With view 200, ratio 0.25 and
// track 200, the length is 50 and the travel 150; at offset 160 the overshoot is 10, so the thumb
// is 40 long and still ends at 200.
void qzUIScrollBar::UpdateThumb() {
    qzSprite* b = bar.get();
    const qzUIScrollView* v = scrollView.get();
    if (!b || !v)
        return;
    const float view = horizontal() ? v->width() : v->height();
    float length = ratio * view;
    float b0 = 0;
    if (sliced(b)) {
        length += horizontal() ? b->leftBorderSize() + b->rightBorderSize()
                               : b->topBorderSize() + b->bottomBorderSize();
        b0 = horizontal() ? b->leftBorderSize() : b->topBorderSize();
    }
    float p = scrollOffset;
    float overshoot = 0;
    if (p < 0) {
        overshoot = -p;
        p = 0;
    } else {
        const float travel = trackLength() - ratio * view;
        overshoot = p > travel ? p - travel : 0;
    }
    length -= overshoot;
    if (horizontal()) {
        b->width(length);
        b->transform().setLocalPosition({p + scrollStart.x - b0, -scrollStart.y, scrollStart.z});
    } else {
        b->height(length);
        b->transform().setLocalPosition({scrollStart.x, -(p + scrollStart.y - b0), scrollStart.z});
    }
}

void qzUIScrollBar::thumbDown(qzUIEvent& ev) {
    auto& e = static_cast<qzUIPointEvent&>(ev);
    // While one pointer drags, presses by others are ignored, so draggingID stays with the first.
    if (!atTarget(e) || dragging || (e.isMouse && !e.GetMouseButton(0)))
        return;
    dragging = true;
    draggingID = e.mainPoint().id;
    if (qzUIMng* m = qzUIMng::inst(world()))
        m->SetFocus(this);
}

void qzUIScrollBar::thumbUp(qzUIEvent& ev) {
    auto& e = static_cast<qzUIPointEvent&>(ev);
    // Only the pointer that began the drag can end it.
    if (atTarget(e) && drives(e) && e.mainPoint().id == draggingID && dragging) {
        dragging = false;
        draggingID = -1;
    }
}

void qzUIScrollBar::thumbMoved(qzUIEvent& ev) {
    auto& e = static_cast<qzUIPointEvent&>(ev);
    qzUIScrollView* v = scrollView.get();
    // The ratio is a divisor below, so zero is turned away here.
    if (!atTarget(e) || !v || !dragging || !drives(e) || ratio <= 0)
        return;
    // Thumb movement divided by the ratio gives content movement: at 0.25, 10 units of thumb
    // scroll 40 of content. World y points up while the offset grows downwards, hence the sign.
    for (const qzUIPointInfo& p : e.pointInfos())
        if (p.id == draggingID)
            v->Scroll(engine::Vec2{p.worldDelta.x, -p.worldDelta.y} / ratio);
}

} // namespace qz2D
