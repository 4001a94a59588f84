// Control effects: transitions along the easing curves against worked values, the wiring per condition,
// and effect settings read from their JSON form.
#include "framework/anim/qzEase.h"
#include "framework/render/qzSprite.h"
#include "framework/ui/EffectFile.h"
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIEffect.h"
#include "framework/ui/qzUIToggle.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/UiWorld.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using engine::Vec3;
using qz2D::EffectEventType;
using qz2D::qzEase;
using qz2D::qzUIEffect;
using zel::test::UiWorld;

// A 100 × 100 button at the centre with an effect component; frames of 0.05 s.
class Effect : public ::testing::Test {
protected:
    // The effect component is created with no settings, so a test adds its effects by AddEffect
    // afterwards. The sprite sits on the same object as the button, for the effects on offset and
    // colour.
    void make(bool grab = false) {
        ui.build([&] {
            button = &ui.add<qz2D::qzUIButton>("button", nullptr, {0, 0}, {100, 100});
            button->grabMouseOrTouch = grab;
            face = &button->object().addComponent<qz2D::qzSprite>();
            effect = &button->object().addComponent<qzUIEffect>();
        });
    }
    void stepSeconds(float s) {
        // Adding a half rounds to the nearest frame. A quotient such as 0.15 / 0.05 can come out
        // just under 3 in floating point and would otherwise be cut to 2 frames.
        const int frames = int(s / 0.05f + 0.5f);
        for (int i = 0; i < frames; ++i)
            ui.world().step(0.05f);
    }
    Vec3 scale() const { return button->transform().localScale(); }

    UiWorld ui;
    qz2D::qzUIButton* button = nullptr;
    qz2D::qzSprite* face = nullptr;
    qzUIEffect* effect = nullptr;
};

// For values in the middle of a transition, where rounding adds up. End values are mostly compared
// with EXPECT_EQ instead, since a finished transition must land on its target exactly.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// The scale runs from 1 to 1.2 in 0.2 s. The step that notices the hover already ticks once, so
// one more frame makes 0.1 s, half the way, or 1.1. Three further frames pass the end and the
// value holds at 1.2. The way back takes the same time with the same curve.
TEST_F(Effect, AHoverScaleGoesAndReturnsLinearly) {
    make();
    effect->AddEffect_Scale(&button->object(), EffectEventType::Hover, qzEase::Type::Linear, {1.2f, 1.2f, 1},
                            0.2f);
    // Starts outside the button, so that the next move is a real entry.
    ui.mouseTo({200, 0});
    ui.world().step(0.05f);
    ui.mouseTo({0, 0});
    ui.world().step(0.05f); // hover-in, and the first tick
    stepSeconds(0.05f);
    expectNear(scale(), {1.1f, 1.1f, 1});
    stepSeconds(0.15f);
    expectNear(scale(), {1.2f, 1.2f, 1});
    // The component switches itself off when nothing is moving; the hover-out below has to wake it
    // again, or the scale would stay at 1.2.
    EXPECT_FALSE(effect->enabled()) << "idle once every state is";
    ui.mouseTo({200, 0});
    ui.world().step(0.05f);
    stepSeconds(0.05f);
    expectNear(scale(), {1.1f, 1.1f, 1});
    stepSeconds(0.2f);
    EXPECT_EQ(scale(), (Vec3{1, 1, 1})) << "back to normal, exactly";
}

TEST_F(Effect, BackOutPassesTheTargetAndEndsOnIt) {
    make();
    effect->AddEffect_Scale(&button->object(), EffectEventType::Hover, qzEase::Type::BackOut, {2, 2, 1}, 1);
    ui.mouseTo({0, 0});
    float most = 0;
    // 25 frames of 0.05 s make 1.25 s, past the duration of 1 s, so the loop covers the whole
    // curve and the frames after it. The maximum is kept because the overshoot has gone by the
    // end.
    for (int i = 0; i < 25; ++i) {
        ui.world().step(0.05f);
        most = std::max(most, scale().x);
    }
    EXPECT_GT(most, 2.05f) << "the curve overshoots";
    EXPECT_EQ(scale(), (Vec3{2, 2, 1}));
}

// Leaving the button while it is pressed ends the press scale on a plain button. A grabbing one
// still owns the pointer, so it keeps the scale at 0.5 until the mouse button comes up.
TEST_F(Effect, APressScaleWaitsForTheReleaseOnAGrabbingButton) {
    for (bool grab : {true, false}) {
        SCOPED_TRACE(grab ? "grabbing" : "plain");
        make(grab);
        effect->AddEffect_Scale(&button->object(), EffectEventType::Press, qzEase::Type::Linear,
                                {0.5f, 0.5f, 1}, 0);
        ui.mouseTo({0, 0});
        ui.mouseDown();
        ui.world().step(0.05f);
        ui.world().step(0.05f);
        EXPECT_EQ(scale(), (Vec3{0.5f, 0.5f, 1})) << "a duration of 0 lands on the first tick";
        ui.mouseTo({200, 0}); // dragged out while pressed
        stepSeconds(0.2f);
        EXPECT_EQ(scale().x, grab ? 0.5f : 1.0f);
        ui.mouseUp();
        stepSeconds(0.1f);
        EXPECT_EQ(scale(), (Vec3{1, 1, 1})) << "the release restores the normal (no hover value)";
        // Each round makes a new button at the same place; the old one has to go, or the next
        // round would have two under the pointer.
        ui.world().destroyImmediate(button->object());
    }
}

TEST_F(Effect, OffsetAndColourFollowDeactivation) {
    make();
    // Set before the effects are added, because AddEffect takes the current value as the normal to
    // return to.
    face->offset({3, 4});
    effect->AddEffect_Offset(face, EffectEventType::Deactive, qzEase::Type::Linear, {0, -10}, 0.1f);
    effect->AddEffect_Color(face, EffectEventType::Deactive, qzEase::Type::Linear, {1, 1, 1, 0}, 0.1f);
    button->activeSelf(false);
    ui.world().step(0.05f);
    // One frame is half of the 0.1 s: x goes from 3 towards 0 and reads 1.5, y goes from 4 towards
    // -10 and reads -3, alpha goes from 1 to 0 and reads 0.5.
    EXPECT_NEAR(face->offset().x, 1.5f, 1e-5);
    EXPECT_NEAR(face->offset().y, -3, 1e-5);
    EXPECT_NEAR(face->color().a, 0.5f, 1e-5);
    stepSeconds(0.1f);
    EXPECT_EQ(face->offset(), (engine::Vec2{0, -10}));
    EXPECT_EQ(face->color().a, 0);
    button->activeSelf(true);
    stepSeconds(0.1f);
    EXPECT_EQ(face->offset(), (engine::Vec2{3, 4})) << "normal is the value when the effect was added";
    EXPECT_EQ(face->color(), engine::Color::white());
}

// Three components show what the Unchecked condition needs. On a toggle it gets one listener for
// each direction, on a button the effect is stored but never wired, and on an object without a
// control no state is made at all.
TEST(EffectWiring, UncheckedActsOnTogglesOnlyAndNeedsAControl) {
    UiWorld ui;
    qz2D::qzUIToggle* toggle = nullptr;
    qz2D::qzUIButton* button = nullptr;
    qzUIEffect *onToggle = nullptr, *onButton = nullptr, *alone = nullptr;
    engine::Object* bare = nullptr;
    ui.build([&] {
        toggle = &ui.add<qz2D::qzUIToggle>("toggle", nullptr, {0, 0}, {10, 10});
        onToggle = &toggle->object().addComponent<qzUIEffect>();
        button = &ui.add<qz2D::qzUIButton>("button", nullptr, {50, 0}, {10, 10});
        onButton = &button->object().addComponent<qzUIEffect>();
        bare = &ui.world().createObject("bare");
        alone = &bare->addComponent<qzUIEffect>();
        // Put straight into the component's list before creation, to cover the authored path; the
        // AddEffect_Scale call on the same component later covers the other.
        qz2D::EffectInfo_Scale info;
        info.duration = 0;
        info.target = bare;
        info.propInfos.push_back({EffectEventType::Unchecked, {3, 3, 3}});
        alone->scaleInfos.push_back(info);
    });
    onToggle->AddEffect_Scale(&toggle->object(), EffectEventType::Unchecked, qzEase::Type::Linear, {2, 2, 2},
                              0);
    // Sums the listeners over every slot of the button. A comparison before and after is needed
    // because the button has listeners of its own, so the total does not start at 0.
    const auto listeners = [&] {
        std::size_t n = 0;
        for (std::string_view name : button->GetEventNames())
            n += button->FindSlot(name)->size();
        return n;
    };
    const std::size_t before = listeners();
    onButton->AddEffect_Scale(&button->object(), EffectEventType::Unchecked, qzEase::Type::Linear, {2, 2, 2},
                              0);
    alone->AddEffect_Scale(bare, EffectEventType::Hover, qzEase::Type::Linear, {2, 2, 2}, 0);
    EXPECT_EQ(onToggle->states.size(), 1u);
    EXPECT_EQ(toggle->onUnchecked->size(), 1u);
    EXPECT_EQ(toggle->onChecked->size(), 1u);
    EXPECT_EQ(onButton->states.size(), 1u);
    EXPECT_EQ(listeners(), before) << "ignored on a button";
    EXPECT_EQ(button->FindSlot("onUnchecked"), nullptr);
    EXPECT_TRUE(alone->states.empty()) << "no control: nothing at creation nor from AddEffect";
    // Brings the toggle into the checked state first, so that isChecked(false) is a change and
    // raises onUnchecked. With a duration of 0 one step is enough to see the result.
    toggle->Internal_SetChecked(true);
    toggle->isChecked(false);
    ui.step();
    EXPECT_EQ(toggle->transform().localScale(), (Vec3{2, 2, 2}));
    toggle->isChecked(true);
    ui.step();
    EXPECT_EQ(toggle->transform().localScale(), (Vec3{1, 1, 1}));
}

// Equal listeners are merged, different ones are not. The two Hover values differ, so both stay on
// hover-in, but the way back to normal is the same function for both and is added once. Without
// the merge onHoverOut would hold 4.
TEST(EffectWiring, SharedListenersAreRegisteredOnce) {
    UiWorld ui;
    qz2D::qzUIButton* button = nullptr;
    ui.build([&] {
        button = &ui.add<qz2D::qzUIButton>("button", nullptr, {0, 0}, {10, 10});
        auto& effect = button->object().addComponent<qzUIEffect>();
        qz2D::EffectInfo_Scale info;
        info.target = &button->object();
        info.propInfos.push_back({EffectEventType::Hover, {2, 2, 2}});
        info.propInfos.push_back({EffectEventType::Hover, {3, 3, 3}});
        info.propInfos.push_back({EffectEventType::Press, {4, 4, 4}});
        effect.scaleInfos.push_back(info);
    });
    // Two listeners towards each val on hover-in; one towards normal on hover-out, plus the press's
    // normal-unless-grabbed one and the button's own.
    EXPECT_EQ(button->onHoverIn->size(), 2u);
    EXPECT_EQ(button->onHoverOut->size(), 3u);
    EXPECT_EQ(button->onPressUp->size(), 2u) << "towards the hover value, and the button's own";
}

TEST(EffectFile, ReadsInfosByNameAndNumber) {
    // Mixes both spellings on purpose: curves and conditions may be given by number, as with 34
    // for BackOut and 1 for Press, or by name, as with QuadOut and Hover.
    const char* text = R"({ "kind": "qzUIEffect",
        "scaleInfos": [ { "target": "", "duration": 0.15, "curveType": 34,
                          "propInfos": [ { "type": "Hover", "val": [1.1, 1.1, 1] }, { "type": 1, "val": [0.9, 0.9, 1] } ] } ],
        "offsetInfos": [ { "target": "face", "normal": [0, 0], "curveType": "QuadOut",
                           "propInfos": [ { "type": "Press", "val": [0, -2] } ] } ],
        "colorInfos": [ { "target": "face", "customCurve": true, "curve": [[0, 0, 0, 0], [1, 1, 0, 0]],
                          "propInfos": [ { "type": "Deactive", "val": [1, 1, 1, 0.25] } ] } ] })";
    auto s = qz2D::parseEffectSettings(text, "button.json");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->scaleInfos.size(), 1u);
    const auto& scale = s->scaleInfos[0];
    // A missing normal is remembered as missing, not read as a value, so that the component can
    // take it from the target. The offset entry gives one, even though it is zero, and so has the
    // flag set.
    EXPECT_FALSE(scale.hasNormal);
    EXPECT_EQ(scale.info.curveType, qzEase::Type::BackOut);
    EXPECT_FLOAT_EQ(scale.info.duration, 0.15f);
    ASSERT_EQ(scale.info.propInfos.size(), 2u);
    EXPECT_EQ(scale.info.propInfos[1].type, EffectEventType::Press);
    EXPECT_EQ(scale.info.GetValue(EffectEventType::Press), (Vec3{0.9f, 0.9f, 1}));
    // No Deactive entry exists in this info, so GetValue falls back to the normal, which is still
    // at its default of 1 here.
    EXPECT_EQ(scale.info.GetValue(EffectEventType::Deactive), (Vec3{1, 1, 1})) << "normal without a prop";
    EXPECT_EQ(s->offsetInfos[0].target, "face");
    EXPECT_TRUE(s->offsetInfos[0].hasNormal);
    EXPECT_EQ(s->offsetInfos[0].info.curveType, qzEase::Type::QuadOut);
    const auto& color = s->colorInfos[0].info;
    EXPECT_TRUE(color.customCurve);
    EXPECT_EQ(color.curve.length(), 2u);
    EXPECT_FLOAT_EQ(color.GetCurveFunction()(0.5f), 0.5f) << "the smooth key curve's middle";
    EXPECT_FLOAT_EQ(color.propInfos[0].val.a, 0.25f);
}

// The four cases are a misspelt key, a curve number out of range, a colour with too few parts and
// a file of another kind. Each must fail as a whole and log the full path to the field, with list
// indices, so that an author can find the mistake.
TEST(EffectFile, RejectsBadFilesNamingTheField) {
    engine::testkit::LogCapture capture;
    struct Case {
        const char* text;
        const char* field;
    };
    for (const Case& c :
         {Case{R"({ "kind": "qzUIEffect", "scaleInfos": [ { "duraton": 1 } ] })", "scaleInfos[0].duraton"},
          Case{R"({ "kind": "qzUIEffect", "scaleInfos": [ { "curveType": 44 } ] })",
               "scaleInfos[0].curveType"},
          Case{R"({ "kind": "qzUIEffect", "colorInfos": [ { "propInfos": [ { "val": [1, 1] } ] } ] })",
               "colorInfos[0].propInfos[0].val"},
          Case{R"({ "kind": "qzAtlas" })", "kind"}}) {
        SCOPED_TRACE(c.field);
        // Drops the lines of the previous case; otherwise a message left over from it could be
        // taken for this one's.
        engine::log::clearCaptured();
        EXPECT_FALSE(qz2D::parseEffectSettings(c.text, "bad.json"));
        const std::string wanted = std::string("bad.json: field \"") + c.field + "\"";
        bool found = false;
        for (const engine::LogLine& line : engine::log::captured())
            found = found || line.text.find(wanted) != std::string::npos;
        EXPECT_TRUE(found);
    }
}

TEST(EffectFile, AFolderRegistersAndTheComponentResolvesPaths) {
    engine::testkit::TempDir dir;
    std::filesystem::create_directories(dir / "buttons");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the folder is read.
    std::ofstream(dir / "buttons" / "press.json") << R"({ "kind": "qzUIEffect",
        "scaleInfos": [ { "target": "face", "duration": 0, "propInfos": [ { "type": "Press", "val": [0.5, 0.5, 1] } ] } ] })";
    std::ofstream(dir / "broken.json") << "{";
    UiWorld ui;
    // One of two files counts: the broken one is skipped and does not stop the other from
    // registering. The load path below is "effect/" followed by the path inside the folder,
    // without the extension.
    EXPECT_EQ(qz2D::registerEffectFolder(ui.world(), dir.path()), 1);
    auto* settings = ui.world().load<qz2D::qzUIEffectSettings>("effect/buttons/press");
    ASSERT_TRUE(settings);
    qz2D::qzUIButton* button = nullptr;
    engine::Object* face = nullptr;
    ui.build([&] {
        button = &ui.add<qz2D::qzUIButton>("button", nullptr, {0, 0}, {100, 100});
        // The settings name their target by the path "face", so the child has to exist with that
        // name, and with its scale already set, when the effect is created. That scale of 2
        // becomes the normal, as the file gives none.
        face = &ui.world().createObject("face", &button->object().transform());
        face->transform().setLocalScale({2, 2, 2});
        button->object().addComponent<qzUIEffect>().settings = settings;
    });
    ui.mouseTo({0, 0});
    ui.mouseDown();
    ui.step(2);
    EXPECT_EQ(face->transform().localScale(), (Vec3{0.5f, 0.5f, 1}));
    ui.mouseUp();
    ui.step(2);
    EXPECT_EQ(face->transform().localScale(), (Vec3{2, 2, 2})) << "normal is the target's value at creation";
}

} // namespace
