// The rank and result screens over their documents: their touches, and the result's texts, filled each
// time the screen opens.
#include "app/MainData.h"
#include "app/screens/RankMain.h"
#include "app/screens/ResultMain.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/sprites/TextSprite.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using support::ShellWorld;

// Opens the rank or result screen over its document, then checks where a tap on a named object
// leads and which texts the result screen builds from MainData. tapOn projects the object's world
// position through the controller's miniCam and taps that pixel. text finds its object by name
// again at each call, so it still works after the screen has been reloaded, while controller keeps
// the pointer found in the constructor.
struct Opened {
    ShellWorld shell{{"title", "game", "menu"}};
    RankMain* controller = nullptr; // the result screen's too

    explicit Opened(const std::string& screen) {
        shell.addBuiltAssets(ZEL_BUILT_ASSETS_DIR);
        EXPECT_TRUE(shell.openStarted(screen));
        controller = shell.world().findObjectOfType<RankMain>();
    }
    engine::World& world() { return shell.world(); }
    void tapOn(const char* name) {
        engine::Object* target = world().find(name);
        // A fatal assertion leaves just this function, so after a missing object the calling test
        // goes on without a tap.
        ASSERT_NE(target, nullptr) << name;
        const engine::Vec3 at = controller->miniCam->worldToScreenPoint(target->transform().position());
        shell.kit.tap({at.x, at.y});
    }
    std::string text(const char* name) {
        return world().find(name)->getComponent<sprites::TextSprite>()->textUtf8();
    }
};

TEST(RankResultTest, TouchesLeaveByTheirTags) {
    struct Case {
        const char* object;
        const char* tag;
        const char* atOnce; // the screen right after the touch; empty: quit
        const char* later;  // after 0.3 s
    };
    // A null atOnce means the tap stops the world, and later is then not read. An atOnce without
    // characters means the screen under test is still open right after the touch, as with back,
    // which reaches title within 0.3 s.
    const Case cases[] = {
        {"start", "START", "menu", "menu"},
        {"back", "FBUTTON", "", "title"},
        {"next", "FBUTTON", "", "game"},
        {"exit", "EXIT", nullptr, nullptr},
    };
    for (const char* screen : {"rank", "result"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << screen << " " << c.object);
            Opened o(screen);
            ASSERT_NE(o.controller, nullptr);
            EXPECT_EQ(o.world().find(c.object)->tag(), c.tag);
            o.tapOn(c.object);
            if (!c.atOnce) {
                EXPECT_FALSE(o.world().running());
                continue;
            }
            EXPECT_TRUE(o.world().running());
            EXPECT_EQ(o.world().screenName(), *c.atOnce ? c.atOnce : screen);
            o.shell.kit.stepSeconds(0.3);
            EXPECT_EQ(o.world().screenName(), c.later);
        }
    }
}

TEST(RankResultTest, TheResultShowsTheRecordEveryTimeItOpens) {
    Opened o("result");
    MainData& main = *MainData::Handle();
    EXPECT_EQ(o.text("text"), main.R->info3);
    EXPECT_EQ(o.text("total"), "\n") << "no finished test yet: empty lines";
    EXPECT_EQ(o.text("grade"), "");

    main.isFirst = false; // the title has opened since
    main.rtData->total = 40;
    main.rtData->last = 15;
    main.rtData->Set("3:1.20/5:2.02/4:0.90");
    ASSERT_TRUE(o.world().loadScreenNow("result"));
    o.shell.kit.step();
    EXPECT_EQ(o.text("text"), main.R->info3);
    EXPECT_EQ(o.text("total"), main.rtData->GetTotal() + "\n" + main.rtData->GetLast());
    // Pins the literal format beside the comparison with rtData: 3 / 40 = 0.075 shows as 7.50%,
    // and 15 / 20 = 0.75 shows as 75.00%.
    EXPECT_EQ(o.text("total"), "TOTAL 3 / 40   7.50%\nLAST  15 / 20   75.00%");
    EXPECT_EQ(o.text("grade"), main.rtData->GetGrade(*main.R));
    // Without this, the grade check above would also pass with both sides empty.
    EXPECT_FALSE(o.text("grade").empty());
}

} // namespace
