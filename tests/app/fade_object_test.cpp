// The fade of "fx/fadesystem": its timing per speed and direction, once per frame whatever the GUI passes,
// its events, its cover and its self-deletion.
#include "app/FadeObject.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Object.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using support::ShellWorld;

// A fade made from its template, with handlers that record each call.
struct FadeRun {
    // A missing template leaves object and fade null, so each test asserts fade before using it.
    explicit FadeRun(ShellWorld& shell) : w(shell) {
        object = w.world().instantiate("fx/fadesystem");
        fade = object ? object->getComponent<FadeObject>() : nullptr;
    }
    // Kept out of the constructor so that a test can also run a fade without handlers. The
    // handlers capture this, so a FadeRun must not be moved once it listens.
    void listen() {
        fade->start.add([this](engine::Object* go) { starts.push_back(go); });
        fade->end.add([this](engine::Object* go) {
            ends.push_back(go);
            // Handlers run inside step(), before runToEnd() counts that frame, so this is a
            // zero-based index: a fade that completes in the 101st step records 100.
            endFrame = frames;
        });
    }
    // Steps until the end handlers ran or `limit` frames passed; gives the frames run.
    int runToEnd(int limit) {
        // The limit applies to the total in frames, not to this call, so a second call with a
        // higher limit carries on where the first stopped.
        while (ends.empty() && frames < limit) {
            w.kit.step();
            ++frames;
        }
        return frames;
    }
    // The cover drawn in the last pass: its tint's alpha, or -1 when none was drawn.
    float coverAlpha() {
        // The cast to a reference throws std::bad_cast if the world's GUI is of another kind, so a
        // wrong setup can't pass unnoticed.
        auto& gui = dynamic_cast<engine::HeadlessGui&>(w.world().gui());
        for (const auto& call : gui.calls())
            if (call.kind == engine::HeadlessGui::Call::Kind::Texture)
                return call.tint.a;
        // No real opacity is negative, so this can't be confused with a fully transparent cover,
        // which gives 0.
        return -1;
    }

    ShellWorld& w;
    engine::Object* object = nullptr;
    FadeObject* fade = nullptr;
    std::vector<engine::Object*> starts, ends;
    int frames = 0, endFrame = -1;
};

// A speed of 0.2 needs 1 / 0.2 = 5 s and 0.5 needs 2 s. Fading in takes the cover from 1 to 0,
// fading out from 0 to 1. The cases with a layout pass call the GUI code more often per frame and
// must still take the same time.
TEST(FadeObjectTest, CompletesAfterTheSummedFrameTimeThatItsSpeedNeeds) {
    struct Case {
        float speed;
        bool fadein;
        bool layoutPass; // the Layout call of the GUI pass switched back on
        double seconds;  // 1 / speed
        float finalAlpha;
    };
    const Case cases[] = {
        {0.2f, true, false, 5, 0}, {0.5f, true, false, 2, 0}, {0.5f, false, false, 2, 1},
        {0.2f, true, true, 5, 0},  {0.5f, false, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << (c.fadein ? " in" : " out")
                                          << (c.layoutPass ? " with layout" : ""));
        ShellWorld shell;
        FadeRun run(shell);
        ASSERT_NE(run.fade, nullptr);
        run.fade->ntime = c.speed;
        run.fade->fadein = c.fadein;
        run.fade->useGuiLayout = c.layoutPass;
        run.listen();
        const float dt = shell.kit.frameSeconds();
        // The number of whole frames in half the fade: at speed 0.5 that is 1 s, when the cover
        // should be near 0.5 in either direction.
        const int half = int(c.seconds / 2 / dt);
        run.runToEnd(half);
        EXPECT_TRUE(run.ends.empty());
        EXPECT_NEAR(run.coverAlpha(), 0.5f, 0.02f) << "half way";
        run.runToEnd(1000);
        ASSERT_EQ(run.ends.size(), 1u);
        // The frame grid, the zero-based index and rounding in the summed time can shift the end
        // slightly, hence the tolerance of one and a half frames.
        EXPECT_NEAR(run.endFrame * dt, c.seconds, 1.5 * dt);
        EXPECT_EQ(run.fade->state, 2);
        EXPECT_EQ(run.fade->m_fadea, c.finalAlpha);
        EXPECT_EQ(run.coverAlpha(), c.finalAlpha) << "the completing pass draws the clamped cover";
    }
}

// Follows state from 1 while fading to the end, and checks that completing and deleting fall in
// separate frames, so the end handlers still receive a live object.
TEST(FadeObjectTest, RaisesEachEventOnceAndDeletesItselfOnePassAfterCompleting) {
    ShellWorld shell;
    FadeRun run(shell);
    ASSERT_NE(run.fade, nullptr);
    EXPECT_EQ(run.fade->ntime, 0.2f) << "the template's speed";
    run.fade->ntime = 0.5f;
    run.listen();
    shell.kit.step();
    // This step bypasses runToEnd(), so the frame is counted by hand to keep the total right.
    ++run.frames;
    ASSERT_EQ(run.starts.size(), 1u);
    EXPECT_EQ(run.starts[0], run.object);
    EXPECT_EQ(run.fade->state, 1);
    // run.object is a raw pointer and can't tell that the object has gone; the Ref can.
    engine::Ref<engine::Object> alive(run.object);
    run.runToEnd(1000);
    ASSERT_EQ(run.ends.size(), 1u);
    EXPECT_EQ(run.ends[0], run.object);
    EXPECT_TRUE(alive) << "still there in the frame it completes";
    shell.kit.step();
    EXPECT_FALSE(alive) << "gone one pass later";
    EXPECT_EQ(run.starts.size(), 1u);
    EXPECT_EQ(run.ends.size(), 1u);
}

TEST(FadeObjectTest, AFadeWithoutHandlersCompletesAndDeletesItself) {
    ShellWorld shell;
    FadeRun run(shell);
    ASSERT_NE(run.fade, nullptr);
    run.fade->ntime = 0.5f;
    engine::Ref<engine::Object> alive(run.object);
    // The fade takes 1 / 0.5 = 2 s, and the extra 0.1 s leaves room for the pass that deletes it.
    shell.kit.stepSeconds(2.1);
    EXPECT_FALSE(alive);
}

TEST(FadeObjectTest, CoversTheWholeScreenInBlackAtItsOpacity) {
    ShellWorld shell;
    shell.world().setScreenSize(480, 800);
    FadeRun run(shell);
    ASSERT_NE(run.fade, nullptr);
    shell.kit.step();
    auto& gui = dynamic_cast<engine::HeadlessGui&>(shell.world().gui());
    // A single call is expected: with the template's settings the fade draws once per frame.
    ASSERT_EQ(gui.calls().size(), 1u);
    const auto& call = gui.calls()[0];
    EXPECT_EQ(call.rect, (engine::Rect{0, 0, 480, 800}));
    EXPECT_EQ(call.tint.r, 0);
    EXPECT_EQ(call.tint.g, 0);
    EXPECT_EQ(call.tint.b, 0);
    // The first pass already advances the fade before drawing. At the template's speed of 0.2 and
    // a frame of 0.02 s, the cover would be at 0.996.
    EXPECT_NEAR(call.tint.a, 1 - 0.2f * shell.kit.frameSeconds(), 1e-6);
    EXPECT_EQ(call.texture.get(), run.fade->fadebg.get());
}

// Del() is called before the first pass, so not even the start event may reach a handler, and the
// object is gone after the next frame.
TEST(FadeObjectTest, DelForgetsTheHandlers) {
    ShellWorld shell;
    FadeRun run(shell);
    ASSERT_NE(run.fade, nullptr);
    run.listen();
    engine::Ref<engine::Object> alive(run.object);
    run.fade->Del();
    EXPECT_EQ(run.fade->start.size(), 0u);
    EXPECT_EQ(run.fade->end.size(), 0u);
    shell.kit.step();
    EXPECT_FALSE(alive);
    EXPECT_TRUE(run.starts.empty());
}

} // namespace
