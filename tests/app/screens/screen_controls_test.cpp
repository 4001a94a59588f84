// The interface screens' touchable controls at every window shape a player has: once a screen's opening
// has settled (the banner is in and the objects over it are lifted), no two controls share any area, and
// each lies inside the window and above the banner.
#include "app/ADVManager.h"
#include "app/GBannerView.h"
#include "app/Global.h"
#include "app/Scene.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Transform.h"
#include "support/ShellWorld.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

using support::ShellWorld;

struct Shape {
    int width, height;
};
constexpr std::array kShapes{Shape{320, 480}, Shape{360, 640},   Shape{480, 800},
                             Shape{600, 800}, Shape{1080, 1920}, Shape{1440, 3120}};
constexpr std::array kScreens{"title", "menu", "help",  "rank",     "result",
                              "good",  "game", "game2", "game2end", "bubble"};
// Screens whose interface has no touchable control: the runner is steered by a held touch anywhere.
constexpr std::array kWithoutControls{"game2"};
// Half a pixel of rounding either way.
constexpr float kSlack = 0.5f;

struct Rect {
    float left, bottom, right, top; // screen pixels, origin bottom left
};

struct Control {
    std::string path;
    Rect rect;
};

std::string pathOf(const engine::Object& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->object().name() + "/" + path;
    return path;
}

bool inInterfaceGroup(const engine::Object& o) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
        const std::string& name = t->object().name();
        if (name == "UITABLEUP" || name == "UITABLEDN" || name == "UITABLECC")
            return true;
    }
    return false;
}

// Where `camera` shows the box: the screen rectangle around its eight corners.
Rect onScreen(const engine::Bounds& box, const engine::Camera& camera) {
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    const engine::Vec3 lo = box.min(), hi = box.max();
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 p = camera.worldToScreenPoint(
            {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
        r = {std::min(r.left, p.x), std::min(r.bottom, p.y), std::max(r.right, p.x), std::max(r.top, p.y)};
    }
    return r;
}

// Every enabled collider of the interface groups, where the interface camera shows it.
std::vector<Control> controlsOf(const engine::World& world, const engine::Camera& camera) {
    std::vector<Control> out;
    world.forEachObjectOfType<engine::Collider>([&](engine::Collider& c) {
        if (c.enabled() && inInterfaceGroup(c.object()))
            out.push_back({pathOf(c.object()), onScreen(c.bounds(), camera)});
    });
    return out;
}

float overlap(float lo1, float hi1, float lo2, float hi2) {
    return std::min(hi1, hi2) - std::max(lo1, lo2);
}

bool banneredObjectsWait(const engine::World& world) {
    for (const GBannerView* view : world.findObjectsOfType<GBannerView>())
        if (view->enabled())
            return true;
    return false;
}

// One world per shape: the application object, the banner and the built assets serve every screen.
class ShapeWorld {
public:
    explicit ShapeWorld(Shape shape) : shell(std::initializer_list<const char*>{}) {
        shell.world().setScreenSize(shape.width, shape.height);
        shell.addBuiltAssets(ZEL_BUILT_ASSETS_DIR);
    }

    // Opens `screen` as the game reaches it and runs frames until its lifted objects have moved; false
    // when the screen does not load or leaves on its own before that.
    bool open(const std::string& screen) {
        engine::World& world = shell.world();
        if (!world.loadScreenNow(screen))
            return false;
        shell.kit.step();
        if (world.screenName() != screen && !world.loadScreenNow(screen)) // the first screen goes to "title"
            return false;
        shell.kit.step();
        constexpr int kMostFrames = 600; // the banner's load takes half a second
        for (int frame = 0; frame < kMostFrames && banneredObjectsWait(world); ++frame)
            shell.kit.step();
        shell.kit.step(2);
        return world.screenName() == screen && !banneredObjectsWait(world);
    }

    ShellWorld shell;
};

TEST(ScreenControlsTest, ControlsNeitherOverlapNorLeaveTheWindowNorSitUnderTheBanner) {
    for (const Shape shape : kShapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        ShapeWorld s{shape};
        engine::World& world = s.shell.world();
        for (const char* screen : kScreens) {
            SCOPED_TRACE(screen);
            Global::H().mHP = 50; // a duel with its three choices shown
            ASSERT_TRUE(s.open(screen));
            const Scene* controller = world.findObjectOfType<Scene>();
            ASSERT_TRUE(controller && controller->miniCam);
            const ADVManager* adv = ADVManager::H();
            ASSERT_TRUE(adv && adv->adview_banner && adv->adview_banner->loaded() &&
                        adv->adview_banner->shown());
            const float banner = adv->adview_banner->heightInPixels(); // along the window's bottom edge
            ASSERT_GT(banner, 0);

            const std::vector<Control> controls = controlsOf(world, *controller->miniCam);
            const bool none =
                std::ranges::find(kWithoutControls, std::string_view(screen)) != kWithoutControls.end();
            EXPECT_EQ(controls.empty(), none);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const Control& a = controls[i];
                EXPECT_GE(a.rect.left, -kSlack) << a.path << " leaves the window on the left";
                EXPECT_LE(a.rect.right, shape.width + kSlack) << a.path << " leaves the window on the right";
                EXPECT_LE(a.rect.top, shape.height + kSlack) << a.path << " leaves the window at the top";
                EXPECT_GE(a.rect.bottom, banner - kSlack) << a.path << " sits under the banner";
                for (std::size_t j = i + 1; j < controls.size(); ++j) {
                    const Control& b = controls[j];
                    const float x = overlap(a.rect.left, a.rect.right, b.rect.left, b.rect.right);
                    const float y = overlap(a.rect.bottom, a.rect.top, b.rect.bottom, b.rect.top);
                    EXPECT_FALSE(x > kSlack && y > kSlack)
                        << a.path << " and " << b.path << " overlap by " << x << " x " << y << " pixels";
                }
            }
        }
    }
}

} // namespace
