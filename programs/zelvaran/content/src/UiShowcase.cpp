// UiShowcase.cpp — the showcase's rows, wiring and logs.
#include "programs/zelvaran/UiShowcase.h"

#include "framework/render/qzSpriteBase.h"
#include "framework/render/qzSpriteColorController.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/ui/EffectFile.h"
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIEffect.h"
#include "framework/ui/qzUIMng.h"
#include "framework/ui/qzUIPanel.h"
#include "framework/ui/qzUIProgressBar.h"
#include "framework/ui/qzUIScrollView.h"
#include "framework/ui/qzUIToggleGroup.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/TextSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelvaran {

namespace {

using qz2D::qzUIEvent;
using qz2D::qzUIEventFunc;

// Listeners can also be called while an event passes through other controls; this test picks the
// call on the control the event is meant for.
bool atTarget(const qzUIEvent& e) {
    return e.eventPhase == qz2D::qzUIEventPhase::Target;
}

// A listener acting once per event, in its target phase.
qzUIEventFunc onTarget(std::function<void(qzUIEvent&)> f) {
    return qzUIEventFunc([f = std::move(f)](qzUIEvent& e) {
        if (atTarget(e))
            f(e);
    });
}

// One decimal as logged, with what rounds to zero written as 0.0 rather than −0.0.
double tidy(float v) {
    // A value of −0.04 would print as "-0.0" with one decimal; here it becomes 0.0, while −0.05
    // and beyond keep their sign.
    return std::fabs(v) < 0.05f ? 0.0 : double(v);
}

constexpr engine::Color kRowText{0x1B / 255.0f, 0x1B / 255.0f, 0x1F / 255.0f, 1};

} // namespace

// Done at creation rather than in Start, so the group has its members early. Unset radios are
// skipped.
void UiShowcase::OnCreate() {
    if (qz2D::qzUIToggleGroup* group = radios.get())
        for (const auto& r : {radio0, radio1, radio2})
            if (r)
                group->toggles.emplace_back(r.get());
}

// Rows are made before hideUncheckedMarks, whose last step registers the panel's children; rows
// lying under the panel are then included.
void UiShowcase::Start() {
    makeRows();
    hideUncheckedMarks();
    // The control is captured by reference, which holds because the listener belongs to that same
    // control.
    const auto clicked = [this](qz2D::qzUIControl& c) {
        c.AddEventListener("onClick",
                           onTarget([this, &c](qzUIEvent&) { say("click " + c.object().name()); }));
    };
    if (press)
        clicked(*press);
    if (fade) {
        clicked(*fade);
        fade->AddEventListener("onClick", onTarget([this](qzUIEvent&) {
                                   // A press during a running fade is still logged as a click but
                                   // starts nothing. Otherwise the panel's active flag picks the
                                   // direction, and a timer of 0 hands the fade over to stepFade.
                                   if (fadeTimer_ >= 0 || !panel)
                                       return;
                                   fadingOut_ = panel->object().activeSelf();
                                   fadeTimer_ = 0;
                                   if (fadingOut_)
                                       panel->StartFadeOut();
                                   else
                                       panel->StartFadeIn();
                               }));
    }
    if (qz2D::qzUIToggle* s = sound.get())
        s->AddEventListener(
            "onClick", onTarget([this, s](qzUIEvent&) { say(s->isChecked() ? "sound on" : "sound off"); }));
    if (qz2D::qzUIToggleGroup* group = radios.get())
        group->AddEventListener("onCheckChanged", onTarget([this, group](qzUIEvent&) {
                                    say("radio " + std::to_string(group->index()));
                                }));
    if (qz2D::qzUIProgressBar* bar = progress.get()) {
        // The cast relies on the event being a pointer event, so this handler belongs on press and
        // hover events alone.
        const auto follow = onTarget([this](qzUIEvent& e) {
            setProgressAt(static_cast<qz2D::qzUIPointEvent&>(e).mainPoint().worldPos.x);
        });
        bar->AddEventListener("onPressDown", follow);
        bar->AddEventListener("onHoverMove", onTarget([this, bar](qzUIEvent& e) {
                                  qz2D::qzUIMng* m = qz2D::qzUIMng::inst(world());
                                  const auto& p = static_cast<qz2D::qzUIPointEvent&>(e).mainPoint();
                                  // Moving over the bar is not enough: the first pointer must have
                                  // been pressed on this bar, so a drag that began elsewhere
                                  // leaves the progress as it is.
                                  if (m && m->mousePoints[0].pressed.get() == bar)
                                      setProgressAt(p.worldPos.x);
                              }));
        // The value is logged on release, giving one line for a whole drag instead of one for each
        // move.
        bar->AddEventListener("onPressUp", onTarget([this, bar](qzUIEvent&) {
                                  char line[32];
                                  std::snprintf(line, sizeof line, "progress %.2f", double(bar->progress()));
                                  say(line);
                              }));
    }
    if (list)
        list->AddEventListener("onFocus", onTarget([this](qzUIEvent&) { say("focus list"); }));
}

// Builds the list's content in code: a plate, a button, an effect and a caption for each row.
// Without a view or its content anchor nothing is made.
void UiShowcase::makeRows() {
    qz2D::qzUIScrollView* view = list.get();
    engine::Object* content = view ? view->contentAnchor.get() : nullptr;
    if (!content)
        return;
    for (int i = 0; i < rows; ++i) {
        const std::string name = "row " + std::to_string(i + 1);
        engine::Object& row = world().createObject(name, &content->transform());
        // Rows hang downwards from the anchor, placed by their centres: with a pitch of 36 the
        // first lies at −18 and the second at −54. A row height of 32 leaves gaps of 4 between
        // them.
        row.transform().setLocalPosition({0, -(float(i) + 0.5f) * rowPitch, 0});
        auto& plate = row.addComponent<sprites::BorderedSprite>();
        plate.atlas(world().load<qz2D::qzAtlas>("atlas/uikit"));
        plate.frame("row");
        plate.size(rowSize);
        plate.depth(2);
        auto& button = row.addComponent<qz2D::qzUIButton>();
        button.width(rowSize.x);
        button.height(rowSize.y);
        // The row keeps the pointer while pressed, and a drag of dragThreshold passes it to the list.
        button.grabMouseOrTouch = true;
        button.allowDrag = false;
        row.addComponent<qz2D::qzUIEffect>().settings = rowEffect;
        engine::Object& caption = world().createObject("text", &row.transform());
        // The caption starts 14 units in from the row's left edge, at −106 for a width of 240; its
        // left anchor lets names of any length begin there.
        caption.transform().setLocalPosition({-rowSize.x / 2 + 14, 1, 0});
        auto& text = caption.addComponent<sprites::TextSprite>();
        text.bitmapFont(font.get());
        text.text(std::string_view(name));
        text.scale({0.45f, 0.45f});
        text.anchor(qz2D::Anchor::MidLeft);
        text.color(kRowText);
        // One above the plate's depth of 2, to keep the caption apart from its background.
        text.depth(3);
        // The name is copied into both listeners, as the loop's string is gone when they run.
        button.AddEventListener("onClick", onTarget([this, name](qzUIEvent&) { say("click " + name); }));
        button.AddEventListener("onFocus", onTarget([this, name](qzUIEvent&) { say("focus " + name); }));
    }
    // The scroll range is set from the row count, 200 * 36 = 7200 high. This and the two steps
    // after it run once, when the whole content exists.
    view->contentSize({view->width(), float(rows) * rowPitch});
    qz2D::qzUIMng::FindAndAddChild(*view);
    if (sprites::ClippingPlane* c = clip.get())
        c->add(*content);
}

// A mark is hidden through its alpha and its object stays active. The colours are registered after
// that, so the panel's controller meets the unchecked marks already transparent.
void UiShowcase::hideUncheckedMarks() {
    for (const auto& t : {sound, radio0, radio1, radio2}) {
        engine::Transform* check = t ? t->transform().findChild("check") : nullptr;
        auto* mark = check ? check->object().getComponent<qz2D::qzSpriteBase>() : nullptr;
        if (mark && !t->isChecked())
            mark->color({1, 1, 1, 0});
    }
    if (panel)
        if (auto* colors = panel->object().getComponent<qz2D::qzSpriteColorController>())
            colors->RegisterAllChildren();
}

// Measures from the bar's own position, taken as its zero end: a bar at x 100 with size 200,
// pressed at 150, gives 0.25. The result is passed on unclamped, and a bar without size is skipped
// to avoid dividing by zero.
void UiShowcase::setProgressAt(float worldX) {
    qz2D::qzUIProgressBar* bar = progress.get();
    if (!bar || bar->barSize() <= 0)
        return;
    bar->progress((worldX - bar->transform().position().x) / bar->barSize());
}

// The fade is stepped first because the list part returns early when there is no scroll view.
void UiShowcase::Update() {
    stepFade();
    qz2D::qzUIScrollView* view = list.get();
    if (!view)
        return;
    const float y = view->scrollOffset().y;
    const bool moving = view->dragging || view->damping || view->spring;
    // The start of a movement resets both extremes to the current offset, dropping what the
    // previous one left.
    if (moving && !listMoving_)
        lowest_ = highest_ = y;
    lowest_ = std::min(lowest_, y);
    highest_ = std::max(highest_, y);
    // The change from moving to resting happens once per movement, so one line is logged. Offsets
    // of 0, 40, −5 and 0 give "list rests at 0.0 after -5.0…40.0".
    if (listMoving_ && !moving) {
        char line[96];
        std::snprintf(line, sizeof line, "list rests at %.1f after %.1f…%.1f", tidy(y), tidy(lowest_),
                      tidy(highest_));
        say(line);
    }
    // Stored last, since both tests above compare with the previous frame's state.
    listMoving_ = moving;
}

// Drives the fade that the button started; a negative timer means there is none.
void UiShowcase::stepFade() {
    qz2D::qzUIPanel* p = panel.get();
    if (fadeTimer_ < 0 || !p)
        return;
    fadeTimer_ += world().time().deltaTime;
    // With fadeSeconds at 0.5, a timer of 0.1 gives 0.2. The lower bound of 0.001 keeps a duration
    // of zero from dividing by zero, and the cap makes the last step exactly 1.
    const float ratio = std::min(fadeTimer_ / std::max(fadeSeconds, 1e-3f), 1.0f);
    if (fadingOut_)
        p->FadeOut(ratio);
    else
        p->FadeIn(ratio);
    if (ratio < 1)
        return;
    // Going back to −1 lets the fade button act again. The Finish call follows the step at ratio
    // 1, and the log line comes after the panel is done.
    fadeTimer_ = -1;
    if (fadingOut_) {
        p->FinishFadeOut();
        say("panel hidden");
    } else {
        p->FinishFadeIn();
        say("panel shown");
    }
}

// The log line carries the "ui: " prefix, the status label the bare text. Without a label the log
// still gets it.
void UiShowcase::say(const std::string& line) {
    engine::log::info("ui: " + line);
    if (sprites::TextSprite* s = status.get())
        s->text(std::string_view(line));
}

// The font and the row effect are registered as resources, the scene's objects as references and
// the plain values as fields; a new member needs the matching kind.
void registerUiShowcase(engine::ComponentRegistry& registry) {
    registry.add<UiShowcase>("UiShowcase")
        .reference("press", &UiShowcase::press)
        .reference("fade", &UiShowcase::fade)
        .reference("sound", &UiShowcase::sound)
        .reference("radios", &UiShowcase::radios)
        .reference("radio0", &UiShowcase::radio0)
        .reference("radio1", &UiShowcase::radio1)
        .reference("radio2", &UiShowcase::radio2)
        .reference("panel", &UiShowcase::panel)
        .reference("progress", &UiShowcase::progress)
        .reference("list", &UiShowcase::list)
        .reference("clip", &UiShowcase::clip)
        .reference("status", &UiShowcase::status)
        .resource("font", &UiShowcase::font)
        .resource("rowEffect", &UiShowcase::rowEffect)
        .field("rows", &UiShowcase::rows)
        .field("rowSize", &UiShowcase::rowSize)
        .field("rowPitch", &UiShowcase::rowPitch)
        .field("fadeSeconds", &UiShowcase::fadeSeconds);
}

} // namespace zelvaran
