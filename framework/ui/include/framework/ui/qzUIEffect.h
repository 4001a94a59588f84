// qzUIEffect.h — visual feedback for the control on the same object, without code: the local scale of an
// object, the offset of a sprite or the colour of a sprite tweens towards a value while the control is
// deactivated, pressed, hovered or unchecked, and back when the condition ends.
//
// Each effect is an info (what to animate, how long, along which curve, the value per condition) and a
// state that runs one transition at a time: Begin(to) starts from wherever the value is now, Tick moves it
// along the curve (overshooting curves carry it past `to`) and lands exactly on `to` at the end. The
// component ticks its states every frame while any runs, and disables itself when all are idle; a
// listener that starts a transition enables it again.
//
// Infos come from the authored lists (scaleInfos, offsetInfos, colorInfos) at creation, from an effect
// settings asset (`settings`, EffectFile.h: the same infos as data, targets named by path below this
// object) at start, once the objects below have made their sprites, or from the AddEffect_* calls.
// Without a control on the object none of them does anything.
//
// Wiring, per prop info (listeners on the control, never in the capture phase, acting in its target
// phase only):
//   Deactive   onDeactive → val             onActive → normal
//   Press      onPressDown → val            onPressUp → GetValue(Hover)
//              onHoverOut → normal (scale effects only; nothing while the control grabs the pointer)
//   Hover      onHoverIn → val              onHoverOut → normal
//   Unchecked  onUnchecked → val            onChecked → GetValue(Hover)   (toggles only; else ignored)
// The listeners towards `val` are one per prop info; the others one per state and kind, so a second prop
// info asking for the same one adds nothing.
#pragma once

#include "framework/anim/qzEase.h"
#include "framework/render/qzSpriteBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Curve.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qz2D {

class qzUIControl;
class qzUIEffectSettings;

enum class EffectEventType : std::int32_t { Deactive = 0, Press = 1, Hover = 2, Unchecked = 3 };

struct EffectInfo_Base {
    float duration = 1; // seconds per transition
    qzEase::Type curveType = qzEase::Type::Linear;
    bool customCurve = false;     // use `curve` instead of the easing table
    engine::AnimationCurve curve; // evaluated at the normalised time when customCurve is set

    qzEase::EaseFunc GetCurveFunction() const;
};

// The fields every derived info shares: the animated target, the value without any condition and the
// value per condition.
template <class Target, class Value> struct EffectInfoOf : EffectInfo_Base {
    struct PropInfo {
        EffectEventType type = EffectEventType::Hover;
        Value val{};
    };
    using TargetType = Target;
    using ValueType = Value;

    engine::Ref<Target> target;
    Value normal{};
    std::vector<PropInfo> propInfos;

    // The val of the first prop info of `type`, else normal.
    Value GetValue(EffectEventType type) const {
        for (const PropInfo& p : propInfos)
            if (p.type == type)
                return p.val;
        return normal;
    }
};

struct EffectInfo_Scale : EffectInfoOf<engine::Object, engine::Vec3> {
    EffectInfo_Scale() { normal = {1, 1, 1}; }
};
struct EffectInfo_Offset : EffectInfoOf<qzSpriteBase, engine::Vec2> {
    EffectInfo_Offset() { normal = {1, 1}; }
};
struct EffectInfo_Color : EffectInfoOf<qzSpriteBase, engine::Color> {
    EffectInfo_Color() { normal = engine::Color::white(); }
};

class EffectState_Base {
public:
    virtual ~EffectState_Base() = default;

    qzEase::EaseFunc func;
    float timer = 0;
    bool start = false; // a transition is running

    // Advances the running transition; true when idle afterwards.
    virtual bool Tick(float delta) {
        (void)delta;
        return true;
    }
};

template <class Info> class EffectStateOf : public EffectState_Base {
public:
    using Value = typename Info::ValueType;

    explicit EffectStateOf(Info i) : info(std::move(i)) { func = info.GetCurveFunction(); }

    Info info;
    Value from{}, to{};

    void Begin(Value target) {
        timer = 0;
        start = true;
        from = current();
        to = target;
    }
    bool Tick(float delta) override;

    // The target's value now (`to` when the target is gone), and writing it.
    Value current() const;
    void apply(Value v);
};

using EffectState_Scale = EffectStateOf<EffectInfo_Scale>;
using EffectState_Offset = EffectStateOf<EffectInfo_Offset>;
using EffectState_Color = EffectStateOf<EffectInfo_Color>;

class qzUIEffect : public engine::Component {
public:
    std::vector<EffectInfo_Scale> scaleInfos;
    std::vector<EffectInfo_Offset> offsetInfos;
    std::vector<EffectInfo_Color> colorInfos;
    engine::Ref<qzUIEffectSettings> settings;              // more infos as data, resolved at start
    std::vector<std::unique_ptr<EffectState_Base>> states; // in creation order

    void AddEffect_Scale(engine::Object* target, EffectEventType type, qzEase::Type curveType,
                         engine::Vec3 to, float duration);
    void AddEffect_Offset(qzSpriteBase* target, EffectEventType type, qzEase::Type curveType, engine::Vec2 to,
                          float duration);
    void AddEffect_Color(qzSpriteBase* target, EffectEventType type, qzEase::Type curveType, engine::Color to,
                         float duration);
    void AddState_Scale(qzUIControl& ctrl, std::unique_ptr<EffectState_Scale> state);
    void AddState_Offset(qzUIControl& ctrl, std::unique_ptr<EffectState_Offset> state);
    void AddState_Color(qzUIControl& ctrl, std::unique_ptr<EffectState_Color> state);

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    template <class Info>
    void addEffect(typename Info::TargetType* target, EffectEventType type, qzEase::Type curveType,
                   typename Info::ValueType to, float duration);
    template <class Info>
    void addState(qzUIControl& ctrl, std::unique_ptr<EffectStateOf<Info>> state,
                  bool restoreOnHoverOutAfterPress);
};

} // namespace qz2D
