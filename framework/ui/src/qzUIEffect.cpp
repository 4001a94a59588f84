// qzUIEffect.cpp — effect states, their wiring to the control's slots, and the per-frame tick.
#include "framework/ui/qzUIEffect.h"

#include "framework/ui/EffectFile.h"
#include "framework/ui/qzUIControl.h"
#include "framework/ui/qzUIToggle.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace qz2D {

namespace {

// The three readers fall back to a neutral value when the target is gone: scale 1, offset 0,
// white.
engine::Vec3 valueOf(const EffectInfo_Scale& i) {
    return i.target ? i.target->transform().localScale() : engine::Vec3{1, 1, 1};
}
engine::Vec2 valueOf(const EffectInfo_Offset& i) {
    return i.target ? i.target->offset() : engine::Vec2{0, 0};
}
engine::Color valueOf(const EffectInfo_Color& i) {
    return i.target ? i.target->color() : engine::Color::white();
}
// The writers do nothing once the target is gone, so a running effect may outlive the object it
// animates.
void write(EffectInfo_Scale& i, engine::Vec3 v) {
    if (engine::Object* o = i.target.get())
        o->transform().setLocalScale(v);
}
void write(EffectInfo_Offset& i, engine::Vec2 v) {
    if (qzSpriteBase* s = i.target.get())
        s->offset(v);
}
void write(EffectInfo_Color& i, engine::Color v) {
    if (qzSpriteBase* s = i.target.get())
        s->color(v);
}

// From 10 to 20, v = 0.25 gives 7.5 + 5 = 12.5. v is not clamped, so a curve that overshoots to
// 1.1 gives -1 + 22 = 21.
template <class V> V blend(V from, V to, float v) {
    return from * (1 - v) + to * v;
}
engine::Color blend(engine::Color from, engine::Color to, float v) {
    return {blend(from.r, to.r, v), blend(from.g, to.g, v), blend(from.b, to.b, v), blend(from.a, to.a, v)};
}

// The object at `path` ("a/b": child a, then its child b) below `root`; "" is root itself.
engine::Object* findBelow(engine::Object& root, const std::string& path) {
    engine::Transform* t = &root.transform();
    std::size_t at = 0;
    while (t && at < path.size()) {
        // find gives npos for the last name, and min turns that into the path's end. For "a/b" the
        // first pass takes "a" and moves to 2; the second takes "b" and moves to 4, past the end.
        const std::size_t slash = std::min(path.find('/', at), path.size());
        t = t->findChild(std::string_view(path).substr(at, slash - at));
        at = slash + 1;
    }
    return t ? &t->object() : nullptr;
}

bool atTarget(const qzUIEvent& e) {
    return e.eventPhase == qzUIEventPhase::Target;
}

// Keys of the shared listeners, one per state and kind.
constexpr char kToNormal[] = "normal";
constexpr char kToHover[] = "hover";
constexpr char kToNormalUnlessGrabbed[] = "normal unless grabbed";

} // namespace

// The custom curve is captured by value, so the returned function does not depend on this info
// staying alive.
qzEase::EaseFunc EffectInfo_Base::GetCurveFunction() const {
    if (customCurve)
        return [c = curve](float t) { return c.evaluate(t); };
    qzEase::Init();
    return qzEase::GetEaseFunc(curveType);
}

// Reads the live value from the target; without a target, the end value stands in for it.
template <class Info> typename EffectStateOf<Info>::Value EffectStateOf<Info>::current() const {
    return info.target ? valueOf(info) : to;
}

template <class Info> void EffectStateOf<Info>::apply(Value v) {
    write(info, v);
}

// Advances one state and returns true when it has nothing left to do, which is what Update
// collects. With a duration of 0.5 and steps of 0.2, the timer gives fractions 0.4 and 0.8, and
// the third step finishes.
template <class Info> bool EffectStateOf<Info>::Tick(float delta) {
    if (!start)
        return true;
    timer += delta;
    // Tested before the division below, so a duration of 0 finishes on the first tick instead of
    // dividing by zero.
    if (timer >= info.duration) {
        // The end value is written exactly, whatever the curve would return at its end.
        apply(to);
        timer = 0;
        start = false;
    } else {
        // Without an ease function the progress is linear.
        const float v = func ? func(timer / info.duration) : timer / info.duration;
        apply(blend(from, to, v));
    }
    return !start;
}

// The members are defined in this source file, so the three kinds are instantiated here for other
// units to link against.
template class EffectStateOf<EffectInfo_Scale>;
template class EffectStateOf<EffectInfo_Offset>;
template class EffectStateOf<EffectInfo_Color>;

// Resolves the data infos of a settings asset against this object.
template <class Info, class Resolve>
void addStored(qzUIEffect& effect, const std::vector<qzUIEffectSettings::Entry<Info>>& entries,
               Resolve resolve, void (qzUIEffect::*add)(qzUIControl&, std::unique_ptr<EffectStateOf<Info>>),
               qzUIControl& ctrl) {
    for (const auto& entry : entries) {
        Info info = entry.info;
        // The target must be set before the normal value is read, since without a stored normal
        // the target's present value becomes the one to return to.
        info.target = resolve(entry.target);
        if (!entry.hasNormal)
            info.normal = valueOf(info);
        (effect.*add)(ctrl, std::make_unique<EffectStateOf<Info>>(std::move(info)));
    }
}

// Wires the infos held by the component itself; those from the settings asset follow in Start.
// Without a control on the object there are no events to react to, so nothing is built.
void qzUIEffect::OnCreate() {
    qzUIControl* ctrl = object().getComponent<qzUIControl>();
    if (!ctrl)
        return;
    for (const EffectInfo_Scale& i : scaleInfos)
        AddState_Scale(*ctrl, std::make_unique<EffectState_Scale>(i));
    for (const EffectInfo_Offset& i : offsetInfos)
        AddState_Offset(*ctrl, std::make_unique<EffectState_Offset>(i));
    for (const EffectInfo_Color& i : colorInfos)
        AddState_Color(*ctrl, std::make_unique<EffectState_Color>(i));
}

void qzUIEffect::Start() {
    qzUIControl* ctrl = object().getComponent<qzUIControl>();
    if (!ctrl)
        return;
    if (const qzUIEffectSettings* s = settings.get()) {
        // Settings name their targets by path, which is looked up below this object, so the same
        // asset can serve several objects.
        const auto objectAt = [this](const std::string& path) -> engine::Object* {
            return findBelow(object(), path);
        };
        const auto spriteAt = [this](const std::string& path) -> qzSpriteBase* {
            engine::Object* o = findBelow(object(), path);
            return o ? o->getComponent<qzSpriteBase>() : nullptr;
        };
        addStored(*this, s->scaleInfos, objectAt, &qzUIEffect::AddState_Scale, *ctrl);
        addStored(*this, s->offsetInfos, spriteAt, &qzUIEffect::AddState_Offset, *ctrl);
        addStored(*this, s->colorInfos, spriteAt, &qzUIEffect::AddState_Color, *ctrl);
    }
}

// Runs while some state is animating, then disables the component; the listeners made in addState
// enable it again.
void qzUIEffect::Update() {
    bool idle = true;
    const float dt = world().time().deltaTime;
    for (const auto& s : states)
        idle = s->Tick(dt) && idle;
    if (idle)
        setEnabled(false);
}

template <class Info>
void qzUIEffect::addEffect(typename Info::TargetType* target, EffectEventType type, qzEase::Type curveType,
                           typename Info::ValueType to, float duration) {
    qzUIControl* ctrl = object().getComponent<qzUIControl>();
    if (!ctrl)
        return;
    Info info;
    info.duration = duration;
    info.target = target;
    info.curveType = curveType;
    // Takes the target's value at the time of this call as the normal one, so the target has to be
    // assigned first.
    info.normal = valueOf(info);
    info.propInfos.push_back({type, to});
    addState<Info>(*ctrl, std::make_unique<EffectStateOf<Info>>(std::move(info)),
                   std::is_same_v<Info, EffectInfo_Scale>);
}

void qzUIEffect::AddEffect_Scale(engine::Object* target, EffectEventType type, qzEase::Type curveType,
                                 engine::Vec3 to, float duration) {
    addEffect<EffectInfo_Scale>(target, type, curveType, to, duration);
}
void qzUIEffect::AddEffect_Offset(qzSpriteBase* target, EffectEventType type, qzEase::Type curveType,
                                  engine::Vec2 to, float duration) {
    addEffect<EffectInfo_Offset>(target, type, curveType, to, duration);
}
void qzUIEffect::AddEffect_Color(qzSpriteBase* target, EffectEventType type, qzEase::Type curveType,
                                 engine::Color to, float duration) {
    addEffect<EffectInfo_Color>(target, type, curveType, to, duration);
}

// Scale alone passes true: a press effect on it also returns to normal when the pointer leaves.
// Offset and colour do that just through a Hover entry.
void qzUIEffect::AddState_Scale(qzUIControl& ctrl, std::unique_ptr<EffectState_Scale> state) {
    addState<EffectInfo_Scale>(ctrl, std::move(state), true);
}
void qzUIEffect::AddState_Offset(qzUIControl& ctrl, std::unique_ptr<EffectState_Offset> state) {
    addState<EffectInfo_Offset>(ctrl, std::move(state), false);
}
void qzUIEffect::AddState_Color(qzUIControl& ctrl, std::unique_ptr<EffectState_Color> state) {
    addState<EffectInfo_Color>(ctrl, std::move(state), false);
}

template <class Info>
void qzUIEffect::addState(qzUIControl& ctrl, std::unique_ptr<EffectStateOf<Info>> owned,
                          bool restoreOnHoverOutAfterPress) {
    using Value = typename Info::ValueType;
    // The listeners capture this raw pointer. The state is on the heap, so it stays put when the
    // vector grows, but it must remain in states as long as they can be called.
    EffectStateOf<Info>* state = owned.get();
    states.push_back(std::move(owned));
    // Builds a listener from a function that supplies the value. It is called when the event
    // arrives, so the normal and hover values are read then and not at registration.
    const auto towards = [this, state](auto value) {
        return [this, state, value](qzUIEvent& e) {
            if (!atTarget(e))
                return;
            setEnabled(true);
            state->Begin(value());
        };
    };
    // Wraps a constant in a function, so that entries with their own value fit the same builder.
    const auto fixed = [](Value v) { return [v] { return v; }; };
    const auto normal = [state] { return state->info.normal; };
    const auto hover = [state] { return state->info.GetValue(EffectEventType::Hover); };
    // These two are shared by the state's entries. Two Press entries both add toHover to
    // onPressUp, and AddEventListener drops the repeat.
    const qzUIEventFunc toNormal(state, kToNormal, towards(normal));
    const qzUIEventFunc toHover(state, kToHover, towards(hover));
    const bool isToggle = dynamic_cast<qzUIToggle*>(&ctrl) != nullptr;
    for (const auto& prop : state->info.propInfos) {
        // The entry's address is the key, so each entry keeps a listener of its own. propInfos
        // must not be resized afterwards, or the keys would no longer match the entries.
        const qzUIEventFunc toVal(state, &prop, towards(fixed(prop.val)));
        switch (prop.type) {
        case EffectEventType::Deactive:
            ctrl.AddEventListener("onDeactive", toVal);
            ctrl.AddEventListener("onActive", toNormal);
            break;
        case EffectEventType::Press:
            ctrl.AddEventListener("onPressDown", toVal);
            // A release goes to the hover value, as the pointer is normally still over the
            // control.
            ctrl.AddEventListener("onPressUp", toHover);
            if (restoreOnHoverOutAfterPress)
                ctrl.AddEventListener(
                    "onHoverOut",
                    qzUIEventFunc(state, kToNormalUnlessGrabbed, [this, state, &ctrl](qzUIEvent& e) {
                        // While the control grabs the pointer, leaving its area is part of the
                        // drag, so the pressed value is kept.
                        if (!atTarget(e) || ctrl.grabMouseOrTouch)
                            return;
                        setEnabled(true);
                        state->Begin(state->info.normal);
                    }));
            break;
        case EffectEventType::Hover:
            ctrl.AddEventListener("onHoverIn", toVal);
            ctrl.AddEventListener("onHoverOut", toNormal);
            break;
        case EffectEventType::Unchecked:
            // The checked and unchecked events are wired for toggles alone; on another control the
            // entry has no effect.
            if (!isToggle)
                break;
            ctrl.AddEventListener("onUnchecked", toVal);
            ctrl.AddEventListener("onChecked", toHover);
            break;
        }
    }
}

} // namespace qz2D
