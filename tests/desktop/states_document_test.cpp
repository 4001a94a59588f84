// The states showcase as the program reads it: the source documents checked with the program's registry
// and built over the build's assets, headless; the machine driven by taps on its framework buttons, with
// and without the debug overlay.
#include "framework/render/qzSpriteColorController.h"
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIMng.h"
#include "framework/ui/qzUIPanel.h"
#include "framework/util/qzDebugHelper.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"
#include "programs/zelvaran/Content.h"
#include "programs/zelvaran/DebugOverlay.h"
#include "programs/zelvaran/StatesShowcase.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test its own world, registry and document library. A test calls open first, because
// the other helpers read the showcase pointer it sets or the screen it loads.
struct StatesScreen : ::testing::Test {
    StatesScreen() {
        // Both component sets are registered before open hands the library any documents to check
        // against this registry.
        engine::registerEngineComponents(registry);
        zelvaran::registerContentComponents(registry);
        zelvaran::registerContent(world, ZEL_ASSETS_DIR);
    }

    // Loads the screen and runs one frame before looking for the showcase. It returns void because
    // the ASSERT macros leave the function with a plain return.
    void open(bool overlay) {
        std::string error;
        ASSERT_TRUE(library.addFolder(ZEL_SOURCE_ASSETS_DIR, error)) << error;
        if (overlay)
            zelvaran::addDebugOverlay(world);
        ASSERT_TRUE(world.loadScreenNow("states"));
        t.step();
        engine::Object* o = world.find("States");
        showcase = o ? o->getComponent<zelvaran::StatesShowcase>() : nullptr;
        ASSERT_NE(showcase, nullptr);
        // shown() dereferences all three without a test, so they are checked once here.
        ASSERT_TRUE(showcase->splash && showcase->menu && showcase->settings);
    }
    // Which of the three panels show.
    std::string shown() const {
        // Names are joined in the fixed order splash, menu, settings, so a fade from splash to
        // menu reads "splash+menu" whichever panel was activated first.
        std::string out;
        for (const auto* p : {showcase->splash.get(), showcase->menu.get(), showcase->settings.get()})
            if (p->object().activeInHierarchy())
                out += (out.empty() ? "" : "+") + std::string(p->object().name());
        return out;
    }
    void tap(qz2D::qzUIButton& button) {
        engine::Object* camera = world.find("Camera");
        ASSERT_NE(camera, nullptr);
        // The button's world position is projected through the camera, so the tap arrives as a
        // screen point and must pass through input handling like a player's.
        const engine::Vec3 at =
            camera->getComponent<engine::Camera>()->worldToScreenPoint(button.transform().position());
        t.tap({at.x, at.y});
    }
    // The alpha the panel's fade effect gives its sprites now, as a fraction of their own.
    static float alpha(qz2D::qzUIPanel& panel) {
        return panel.object().getComponent<qz2D::qzSpriteColorController>()->color().a;
    }
    bool inputOn() { return qz2D::qzUIMng::inst(world)->enabled(); }
    // Runs frames until `path` is the active path; false after `seconds` without it.
    bool waitFor(std::string_view path, double seconds = 5) {
        // Time is counted in simulated frames. The path is compared before each step, so one that
        // is already active returns without advancing the world.
        for (double waited = 0; waited < seconds; waited += t.frameSeconds()) {
            if (showcase->activePath() == path)
                return true;
            t.step();
        }
        // Records the failure with the path it was stuck on; callers wrap the call in ASSERT_TRUE
        // to stop there.
        ADD_FAILURE() << "still " << showcase->activePath() << ", waiting for " << path;
        return false;
    }
    bool drew(std::string_view text) {
        // The cast is unchecked and relies on the test world using the headless GUI. Texts must
        // match whole, not in part.
        for (const engine::HeadlessGui::Call& c : static_cast<engine::HeadlessGui&>(world.gui()).calls())
            if (c.text == text)
                return true;
        return false;
    }

    // Order matters: world refers into t, and library is built from world and registry.
    // Destruction runs in reverse, so the library goes first.
    engine::testkit::TestWorld t;
    engine::World& world = t.world();
    engine::ComponentRegistry registry;
    engine::DocumentLibrary library{world, registry};
    // Set by open and not refreshed by a later screen load.
    zelvaran::StatesShowcase* showcase = nullptr;
};

TEST_F(StatesScreen, TheSplashTimesOutToTheMenuAndButtonsSwitchPanels) {
    open(false);
    EXPECT_EQ(shown(), "splash");
    EXPECT_TRUE(t.logged("states: enter splash"));
    EXPECT_EQ(showcase->activePath(), "splash");

    // With the frame run by open this is just over 1.9 seconds, still short of the two second
    // timeout.
    t.stepSeconds(1.9);
    EXPECT_EQ(shown(), "splash") << "the splash stays its two seconds";
    ASSERT_TRUE(waitFor("-> menu"));
    // One frame into the fade puts both alphas strictly between 0 and 1.
    t.step();
    EXPECT_EQ(shown(), "splash+menu") << "the panels cross-fade";
    EXPECT_GT(alpha(*showcase->menu), 0);
    EXPECT_LT(alpha(*showcase->menu), 1);
    EXPECT_GT(alpha(*showcase->splash), 0);
    EXPECT_LT(alpha(*showcase->splash), 1);
    EXPECT_FALSE(inputOn()) << "no input while panels change";
    // Tapped while input is off: the machine must still arrive at the menu's idle state.
    tap(*showcase->toSettings);
    ASSERT_TRUE(waitFor("menu > idle", 1));
    EXPECT_EQ(shown(), "menu");
    EXPECT_EQ(alpha(*showcase->menu), 1);
    EXPECT_TRUE(inputOn());
    // Gives a held-back tap a few frames to act. Only the prefix is compared, so the menu's inner
    // state may change meanwhile.
    t.stepSeconds(0.1);
    EXPECT_TRUE(showcase->activePath().starts_with("menu > "))
        << showcase->activePath() << ": the tap during the fade is taken later";

    tap(*showcase->toSettings);
    // No step in between: the transition is already the active path when tap returns.
    EXPECT_EQ(showcase->activePath(), "-> settings");
    ASSERT_TRUE(waitFor("settings", 1));
    EXPECT_EQ(shown(), "settings");
    EXPECT_TRUE(t.logged("states: enter settings"));

    tap(*showcase->toMenu);
    ASSERT_TRUE(waitFor("menu > idle", 1));
    tap(*showcase->again);
    ASSERT_TRUE(waitFor("splash", 1));
    EXPECT_EQ(shown(), "splash");
    // Three seconds cover the two second splash and leave one for the fade.
    ASSERT_TRUE(waitFor("menu > idle", 3)) << "the splash times out again";
    EXPECT_FALSE(t.loggedProblem(""));
}

TEST_F(StatesScreen, TheMenuHintComesAndGoesOnTimers) {
    open(false);
    ASSERT_TRUE(waitFor("menu > idle"));
    engine::Object& hint = *showcase->hint;
    EXPECT_FALSE(hint.activeSelf());
    ASSERT_TRUE(waitFor("menu > hint", 1.2));
    EXPECT_TRUE(hint.activeSelf());
    // The arrow after "menu >" is a transition of the inner machine; the outer state remains menu.
    ASSERT_TRUE(waitFor("menu > -> idle", 0.1));
    // Half a second lands in the middle of the way back, where the hint must still be active. It
    // is switched off only on reaching idle.
    t.stepSeconds(0.5);
    EXPECT_TRUE(hint.activeSelf()) << "it fades out over the way back";
    ASSERT_TRUE(waitFor("menu > idle", 0.6));
    EXPECT_FALSE(hint.activeSelf());
}

TEST_F(StatesScreen, TheOverlayShowsTheRateTheStatesAndTheLog) {
    open(true);
    ASSERT_NE(qz2D::qzDebugHelper::instance(), nullptr);
    ASSERT_TRUE(waitFor("menu > idle"));
    t.stepSeconds(1.1);
    tap(*showcase->toSettings);
    ASSERT_TRUE(waitFor("settings", 1));
    // waitFor returns without a step once the path matches, so one more frame is needed to draw
    // the settings state.
    t.step();
    EXPECT_TRUE(drew("fps: 60.00"));
    EXPECT_TRUE(drew("states: settings\n"));
    EXPECT_TRUE(drew("State Machine (states)"));
    EXPECT_TRUE(drew("\tsettings"));
    for (const char* line : {"states: enter splash", "states: enter menu", "states: enter settings"})
        EXPECT_TRUE(drew(line)) << line;

    // It survives screen loads.
    ASSERT_TRUE(world.loadScreenNow("states"));
    EXPECT_NE(qz2D::qzDebugHelper::instance(), nullptr);
    // A second call must hand back the existing overlay's object instead of adding another.
    EXPECT_EQ(&zelvaran::addDebugOverlay(world), &qz2D::qzDebugHelper::instance()->object())
        << "one overlay per world";
}

TEST_F(StatesScreen, WithoutTheOverlayNothingOfItIsMadeOrDrawn) {
    open(false);
    ASSERT_TRUE(waitFor("menu > idle"));
    EXPECT_EQ(qz2D::qzDebugHelper::instance(), nullptr);
    // Searches the world too, so an overlay that exists without being the current instance is also
    // caught.
    EXPECT_EQ(world.findObjectOfType<qz2D::qzDebugHelper>(true), nullptr);
    EXPECT_FALSE(drew("State Machine (states)"));
    // The showcase itself makes no GUI calls, so any call here would come from an overlay.
    EXPECT_TRUE(static_cast<engine::HeadlessGui&>(world.gui()).calls().empty());
}

TEST(DebugOverlay, IsOnInDebugBuildsAndWhenAskedFor) {
    // Asking for the overlay wins in either build; without asking, NDEBUG decides.
    EXPECT_TRUE(zelvaran::debugOverlayOn(true));
#ifdef NDEBUG
    EXPECT_FALSE(zelvaran::debugOverlayOn(false));
#else
    EXPECT_TRUE(zelvaran::debugOverlayOn(false));
#endif
}

} // namespace
