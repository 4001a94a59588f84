// The aspect factors of a screen against the 320 × 480 design, and the small-integer screen ratio.
#include "app/MainData.h"
#include "support/MainDataFixture.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using support::MainDataFixture;

TEST(MainDataAspectTest, FactorsScaleAndShiftTheDesignOntoTheScreen) {
    struct Case {
        int width, height;      // the screen
        float designW, designH; // the layout
        float xx, xy, orthoSize, xh;
    };
    const Case cases[] = {
        {480, 800, 320, 480, 1.5f, 1.66667f, 400, -40},  // taller than the design: the groups move outwards
        {320, 480, 320, 480, 1, 1, 240, 0},              // the design itself
        {600, 800, 320, 480, 1.875f, 1.66667f, 400, 50}, // wider: the bottom group moves up, the top one down
        {640, 960, 320, 480, 2, 2, 480, 0},              // the design's ratio, twice the size
        {480, 800, 240, 400, 2, 2, 400, 0},              // another design size: hsync follows it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << " for " << c.designW << " x " << c.designH);
        MainDataFixture f;
        MainData& main = f.start();
        f.world().setScreenSize(c.width, c.height);
        main.SetAspect(c.designW, c.designH);
        EXPECT_EQ(main.hsync, c.designH / 2);
        EXPECT_NEAR(main.aspect_xx, c.xx, 1e-4);
        EXPECT_NEAR(main.aspect_xy, c.xy, 1e-4);
        EXPECT_NEAR(main.aspectOthoSize, c.orthoSize, 1e-3);
        EXPECT_NEAR(main.aspect_xh, c.xh, 1e-3);
    }
}

TEST(MainDataAspectTest, TheRatioIsFoundOnceAndKept) {
    struct Case {
        float w, h;
        std::array<int, 2> ratio;
        bool kept;
    };
    const Case cases[] = {
        {2, 1, {2, 1}, false}, // a whole ratio answers at once
        {480, 800, {3, 5}, true}, {9, 16, {9, 16}, true},
        {800, 480, {5, 3}, true}, {0, 480, {0, 0}, false}, // no ratio: a warning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " : " << c.h);
        MainDataFixture f;
        MainData& main = f.start();
        EXPECT_EQ(main.getAspect(c.w, c.h), c.ratio);
        EXPECT_EQ(main.isAspected, c.kept);
        if (!c.kept)
            continue;
        EXPECT_EQ(main.aspect_w, c.ratio[0]);
        EXPECT_EQ(main.aspect_h, c.ratio[1]);
        EXPECT_FLOAT_EQ(main.aspect_xx, float(c.ratio[0]) / 3);
        EXPECT_FLOAT_EQ(main.aspect_xy, float(c.ratio[1]) * 0.5f);
        // Kept: another size gives the same answer.
        EXPECT_EQ(main.getAspect(1, 3), c.ratio);
    }
}

TEST(MainDataAspectTest, ASizeThatIsNotPositiveWarns) {
    MainDataFixture f;
    MainData& main = f.start();
    EXPECT_EQ(main.getAspect(480, -1), (std::array<int, 2>{0, 0}));
    EXPECT_TRUE(f.kit.loggedProblem("getAspect"));
}

} // namespace
