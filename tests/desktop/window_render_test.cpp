// The default window size: 320×480 scaled to the display's room, keeping its shape.
#include "platform/desktop/Window.h"

#include <gtest/gtest.h>

namespace {

using desktop::WindowSize;

TEST(Window, DefaultSizeFitsTheDisplayKeepingItsShape) {
    struct Case {
        WindowSize area, want;
    };
    const Case cases[] = {
        {{1920, 960}, {640, 960}}, // height limits: twice the base
        {{500, 2000}, {500, 750}}, // width limits
        {{320, 480}, {320, 480}},  // exactly the base
        {{1000, 240}, {160, 240}}, // smaller than the base: scaled down
        {{1, 1}, {1, 1}},          // never below a pixel
        {{0, 0}, {320, 480}},      // no display size known: the base as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height));
        EXPECT_EQ(desktop::fitWindowSize(desktop::kDefaultWindowSize, c.area), c.want);
    }
}

} // namespace
