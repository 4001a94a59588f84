// Window sizes: fitting a shape to an area, the phone-sized default shrunk to a smaller display; the icon.
#include "platform/desktop/Window.h"
#include "platform/engine/testkit/TestKit.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using desktop::WindowSize;

TEST(Window, FittingKeepsTheShapeAndScalesEitherWay) {
    struct Case {
        WindowSize area, want;
    };
    const WindowSize base{320, 480};
    const Case cases[] = {
        {{1920, 960}, {640, 960}}, // height limits: twice the base
        {{500, 2000}, {500, 750}}, // width limits
        {{320, 480}, {320, 480}},  // exactly the base
        {{1000, 240}, {160, 240}}, // smaller than the base: scaled down
        {{1, 1}, {1, 1}},          // never below a pixel
        {{0, 0}, {320, 480}},      // no area known: the base as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height));
        EXPECT_EQ(desktop::fitWindowSize(base, c.area), c.want);
    }
}

TEST(Window, TheDefaultIsAPhoneShrunkToASmallerDisplayOnly) {
    struct Case {
        WindowSize area, want;
    };
    const Case cases[] = {
        {{1728, 972}, {360, 640}}, // room to spare: never scaled up
        {{360, 640}, {360, 640}},  // exactly the default
        {{1000, 480}, {270, 480}}, // too short: scaled down, keeping the shape
        {{300, 2000}, {300, 533}}, // too narrow
        {{0, 0}, {360, 640}},      // no display size known
        {{-5, 700}, {360, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area.width) + "x" + std::to_string(c.area.height));
        EXPECT_EQ(desktop::defaultWindowSize(c.area), c.want);
    }
}

TEST(Window, TakesAnIconWhosePixelsMatchItsSizeAndRefusesOthers) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    std::unique_ptr<desktop::Window> window = desktop::Window::open(WindowSize{64, 64}, error);
    if (!window)
        GTEST_SKIP() << error;
    engine::testkit::LogCapture log;
    struct Case {
        const char* what;
        engine::Image picture;
        bool taken;
    };
    const Case cases[] = {
        {"a square picture", {4, 4, std::vector<engine::Color32>(16, {255, 200, 0, 255})}, true},
        {"a wide picture", {8, 2, std::vector<engine::Color32>(16)}, true},
        {"too few pixels", {4, 4, std::vector<engine::Color32>(15)}, false},
        {"no size", {0, 0, {}}, false},
        {"a negative size", {-4, -4, std::vector<engine::Color32>(16)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::log::clearCaptured();
        window->setIcon(c.picture);
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.taken ? 0u : 1u);
    }
}

} // namespace
