// The help screen over its document: the ways back to "title" and on to "game", quitting, the effects of a
// touch, and what it shows when it opens.
#include "app/MainData.h"
#include "app/screens/HelpMain.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/sprites/TextSprite.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using support::ShellWorld;

// Opens the help screen from its built assets and drives it by key and touch, checking where each
// way out leads and when. Help sets up the world and keeps the controller, whose interface camera
// turns an object's position into the point to tap. Most ways out end the screen or the world, so
// the tests make a new Help for each one. The last test leaves the input alone and checks texts,
// cameras and the clock after opening.
struct Help {
    ShellWorld shell{{"title", "game"}};
    HelpMain* controller = nullptr;

    explicit Help(int width = 320, int height = 480) {
        // Set before the screen opens, since opening sizes the cameras and scales for it.
        shell.world().setScreenSize(width, height);
        shell.addBuiltAssets(ZEL_BUILT_ASSETS_DIR);
        EXPECT_TRUE(shell.openStarted("help"));
        controller = shell.world().findObjectOfType<HelpMain>();
    }
    engine::World& world() { return shell.world(); }
    // Taps the object at `path` where the interface camera shows it.
    void tapOn(const char* name) {
        engine::Object* target = world().find(name);
        ASSERT_NE(target, nullptr) << name;
        const engine::Vec3 at = controller->miniCam->worldToScreenPoint(target->transform().position());
        shell.kit.tap({at.x, at.y});
    }
    // Effects already being destroyed are left out, so the count covers the live ones.
    int effects() {
        int count = 0;
        for (const auto& o : world().objects())
            count += o->name() == "menu_fx" && !o->isDestroying();
        return count;
    }
};

TEST(HelpMainTest, EscapeAndBackReturnToTitleAtOnce) {
    {
        Help h;
        ASSERT_NE(h.controller, nullptr);
        h.shell.kit.pressKey(engine::Key::Escape);
        EXPECT_EQ(h.world().screenName(), "title");
    }
    {
        Help h;
        ASSERT_NE(h.controller, nullptr);
        // Checked before the tap, which replaces the screen and its objects.
        ASSERT_EQ(h.world().find("textArea")->tag(), "BACK");
        h.tapOn("textArea");
        EXPECT_EQ(h.world().screenName(), "title");
    }
}

TEST(HelpMainTest, BackAndNextLeaveAfterAFifthOfASecondWithTheEffectTwice) {
    struct Case {
        const char* button;
        const char* screen;
    };
    for (const Case c : {Case{"back", "title"}, Case{"next", "game"}}) {
        SCOPED_TRACE(c.button);
        Help h;
        ASSERT_NE(h.controller, nullptr);
        EXPECT_EQ(h.world().find(c.button)->tag(), "FBUTTON");
        // A press on empty space must start nothing; otherwise the count of 2 below could not be
        // put down to the button.
        h.shell.kit.press({0, 0}); // nothing there: no effect, no way out
        h.shell.kit.release();
        h.shell.kit.step();
        EXPECT_EQ(h.effects(), 0);
        h.tapOn(c.button);
        EXPECT_EQ(h.world().screenName(), "help");
        EXPECT_EQ(h.effects(), 2);
        const engine::Object* fx = h.world().find("menu_fx");
        ASSERT_NE(fx, nullptr);
        // One unit towards the camera, so the effect is drawn in front of the button it belongs
        // to.
        const engine::Vec3 nearer = h.world().find(c.button)->transform().position() - engine::Vec3{0, 0, 1};
        EXPECT_EQ(fx->transform().position(), nearer);
        // The two waits enclose the delay of 0.2 s: still on "help" after 0.15 s, gone after 0.25
        // s.
        h.shell.kit.stepSeconds(0.15);
        EXPECT_EQ(h.world().screenName(), "help");
        h.shell.kit.stepSeconds(0.1);
        EXPECT_EQ(h.world().screenName(), c.screen);
    }
}

TEST(HelpMainTest, ExitQuits) {
    Help h;
    ASSERT_NE(h.controller, nullptr);
    EXPECT_EQ(h.world().find("exit")->tag(), "EXIT");
    h.tapOn("exit");
    EXPECT_FALSE(h.world().running());
}

TEST(HelpMainTest, OpensWithItsTextsAndTheSmallCamera) {
    Help h(480, 800);
    ASSERT_NE(h.controller, nullptr);
    MainData& main = *MainData::Handle();
    // Stops the test here, because both pointers are followed below.
    ASSERT_TRUE(h.controller->tname && h.controller->press);
    EXPECT_EQ(h.controller->tname->textUtf8(), main.R->help);
    // The help text is all there, wrapped into lines that fit the width.
    std::string shown = h.controller->press->textUtf8();
    ASSERT_NE(shown.find('\n'), std::string::npos) << "long enough to wrap";
    // Wrapping only puts breaks where spaces were, so turning them back must give the original
    // text, with no word lost or split.
    for (char& c : shown)
        if (c == '\n')
            c = ' ';
    EXPECT_EQ(shown, main.R->helpdata);
    // Line widths come in the text's own units and are scaled before they are compared with the
    // width on the screen.
    const float scale = h.controller->press->scale().x;
    for (float width : h.controller->press->lineWidths())
        EXPECT_LE(width * scale, h.controller->textWidth);

    const engine::Camera* ecam = h.world().find("ecam")->getComponent<engine::Camera>();
    // At 480 x 800 the scale is 480 / 320 = 1.5, so the small camera takes 180 of 480 pixels
    // across and 150 of 800 in height.
    EXPECT_NEAR(ecam->rect.width, 1.5f * 120 / 480, 1e-5);
    EXPECT_NEAR(ecam->rect.height, 1.5f * 100 / 800, 1e-5);
    EXPECT_NEAR(h.controller->miniCam->orthographicSize, 400, 1e-3);
    EXPECT_EQ(h.controller->m_state, InfoState::TITLE);
    h.shell.kit.stepSeconds(3);
    EXPECT_LT(h.controller->m_time, InfoScreen::kClockWrap);
    // After 3 s the clock has wrapped once and stands near 1. The tolerance of two frames allows
    // for the steps already spent on opening the screen.
    EXPECT_NEAR(h.controller->m_time, 3 + 2 * h.shell.kit.frameSeconds() - 2, 2 * h.shell.kit.frameSeconds())
        << "the clock wraps at 2 s";
}

} // namespace
