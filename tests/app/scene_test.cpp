// The screen base: the application object and aspect at creation, the opening steps on screens of other
// sizes, picking, and the common handlers.
#include "app/ButtonId.h"
#include "app/FadeObject.h"
#include "app/MainData.h"
#include "app/Scene.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>

namespace {

using support::ShellWorld;

// Runs the steps that Scene gives every screen on a small probe screen, and checks the application
// object, the layout, the opening fade, picking and the button and popup handlers. ProbeScreen
// builds the objects and ProbeScene calls the common steps on them. Opened registers that screen
// and loads it twice, because the first load creates the application object, which then moves on
// to "title". Tests work on the second load through its controller and cameras, and step the world
// to let screen changes and fades take effect.
enum class Probe { LOGO, TITLE };

// A controller that runs the common steps as the screens do.
class ProbeScene : public SceneOf<Probe> {
public:
    bool smallCamera = true;
    bool keepAspect = false;
    // The state that Start sets. EndEvent acts on it when the fade completes: LOGO moves on, TITLE
    // does nothing.
    Probe openingState = Probe::TITLE;
    // Not owned, and of use only until the fade completes, since its object is gone afterwards.
    FadeObject* fade = nullptr;

    using Scene::touchedObject;

protected:
    void OnCreate() override { makeScreen(); }
    // The state is set before the fade is made, because the fade's end event decides by the state
    // it finds.
    void Start() override {
        openScreen(smallCamera);
        m_state = openingState;
        fade = openFade();
    }
    bool keepsPreviousAspect() const override { return keepAspect; }
};

// Gives a plain object an id that BtEvent can read through ButtonId.
class Button : public engine::Component, public ButtonId {
public:
    int id = 0;
    int buttonId() const override { return id; }
};

// The probe screen: an interface camera, a perspective camera, the three groups and "ecam".
struct ProbeScreen {
    ProbeScene* controller = nullptr;
    engine::Camera* ui = nullptr;
    engine::Camera* perspective = nullptr;
    engine::Camera* ecam = nullptr;
    bool keepAspect = false;
    Probe openingState = Probe::TITLE;

    // Runs at each load of the screen, so the pointers above always move to the objects of the
    // newest one. A pointer copied before a reload is stale.
    void build(engine::World& w) {
        engine::Object& camera = w.createObject("MiniCamera");
        // The picking distances and the popup position below are worked out from this z of -10.
        camera.transform().setPosition({0, 0, -10});
        ui = &camera.addComponent<engine::Camera>();
        ui->orthographic = true;
        perspective = &w.createObject("GameCamera").addComponent<engine::Camera>();
        engine::Object& small = w.createObject("ecam");
        ecam = &small.addComponent<engine::Camera>();
        // The odd start position shows which groups the opening moves: the upper and lower ones
        // end with x and z at 0, the centre one keeps 5, 5, 5.
        for (const char* group : {"UITABLEUP", "UITABLEDN", "UITABLECC"})
            w.createObject(group).transform().setLocalPosition({5, 5, 5});
        engine::Object& holder = w.createObject("Main");
        controller = &holder.addComponent<ProbeScene>();
        // These are handed over after the component is added, so they are meant for Start and the
        // steps after it. OnCreate cannot count on them.
        controller->keepAspect = keepAspect;
        controller->openingState = openingState;
        controller->miniCam = ui;
    }
};

// A world where the application object exists (the first screen made it and went to "title"), then the
// probe screen is loaded and started.
struct Opened {
    ShellWorld shell{{"title", "game", "help"}};
    ProbeScreen screen;

    explicit Opened(int width, int height, bool keepAspect = false, Probe state = Probe::TITLE) {
        // Comes before the loads, because the opening steps take their scales from the screen
        // size.
        shell.world().setScreenSize(width, height);
        screen.keepAspect = keepAspect;
        screen.openingState = state;
        // The builder captures this, so an Opened must not be copied or moved.
        shell.world().registerScreen("probe", [this](engine::World& w) { screen.build(w); });
        EXPECT_TRUE(shell.world().loadScreenNow("probe"));
        shell.kit.step(); // the new application object asks for "title"
        EXPECT_EQ(shell.world().screenName(), "title");
        // The application object exists now, so this load does not lead to "title" and the probe
        // screen stays open.
        EXPECT_TRUE(shell.world().loadScreenNow("probe"));
        shell.kit.step();
    }
    engine::World& world() { return shell.world(); }
    MainData& main() { return *MainData::Handle(); }
    engine::Transform& group(const char* name) { return world().find(name)->transform(); }
};

TEST(SceneTest, MakesTheApplicationObjectOnceFromItsTemplate) {
    Opened o(320, 480);
    ASSERT_NE(MainData::Handle(), nullptr);
    EXPECT_EQ(MainData::Handle()->object().name(), "MainDataFile");
    int applicationObjects = 0;
    for (const auto& object : o.world().objects())
        applicationObjects += object->name() == "MainDataFile" && !object->isDestroying();
    EXPECT_EQ(applicationObjects, 1) << "the second screen found it";
    EXPECT_EQ(o.shell.kit.loggedCount("Start Game"), 1u);
    ASSERT_NE(o.screen.controller->board, nullptr);
    EXPECT_EQ(o.screen.controller->board->width(), 2);
    EXPECT_EQ(o.screen.controller->board->height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(o.screen.controller->board->pixel(x, y), (engine::Color32{255, 255, 255, 255}));
}

TEST(SceneTest, OpeningPlacesTheGroupsAndSizesTheCamerasForTheScreen) {
    struct Case {
        int width, height;
        float xx, xy, xh, ortho;
    };
    // The design is 320 x 480. At 480 x 800, xx is 480 / 320 = 1.5 and xy is 800 / 480 = 1.667. xh
    // is half of what the design height at scale xx exceeds the screen by: (480 * 1.5 - 800) / 2 =
    // -40. At 600 x 800 it is (900 - 800) / 2 = 50. The orthographic size is half the screen
    // height.
    const Case cases[] = {
        {480, 800, 1.5f, 1.666667f, -40, 400},  // taller than the design
        {600, 800, 1.875f, 1.666667f, 50, 400}, // wider than the design
        {320, 480, 1, 1, 0, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        Opened o(c.width, c.height);
        EXPECT_NEAR(o.main().aspect_xh, c.xh, 1e-3);
        const engine::Transform& down = o.group("UITABLEDN");
        const engine::Transform& up = o.group("UITABLEUP");
        const engine::Transform& centre = o.group("UITABLECC");
        EXPECT_NEAR(down.localScale().x, c.xx, 1e-4);
        EXPECT_NEAR(down.localScale().y, c.xx, 1e-4);
        EXPECT_EQ(down.localScale().z, 1);
        EXPECT_NEAR(down.localPosition().y, c.xh, 1e-3);
        EXPECT_EQ(down.localPosition().x, 0);
        EXPECT_EQ(down.localPosition().z, 0);
        EXPECT_EQ(up.localScale(), down.localScale());
        EXPECT_NEAR(up.localPosition().y, -c.xh, 1e-3);
        // The centre group takes the smaller scale, so it fits in both directions. The other two
        // groups follow the width alone.
        const float m = std::min(c.xx, c.xy);
        EXPECT_NEAR(centre.localScale().x, m, 1e-4);
        EXPECT_NEAR(centre.localScale().y, m, 1e-4);
        EXPECT_EQ(centre.localPosition(), (engine::Vec3{5, 5, 5})) << "the centre group is not moved";

        EXPECT_NEAR(o.screen.ui->orthographicSize, c.ortho, 1e-3);
        EXPECT_EQ(o.screen.perspective->orthographicSize, 5) << "perspective cameras keep theirs";
        const engine::Rect r = o.screen.ecam->rect;
        // The small camera covers 120 x 100 design units at scale xx, as a share of the screen. At
        // 480 x 800 that is 0.375 by 0.1875, placed against the far end of both axes.
        EXPECT_NEAR(r.width, c.xx * 120 / float(c.width), 1e-5);
        EXPECT_NEAR(r.height, c.xx * 100 / float(c.height), 1e-5);
        EXPECT_NEAR(r.x + r.width, 1, 1e-6);
        EXPECT_NEAR(r.y + r.height, 1, 1e-6);
        EXPECT_EQ(o.main().TimeScale, 1);
    }
}

TEST(SceneTest, TheRunnerKeepsThePreviousScreensAspect) {
    Opened o(480, 800, true);
    // The first screen (the probe too) kept the aspect of a fresh application object: never set.
    EXPECT_EQ(o.main().aspect_xx, 0);
    EXPECT_EQ(o.main().aspectOthoSize, 0);
    // The arguments are the design size. The screen is still 480 x 800 here, which gives a scale
    // of 1.5.
    o.main().SetAspect(320, 480);
    EXPECT_TRUE(o.world().loadScreenNow("probe"));
    // Resized between the load and the first step. A screen that worked out its aspect anew in
    // Start would get 1 and 240 instead of 1.5 and 400.
    o.world().setScreenSize(320, 480);
    o.shell.kit.step();
    EXPECT_NEAR(o.main().aspect_xx, 1.5f, 1e-5) << "values of the 480 x 800 screen stay";
    EXPECT_NEAR(o.screen.ui->orthographicSize, 400, 1e-3);
}

TEST(SceneTest, OpensWithAFadeFromBlackThatCallsEndEvent) {
    Opened o(320, 480, false, Probe::LOGO);
    ASSERT_NE(o.screen.controller->fade, nullptr);
    const FadeObject& fade = *o.screen.controller->fade;
    EXPECT_EQ(fade.object().name(), "fade");
    EXPECT_TRUE(fade.fadein);
    EXPECT_EQ(fade.ntime, Scene::kOpeningFadeSpeed);
    EXPECT_EQ(fade.end.size(), 1u);
    EXPECT_TRUE(o.main().isFirst);
    // Long enough for the opening fade to complete. The reference above is not used after this,
    // and the second fade is looked up by type.
    o.shell.kit.stepSeconds(5.1);
    // Still in LOGO when it completed: the first start is over, a faster fade runs, the state moves on.
    EXPECT_FALSE(o.main().isFirst);
    EXPECT_EQ(o.screen.controller->m_state, Probe::TITLE);
    auto* second = o.world().findObjectOfType<FadeObject>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ntime, Scene::kLogoFadeSpeed);
}

// The probe opens in TITLE here, so the end of the same fade leaves isFirst set and starts
// nothing.
TEST(SceneTest, EndEventDoesNothingOnceTheStateLeftLogo) {
    Opened o(320, 480);
    o.shell.kit.stepSeconds(5.1);
    EXPECT_TRUE(o.main().isFirst);
    EXPECT_EQ(o.world().findObjectOfType<FadeObject>(), nullptr) << "no further fade";
}

TEST(SceneTest, PicksTheNearestColliderUnderThePoint) {
    Opened o(320, 480);
    auto box = [&](const char* name, float z) {
        engine::Object& b = o.world().createObject(name);
        b.transform().setPosition({40, 0, z});
        // Flat in z, so a hit's distance depends only on where the box stands.
        b.addComponent<engine::BoxCollider>().size = {20, 20, 0};
        return &b;
    };
    engine::Object* far = box("far", 50);
    engine::Object* near = box("near", 5);
    ProbeScene& scene = *o.screen.controller;
    engine::RaycastHit hit;
    // At 320 x 480 one world unit is one pixel and the camera looks at the centre, 160, 240. Boxes
    // at x 40 are therefore under x 200.
    const engine::Vec2 onBoxes{160 + 40, 240};
    EXPECT_EQ(scene.GetClickedObject(hit, onBoxes, o.screen.ui), near);
    EXPECT_EQ(hit.object, near);
    EXPECT_NEAR(hit.distance, 15 - 0.3f, 1e-3) << "from the near plane of the camera at z -10";
    // The near box is 14.7 from the near plane, beyond a length of 10.
    EXPECT_EQ(scene.GetClickedObjectLen(hit, onBoxes, o.screen.ui, 10), nullptr) << "too short";
    // An inactive object no longer takes the pick, so the ray goes on to the far box.
    near->setActive(false);
    EXPECT_EQ(scene.GetClickedObjectLen(hit, onBoxes, o.screen.ui, 1000), far);
    EXPECT_EQ(scene.GetClickedObject(hit, {10, 10}, o.screen.ui), nullptr);
    EXPECT_EQ(scene.GetClickedObject(hit, onBoxes, nullptr), nullptr);
}

TEST(SceneTest, BtEventGoesByTheButtonsId) {
    struct Case {
        int id;
        const char* screen; // after the frame
        bool running;
    };
    // 0 and 1 lead to other screens and 2 quits with the screen unchanged. An id without a
    // meaning, such as 7, does nothing.
    const Case cases[] = {{0, "game", true}, {1, "help", true}, {2, "probe", false}, {7, "probe", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Opened o(320, 480);
        engine::Object& b = o.world().createObject("button");
        b.addComponent<Button>().id = c.id;
        o.screen.controller->BtEvent(&b);
        // The screen name and the running flag are read after a frame, when the request has taken
        // effect.
        o.shell.kit.step();
        EXPECT_EQ(o.world().screenName(), c.screen);
        EXPECT_EQ(o.world().running(), c.running);
    }
    Opened o(320, 480);
    o.screen.controller->BtEvent(nullptr); // a press on nothing: the sound only
    o.shell.kit.step();
    EXPECT_EQ(o.world().screenName(), "probe");
}

TEST(SceneTest, PopEventOpensTheLoginPopupForTheNoticeOnly) {
    Opened o(320, 480);
    o.world().registerTemplate(
        "ui/pop_login", [](engine::World& w) -> engine::Object& { return w.createObject("pop_login_root"); });
    engine::Object& other = o.world().createObject("menu1");
    // Neither another object nor null may open the popup, so both are tried before the notice.
    o.screen.controller->PopEvent(&other);
    o.screen.controller->PopEvent(nullptr);
    EXPECT_EQ(o.world().find("pop_login"), nullptr);
    engine::Object& notice = o.world().createObject("pop_noti");
    o.screen.controller->PopEvent(&notice);
    // Found under "pop_login", although the template names its object "pop_login_root": opening
    // the popup renames it.
    engine::Object* popup = o.world().find("pop_login");
    ASSERT_NE(popup, nullptr);
    // In front of the interface camera at z -10: 20 nearer, less the 2 AddPop takes.
    EXPECT_EQ(popup->transform().position(), (engine::Vec3{0, 0, -10 + 20 - 2}));
}

} // namespace
