// The progress bar, the scroll view's drag, wheel, momentum and spring against worked numbers, the
// hand-over from a button inside the view, and the scroll bar's thumb and fade.
#include "framework/render/qzSprite.h"
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIEffect.h"
#include "framework/ui/qzUIProgressBar.h"
#include "framework/ui/qzUIScrollBar.h"
#include "framework/ui/qzUIScrollView.h"
#include "support/UiWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::TouchPhase;
using engine::Vec2;
using qz2D::DragEffect;
using qz2D::qzUIScrollView;
using zel::test::UiWorld;

// The decay and spring numbers below are worked for this step. The exponent 50 in springFraction
// stands for its 50 slices of one millisecond, so the two must change together.
constexpr float kDt = 0.05f;

// The spring fraction of strength 15 over one frame of kDt: 1 − (1 − 0.015)^50.
float springFraction() {
    // Each slice closes 1.5 % of the remaining distance, which compounds to about 0.53 per frame.
    return 1 - std::pow(1 - 0.015f, 50.0f);
}

TEST(ProgressBar, StoresTheClampedValueAndSizesItsBar) {
    UiWorld ui;
    qz2D::qzUIProgressBar* bar = nullptr;
    qz2D::qzSprite* fill = nullptr;
    ui.build([&] {
        bar = &ui.add<qz2D::qzUIProgressBar>("bar", nullptr, {0, 0}, {100, 10});
        // The test never assigns bar->bar. The control has to find this child sprite by itself,
        // which the check on bar->bar.get() proves.
        fill = &ui.world().createObject("__bar", &bar->object().transform()).addComponent<qz2D::qzSprite>();
        fill->spriteType(qz2D::qzSpriteType::Sliced);
        fill->customBorderSize(true);
        fill->leftBorderSize(4);
        fill->rightBorderSize(6);
        bar->barSize(100);
    });
    // Collects one entry per event raised, so its size shows whether a call to progress() raised
    // an event or was ignored as no change.
    std::vector<float> ratios;
    bar->AddEventListener("onProgressChanged", qz2D::qzUIEventFunc([&](qz2D::qzUIEvent& e) {
                              EXPECT_FALSE(e.bubbles);
                              ratios.push_back(static_cast<qz2D::qzUIRatioEvent&>(e).ratio);
                          }));
    EXPECT_EQ(bar->bar.get(), fill);
    bar->progress(0.5f);
    // A sliced sprite can't be narrower than its two borders, 4 + 6 = 10, so the progress is
    // spread over the remaining 90: 0.5 gives 55.
    EXPECT_FLOAT_EQ(fill->width(), 10 + 90 * 0.5f);
    bar->progress(1.7f);
    bar->progress(1.7f);
    EXPECT_EQ(bar->progress(), 1);
    EXPECT_EQ(ratios, (std::vector<float>{0.5f, 1, 1})) << "1.7 differs from the stored 1 each time";
    // Equal to the stored value, so no fourth event comes. The comparison is made on the raw
    // argument before clamping, which is why the second 1.7 did raise one.
    bar->progress(1);
    EXPECT_EQ(ratios.size(), 3u);
    fill->spriteType(qz2D::qzSpriteType::Simple);
    bar->direction = qz2D::Direction::Vertical;
    bar->progress(0.25f);
    // A simple sprite has no border minimum, so the size is plainly 100 × 0.25, applied to the
    // height because the direction is now vertical.
    EXPECT_FLOAT_EQ(fill->height(), 25);
}

// A 100 × 100 view at the centre over content 100 × 1000 whose node starts at (0, 0).
class ScrollView : public ::testing::Test {
protected:
    // Has to run first in each test, since view, content and row stay null until then. The row
    // fills the whole view at offset 0, so a press anywhere in the view lands on it unless a test
    // moves it away.
    void make(DragEffect effect) {
        ui.build([&] {
            view = &ui.add<qzUIScrollView>("view", nullptr, {0, 0}, {100, 100});
            content = &ui.world().createObject("content", &view->object().transform());
            view->contentAnchor = content;
            view->dragEffect = effect;
            view->contentSize({100, 1000});
            row = &ui.add<qz2D::qzUIButton>("row", content, {0, 0}, {100, 100});
            row->allowDrag = false;
        });
        view->AddEventListener("onScrollFinished",
                               qz2D::qzUIEventFunc([this](qz2D::qzUIEvent&) { ++finished; }));
        // The view and the row share one counter, so a count of zero proves that neither of them
        // was clicked.
        view->AddEventListener("onClick", qz2D::qzUIEventFunc([this](qz2D::qzUIEvent&) { ++clicks; }));
        row->AddEventListener("onClick", qz2D::qzUIEventFunc([this](qz2D::qzUIEvent&) { ++clicks; }));
    }
    void frame() { ui.world().step(kDt); }
    float offsetY() const { return view->scrollOffset().y; }

    UiWorld ui;
    qzUIScrollView* view = nullptr;
    engine::Object* content = nullptr;
    qz2D::qzUIButton* row = nullptr;
    int finished = 0, clicks = 0;
};

TEST_F(ScrollView, MomentumDecaysAndHoldsAtTheEdge) {
    make(DragEffect::Momentum);
    view->velocity = {0, 4000};
    view->StartScroll();
    frame();
    // The decay of 0.9 comes before the move: 4000 becomes 3600, which moves 180 in 0.05 s. The
    // next frame has 3240 and adds 162, for 342 in total.
    EXPECT_FLOAT_EQ(offsetY(), 3600 * kDt);
    frame();
    EXPECT_FLOAT_EQ(offsetY(), (3600 + 3240) * kDt);
    EXPECT_FLOAT_EQ(content->transform().localPosition().y, offsetY()) << "the node is put exactly";
    // The cap on frames turns a view that never settles into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 200 && view->damping; ++i)
        frame();
    EXPECT_FALSE(view->damping);
    EXPECT_EQ(offsetY(), 900) << "held at content − view";
    EXPECT_EQ(view->velocity, (Vec2{0, 0}));
}

TEST_F(ScrollView, TheSpringPullsBackAndLandsExactlyOnTheEdge) {
    make(DragEffect::MomentumAndSpring);
    // Scroll() is relative and doesn't clamp, so this places the view 50 beyond its top edge.
    view->Scroll({0, -50});
    view->velocity = {0, -100};
    view->StartScroll();
    EXPECT_EQ(view->velocity.y, -50) << "halved: released beyond the edge";
    frame();
    EXPECT_TRUE(view->spring);
    // velocity −50 × 0.9 moves −2.25; the spring pulls 50 × f back.
    EXPECT_NEAR(offsetY(), -50 - 45 * kDt + 50 * springFraction(), 1e-3);
    const float after1 = offsetY();
    frame();
    const float c = after1; // how far beyond the edge after frame 1
    // c is negative, so subtracting c × f moves the offset back towards 0. The velocity has
    // decayed from 45 to 40.5, giving about −25.73 − 2.03 + 13.65 = −14.11.
    EXPECT_NEAR(offsetY(), after1 - 40.5f * kDt - c * springFraction(), 1e-3);
    // Starts at 2 for the two frames already stepped, so that the count of finished events can be
    // compared with the total.
    int frames = 2;
    while ((view->spring || view->damping) && frames < 200) {
        frame();
        ++frames;
    }
    // The last step is the remaining distance (exact but for the float rounding of the bounds test).
    EXPECT_NEAR(offsetY(), 0, 1e-4);
    EXPECT_FALSE(view->spring);
    EXPECT_EQ(finished, frames - 1) << "raised each frame while moving, not on the last";
    finished = 0;
    // One more frame at rest must stay silent: the event belongs to movement, not to every update.
    frame();
    EXPECT_EQ(finished, 0);
}

TEST_F(ScrollView, TheWheelScrollsAndHalvesBeyondTheEdge) {
    make(DragEffect::MomentumAndSpring);
    qz2D::qzUIWheelEvent e;
    e.delta = 1;
    view->OnMouseWheel(e);
    // The step is halved according to where the offset stands before it, not where it ends. This
    // one starts at 0, still within bounds, and so takes the full 100 although it ends beyond the
    // edge.
    EXPECT_EQ(offsetY(), -100);
    EXPECT_TRUE(view->damping);
    view->OnMouseWheel(e);
    EXPECT_EQ(offsetY(), -150) << "halved once beyond the vertical bounds";
    e.delta = -2;
    view->OnMouseWheel(e);
    EXPECT_EQ(offsetY(), -50) << "+200, halved while still beyond";
    view->OnMouseWheel(e);
    EXPECT_EQ(offsetY(), 50) << "−50 still lies beyond";
    view->OnMouseWheel(e);
    EXPECT_EQ(offsetY(), 250) << "inside again: the whole 200";
}

TEST_F(ScrollView, AFingerDragsAtFullSpeedInsideAndHalfBeyond) {
    make(DragEffect::MomentumAndSpring);
    ui.touches({UiWorld::finger(0, {0, 45}, TouchPhase::Began)}); // on the view, above the row
    // Moved out of the view before the step that handles the touch, so that the press reaches the
    // view itself and not the button.
    row->transform().setLocalPosition({0, -200, 0});
    ui.step();
    EXPECT_TRUE(view->dragging);
    // At y = 55 the finger is already outside the view, whose top is at 50, yet the drag has to go
    // on.
    ui.touches({UiWorld::finger(0, {0, 55}, TouchPhase::Moved, {0, 10})});
    ui.step();
    EXPECT_NEAR(offsetY(), 10, 1e-3) << "a finger moving up shows content further down";
    // 0.67 of the drag's speed times the gain, then the frame's decay of 0.9.
    EXPECT_NEAR(view->velocity.y, 0.67f * (10 * 60) * 0.5f * 0.9f, 0.5f);
    EXPECT_NEAR(content->transform().localPosition().y, 6, 1e-3) << "the node follows 60 %";
    ui.step();
    // No finger movement here: the node covers 60 % of the remaining 4, so 6 + 2.4. While
    // dragging, scrollOffset is the target and the node eases towards it, so the two differ.
    EXPECT_NEAR(content->transform().localPosition().y, 8.4f, 1e-3);
    ui.touches({UiWorld::finger(0, {0, 35}, TouchPhase::Moved, {0, -20})});
    ui.step();
    // The whole 20 counts because the drag step began at 10, inside the bounds. The next step
    // begins at −10 and so only 5 of its 10 count.
    EXPECT_NEAR(offsetY(), -10, 1e-3);
    ui.touches({UiWorld::finger(0, {0, 25}, TouchPhase::Moved, {0, -10})});
    ui.step();
    EXPECT_NEAR(offsetY(), -15, 1e-3) << "half speed beyond the edge";
    ui.touches({UiWorld::finger(0, {0, 25}, TouchPhase::Ended)});
    ui.step();
    EXPECT_FALSE(view->dragging);
    EXPECT_TRUE(view->spring || view->damping);
    ui.touches({});
    ui.step(120);
    EXPECT_NEAR(offsetY(), 0, 1e-4);
}

TEST_F(ScrollView, AButtonHandsADragToTheView) {
    make(DragEffect::MomentumAndSpring);
    // Both passes use the same world, so the end of the loop body has to restore the state that
    // the next pass starts from.
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "touch");
        // Only the touch branch uses dy; with the mouse, the movement must come from the change of
        // position alone.
        const auto at = [&](float y, TouchPhase phase, float dy) {
            if (mouse) {
                ui.mouseTo({0, y});
                if (phase == TouchPhase::Began)
                    ui.mouseDown();
                if (phase == TouchPhase::Ended)
                    ui.mouseUp();
            } else {
                ui.touches({UiWorld::finger(0, {0, y}, phase, {0, dy})});
            }
            ui.step();
        };
        at(-30, TouchPhase::Began, 0);
        EXPECT_TRUE(row->pressing);
        // 20 from the press is still too little to count as a drag, so the row keeps the pointer.
        at(-10, TouchPhase::Moved, 20);
        EXPECT_TRUE(row->pressing);
        EXPECT_FALSE(view->dragging);
        at(10, TouchPhase::Moved, 20); // 40 from the press
        EXPECT_FALSE(row->pressing);
        EXPECT_TRUE(view->dragging) << "the view took the pointer";
        // Taken after the hand-over, so the check covers only the next 20 units and doesn't depend
        // on how the hand-over step itself scrolled.
        const float before = offsetY();
        at(30, TouchPhase::Moved, 20);
        EXPECT_NEAR(offsetY(), before + 20, 1e-3) << "and scrolls with it";
        at(30, TouchPhase::Ended, 0);
        EXPECT_FALSE(view->dragging);
        EXPECT_EQ(clicks, 0);
        ui.touches({});
        // The release leaves momentum. It has to run out before the offset is put back to 0, and
        // the further 30 steps let the node follow, so that the row lies under the pointer again.
        ui.step(150);
        view->Scroll(-view->scrollOffset());
        ui.step(30);
    }
}

// A vertical scroll bar 200 long beside a 200-high view over content 800.
class ScrollBar : public ::testing::Test {
protected:
    // The thumb needs the child name "__bar", as in the progress bar test. Sprite and button share
    // that object, so thumb and thumbButton show the same rectangle.
    void make(qz2D::ShowCondition show) {
        ui.build([&] {
            view = &ui.add<qzUIScrollView>("view", nullptr, {0, 0}, {100, 200});
            view->showCondition = show;
            view->contentSize({100, 800});
            bar = &ui.add<qz2D::qzUIScrollBar>("bar", nullptr, {100, 100}, {10, 200});
            track = &bar->object().addComponent<qz2D::qzSprite>();
            engine::Object& thumbObject = ui.world().createObject("__bar", &bar->object().transform());
            thumb = &thumbObject.addComponent<qz2D::qzSprite>();
            thumbButton = &thumbObject.addComponent<qz2D::qzUIButton>();
            thumbButton->width(10);
            thumbButton->height(50);
            thumbButton->anchor(qz2D::Anchor::TopLeft);
            bar->scrollView = view;
        });
    }
    UiWorld ui;
    qzUIScrollView* view = nullptr;
    qz2D::qzUIScrollBar* bar = nullptr;
    qz2D::qzSprite *track = nullptr, *thumb = nullptr;
    qz2D::qzUIButton* thumbButton = nullptr;
};

TEST_F(ScrollBar, TheThumbMirrorsTheOffset) {
    make(qz2D::ShowCondition::Always);
    EXPECT_FLOAT_EQ(bar->ratio, 0.25f);
    // View over content is 200 / 800 = 0.25, and the thumb takes that share of the 200 long track.
    // No frame is stepped in this test, so the bar has to follow each Scroll() or contentSize()
    // call at once.
    EXPECT_FLOAT_EQ(thumb->height(), 50);
    EXPECT_EQ(thumb->anchor(), qz2D::Anchor::TopLeft);
    EXPECT_TRUE(thumbButton->grabMouseOrTouch);
    view->Scroll({0, 400});
    EXPECT_FLOAT_EQ(bar->scrollOffset, 100);
    // 400 × 0.25 = 100 along the track, negative because y points up while the thumb travels down.
    EXPECT_FLOAT_EQ(thumb->transform().localPosition().y, -100);
    view->Scroll({0, -440}); // 40 beyond the top: squeezed by 10
    EXPECT_FLOAT_EQ(thumb->height(), 40);
    EXPECT_FLOAT_EQ(thumb->transform().localPosition().y, 0);
    // 800 × 0.25 = 200 is 50 past the travel of 200 − 50 = 150, and that excess uses up the full
    // height of 50.
    view->Scroll({0, 840}); // 800: the travel is 150, the thumb at 200 squeezed by 50
    EXPECT_FLOAT_EQ(thumb->height(), 0);
    view->contentSize({100, 400});
    EXPECT_FLOAT_EQ(bar->ratio, 0.5f);
    EXPECT_FLOAT_EQ(thumb->height(), 100 - (200 - 100)) << "offset 800 × 0.5 = 200 against a travel of 100";
}

TEST_F(ScrollBar, DraggingTheThumbScrollsTheView) {
    make(qz2D::ShowCondition::Always);
    // At offset 0 the thumb covers x 100 to 110 and y 100 down to 50, so this point lies on it.
    ui.touches({UiWorld::finger(0, {102, 95}, TouchPhase::Began)});
    ui.step();
    EXPECT_TRUE(bar->dragging);
    ui.touches({UiWorld::finger(0, {102, 85}, TouchPhase::Moved, {0, -10})});
    ui.step();
    // The thumb's movement is divided by the ratio: 10 / 0.25 = 40.
    EXPECT_NEAR(view->scrollOffset().y, 40, 1e-3) << "10 down the track is 40 down the content";
    ui.touches({UiWorld::finger(0, {102, 85}, TouchPhase::Ended)});
    ui.step();
    EXPECT_FALSE(bar->dragging);
}

TEST_F(ScrollBar, WhenDraggingItShowsWhileScrollingAndFadesAfterTheCooldown) {
    make(qz2D::ShowCondition::WhenDragging);
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(track->color().a, 0);
    EXPECT_EQ(thumb->color().a, 0);
    // The test adds no effect itself, so the bar must have created the one that drives its fade.
    ASSERT_TRUE(bar->object().getComponent<qz2D::qzUIEffect>());
    view->Scroll({0, 10});
    EXPECT_TRUE(bar->activeSelf());
    for (int i = 0; i < 5; ++i)
        ui.world().step(kDt);
    // Five frames are 0.25 s, half of the fade, so alpha is 0.5. Five more complete it.
    EXPECT_NEAR(track->color().a, 0.5f, 1e-4) << "fading in over 0.5 s";
    for (int i = 0; i < 5; ++i)
        ui.world().step(kDt);
    EXPECT_EQ(thumb->color().a, 1);
    qz2D::qzUIEvent finished;
    finished.bubbles = false;
    // Called directly, so that the cooldown starts at a known frame instead of when a real scroll
    // comes to rest.
    view->OnScrollFinished(finished);
    for (int i = 0; i < 9; ++i)
        ui.world().step(kDt);
    EXPECT_TRUE(bar->activeSelf()) << "0.45 s of a 0.5 s cooldown";
    ui.world().step(kDt);
    EXPECT_FALSE(bar->activeSelf());
    // activeSelf() turns false as the cooldown ends, before the sprites are transparent; these ten
    // frames give the fade out its 0.5 s.
    for (int i = 0; i < 10; ++i)
        ui.world().step(kDt);
    EXPECT_EQ(track->color().a, 0);
}

} // namespace
