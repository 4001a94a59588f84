// qzUIScrollView.cpp — drag, wheel, momentum and spring.
#include "framework/ui/qzUIScrollView.h"

#include "framework/ui/qzUIMng.h"
#include "framework/util/qzGeometryUtility.h"
#include "framework/util/qzMath.h"
#include "platform/engine/Input.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace qz2D {

namespace {

// Scrolls a content object inside a viewport by drag, wheel, momentum and spring back. The input
// handlers turn movement into an offset change for Scroll, which stores scrollOffset_, works out
// scrollDest and raises onScroll; the content object itself is moved in AfterUpdate. Releasing a
// drag or turning the wheel calls StartScroll, which sets damping unless the drag effect is None.
// AfterUpdate then feeds momentum and spring steps back through Scroll until both flags are clear.
constexpr float kOut = 0.001f;          // an axis is out beyond this
constexpr float kSpringStrength = 15;   // the spring back's strength
constexpr float kSpringEnd = 0.001f;    // squared step below which the spring lands
constexpr float kVelocityBlend = 0.67f; // how much of a drag's speed joins the velocity
constexpr float kDecay = 0.9f;          // velocity kept per frame
constexpr float kFollow = 0.6f;         // how far the content follows a drag per frame
constexpr float kWheelStep = 100;       // offset per wheel unit

bool atTarget(const qzUIEvent& e) {
    return e.eventPhase == qzUIEventPhase::Target;
}

float signOf(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

} // namespace

const std::vector<std::string_view>& qzUIScrollView::eventNames() {
    static const std::vector<std::string_view> names{"onScroll", "onScrollFinished", "onContentResized"};
    return names;
}

const std::vector<std::string_view>& qzUIScrollView::allEventNames() {
    static const std::vector<std::string_view> names = joinNames(qzUIControl::allEventNames(), eventNames());
    return names;
}

void qzUIScrollView::CacheEventListeners() {
    qzUIControl::CacheEventListeners();
    onScroll = slot("onScroll");
    onScrollFinished = slot("onScrollFinished");
    onContentResized = slot("onContentResized");
}

void qzUIScrollView::OnCreate() {
    qzUIControl::OnCreate();
    grabMouseOrTouch = true;
    if (engine::Object* content = contentAnchor.get())
        originalAnchorPos = content->transform().localPosition();
    // AfterUpdate pulls idle content towards scrollDest, so the target has to start at the
    // content's own place.
    scrollDest = originalAnchorPos;
    const auto enter = qzUIEventFunc::Method<qzUIScrollView>(*this, &qzUIScrollView::pressedOrEntered);
    AddEventListener("onPressDown", enter);
    AddEventListener("onHoverIn", enter);
    AddEventListener("onPressUp", qzUIEventFunc::Method<qzUIScrollView>(*this, &qzUIScrollView::released));
    AddEventListener("onHoverMove", qzUIEventFunc::Method<qzUIScrollView>(*this, &qzUIScrollView::moved));
    AddEventListener("onMouseWheel", qzUIEventFunc::Method<qzUIScrollView>(*this, &qzUIScrollView::wheeled));
}

void qzUIScrollView::raise(qzUIEventListenerList* list) {
    qzUIEvent e;
    e.bubbles = false;
    send(list, e);
}

void qzUIScrollView::contentSize(engine::Vec2 value) {
    if (value == contentSize_)
        return;
    contentSize_ = value;
    // Raised after the size is stored, since a listener such as the scroll bar reads it back from
    // the view.
    raise(onContentResized);
}

// Measures how far the viewport at the current offset lies outside content of the given size.
// Subtracting the result from the offset brings it back, which is what the spring in AfterUpdate
// does.
engine::Vec2 qzUIScrollView::ConstrainOffset(engine::Vec2 size) const {
    const engine::Rect viewport{scrollOffset_.x, scrollOffset_.y, width(), height()};
    return qzGeometryUtility::GetConstrainOffset(viewport, engine::Rect{0, 0, size.x, size.y});
}

void qzUIScrollView::Scroll(engine::Vec2 delta) {
    scrollOffset_ += engine::Vec2{allowHorizontalScroll ? delta.x : 0, allowVerticalScroll ? delta.y : 0};
    // Only MomentumAndSpring may leave the range. With content 800 high in a view of 200, the
    // other modes hold the offset between 0 and 600.
    if (dragEffect != DragEffect::MomentumAndSpring) {
        const engine::Vec2 limit = contentSize_ - engine::Vec2{width(), height()};
        for (int axis = 0; axis < 2; ++axis) {
            float& v = scrollOffset_[axis];
            if (v < 0)
                v = 0;
            else if (v > limit[axis])
                v = limit[axis];
        }
    }
    if (contentAnchor)
        scrollDest = {originalAnchorPos.x - scrollOffset_.x, originalAnchorPos.y + scrollOffset_.y,
                      originalAnchorPos.z};
    raise(onScroll);
}

// For a mouse, the event must report button 0 and the input state must agree; buttonUp counts too,
// so the frame of the release still passes.
bool qzUIScrollView::drives(const qzUIPointEvent& e) const {
    if (e.isTouch())
        return true;
    if (!e.GetMouseButton(0))
        return false;
    const engine::Input& in = world().input();
    return in.button(0) || in.buttonDown(0) || in.buttonUp(0);
}

void qzUIScrollView::StartDrag(qzUIEvent& ev) {
    auto& e = static_cast<qzUIPointEvent&>(ev);
    if (!draggable || !drives(e))
        return;
    dragging = true;
    draggingID = e.mainPoint().id;
    // Grabbing the content stops a glide or spring that is still running.
    damping = spring = false;
    velocity = {0, 0};
    if (qzUIMng* m = qzUIMng::inst(world()))
        m->SetFocus(this);
    e.StopPropagation();
}

void qzUIScrollView::pressedOrEntered(qzUIEvent& e) {
    if (!atTarget(e))
        return;
    if (dragging)
        e.StopPropagation();
    else
        StartDrag(e);
}

void qzUIScrollView::addVelocity(engine::Vec2 delta) {
    const float dt = world().time().deltaTime;
    // A frame with no elapsed time would divide by zero.
    if (dt > 0)
        velocity += kVelocityBlend * (delta / dt) * scrollSpeed;
    // Reversing direction drops the old momentum. Velocity 300 with a delta of -10 over 0.1 s at
    // scrollSpeed 1 becomes 300 - 67 = 233, whose sign disagrees with the delta, so it is set to
    // 0.
    for (int axis = 0; axis < 2; ++axis)
        if (signOf(velocity[axis]) != signOf(delta[axis]))
            velocity[axis] = 0;
}

void qzUIScrollView::moved(qzUIEvent& ev) {
    if (!atTarget(ev))
        return;
    if (!dragging) {
        // The event that starts a drag does not scroll; movement counts from the next one.
        StartDrag(ev);
        return;
    }
    auto& e = static_cast<qzUIPointEvent&>(ev);
    if (!draggable || !drives(e))
        return;
    const auto points = e.pointInfos();
    const auto it =
        std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.id == draggingID; });
    if (it == points.end())
        return;
    const engine::Vec3 w = it->worldDelta;
    // The size is raised to at least the viewport's, so content smaller than the view is not out
    // of range at offset 0.
    const engine::Vec2 c =
        ConstrainOffset({std::max(contentSize_.x, width()), std::max(contentSize_.y, height())});
    // Out of range the content follows at half the pointer's movement. x is negated because
    // dragging right lowers the offset, while dragging up raises it.
    const engine::Vec2 delta{std::abs(c.x) > kOut ? -0.5f * w.x : -w.x,
                             std::abs(c.y) > kOut ? 0.5f * w.y : w.y};
    addVelocity(delta);
    e.StopPropagation();
    Scroll(delta);
}

void qzUIScrollView::released(qzUIEvent& ev) {
    auto& e = static_cast<qzUIPointEvent&>(ev);
    if (!atTarget(e) || !draggable || (!e.isTouch() && !e.GetMouseButton(0)) ||
        e.mainPoint().id != draggingID)
        return;
    if (dragging) {
        dragging = false;
        draggingID = -1;
        StartScroll();
    }
    e.StopPropagation();
}

void qzUIScrollView::wheeled(qzUIEvent& ev) {
    if (!atTarget(ev))
        return;
    auto& e = static_cast<qzUIWheelEvent&>(ev);
    engine::Vec2 delta{0, -kWheelStep * e.delta};
    // One wheel unit scrolls 100, or 50 when the view is already out of range.
    if (std::abs(ConstrainOffset(contentSize_).y) > kOut)
        delta.y *= 0.5f;
    addVelocity(delta);
    e.StopPropagation();
    Scroll(delta);
    StartScroll();
}

void qzUIScrollView::StartScroll() {
    if (dragEffect == DragEffect::None) {
        velocity = {0, 0};
        damping = false;
        raise(onScrollFinished);
        return;
    }
    damping = true;
    if (dragEffect == DragEffect::MomentumAndSpring) {
        const engine::Vec2 c = ConstrainOffset(contentSize_);
        for (int axis = 0; axis < 2; ++axis)
            if (std::abs(c[axis]) > kOut)
                velocity[axis] *= 0.5f;
    }
}

// Velocity decays on each call, during a drag too, so holding still before the release loses
// momentum: ten frames leave about 0.35 of it. While damping or spring is set the content goes
// straight to scrollDest; otherwise, as in a drag, it closes 60% of the gap per frame, so 100
// units become 40 and then 16.
void qzUIScrollView::AfterUpdate() {
    const float dt = world().time().deltaTime;
    // Taken before the flags change, so the frame that ends the motion still applies its last
    // step.
    const bool moving = damping || spring;
    engine::Vec2 step{0, 0};
    const engine::Vec2 c =
        moving ? ConstrainOffset({std::max(contentSize_.x, width()), std::max(contentSize_.y, height())})
               : engine::Vec2{0, 0};
    velocity *= kDecay;
    if (damping) {
        for (int axis = 0; axis < 2; ++axis)
            if (std::abs(c[axis]) > kOut) {
                if (dragEffect == DragEffect::MomentumAndSpring)
                    spring = true;
                else
                    velocity[axis] = 0;
            }
        if (velocity.x * velocity.x + velocity.y * velocity.y < 1) {
            damping = false;
            velocity = {0, 0};
        } else {
            step = velocity * dt;
        }
    }
    if (spring) {
        const engine::Vec2 s = -qzMath::SpringLerp(kSpringStrength, dt) * c;
        // Once the spring's step is tiny, the whole remaining correction replaces the step,
        // momentum included, so the offset lands on the edge instead of creeping towards it.
        if (s.x * s.x + s.y * s.y < kSpringEnd) {
            spring = false;
            step = -c;
        } else {
            step += s;
        }
    }
    engine::Object* content = contentAnchor.get();
    if (moving) {
        Scroll(step);
        if (content)
            content->transform().setLocalPosition(scrollDest);
        if (damping || spring)
            raise(onScrollFinished);
    } else if (content) {
        const engine::Vec3 at = content->transform().localPosition();
        if (at != scrollDest)
            content->transform().setLocalPosition(at + (scrollDest - at) * kFollow);
    }
}

} // namespace qz2D
