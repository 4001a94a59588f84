// The interface screens' depths: every screen's content lies behind the deepest popup and the black cover
// and inside its interface camera's far plane, so whatever opens over it draws in front.
#include "app/Global.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/sprites/Element.h"
#include "support/ShellWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string_view>

namespace {

using support::ShellWorld;

// Measures the z range of the sprite elements under an object and uses it to check the drawing
// order before the interface camera, where a smaller z is nearer. For each screen the test opens a
// new world, measures the content under Layer, then adds a popup and a cover and requires both to
// lie between the near plane and the nearest content element.
struct Depths {
    float nearest = std::numeric_limits<float>::max();
    float farthest = std::numeric_limits<float>::lowest();
    int count = 0;
};

// With no element found, count stays 0 and nearest stays above farthest, so the two extremes mean
// nothing; callers assert count before using them.
Depths depthsUnder(const engine::Object& root) {
    Depths d;
    for (const sprites::Element* e : root.getComponentsInChildren<sprites::Element>(true)) {
        const float z = e->object().transform().position().z;
        d.nearest = std::min(d.nearest, z);
        d.farthest = std::max(d.farthest, z);
        ++d.count;
    }
    return d;
}

TEST(ScreenDepthTest, PopupsAndTheCoverDrawInFrontOfEveryScreensContent) {
    // Popups open from z 20 to 300 (less the factory's 2); the cover at 10.
    constexpr float kDeepestPopup = 300, kCover = 10;
    for (const char* screen : {"help", "rank", "result", "title", "menu", "good"}) {
        SCOPED_TRACE(screen);
        ShellWorld shell{{"game", "game2"}};
        shell.addBuiltAssets(ZEL_BUILT_ASSETS_DIR);
        if (std::string_view(screen) == "title") {
            ASSERT_TRUE(shell.world().loadScreenNow(screen));
            shell.kit.step();
        } else {
            ASSERT_TRUE(shell.openStarted(screen));
        }
        engine::World& world = shell.world();
        engine::Object* cameraObject = world.find("MiniCamera");
        engine::Object* layer = world.find("Layer");
        ASSERT_TRUE(cameraObject && layer);
        const engine::Camera* camera = cameraObject->getComponent<engine::Camera>();
        ASSERT_NE(camera, nullptr);
        const float cameraZ = cameraObject->transform().position().z;

        // Taken before the popup and the cover are added, so neither can count as content.
        const Depths content = depthsUnder(*layer);
        ASSERT_GT(content.count, 0);
        // Clip planes are distances from the camera, hence the added cameraZ: with a camera at z
        // -10, a far plane of 500 would end at z 490.
        EXPECT_LT(content.farthest, cameraZ + camera->farClipPlane) << "content beyond the far plane";

        engine::Object* popup = Global::AddPop("ui/basic_popup", {0, 0, kDeepestPopup});
        engine::Object* cover = Global::SetBlack("cover", {0, 0, kCover});
        ASSERT_TRUE(popup && cover);
        for (const engine::Object* over : {popup, cover}) {
            const Depths d = depthsUnder(*over);
            ASSERT_GT(d.count, 0) << over->name();
            // The comparison is strict, so equal depth fails too: content at z 298 does not pass
            // against a popup element at 298.
            EXPECT_LT(d.farthest, content.nearest) << over->name() << " behind the content";
            EXPECT_GT(d.nearest, cameraZ + camera->nearClipPlane) << over->name() << " before the near plane";
        }
    }
}

} // namespace
