// The desktop activity: "AdViewHide" switches the banner by its argument, everything else is logged only.
#include "platform/engine/testkit/TestKit.h"
#include "platform/host/Activity.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

TEST(DesktopActivity, AdViewHideSwitchesTheBannerByItsArgument) {
    struct Case {
        std::string_view method, argument;
        // Empty when the callback must not run at all; otherwise the value it must receive.
        std::optional<bool> switched;
        std::string_view logged;
    };
    const Case cases[] = {
        {"AdViewHide", "true", true, "host: AdViewHide(true)"},
        {"AdViewHide", "false", false, "host: AdViewHide(false)"},
        {"AdViewHide", "maybe", std::nullopt, "host: no activity method AdViewHide(maybe)"},
        {"Vibrate", "true", std::nullopt, "host: no activity method Vibrate(true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::string(c.argument));
        engine::testkit::TestWorld kit;
        std::vector<bool> calls;
        host::installActivity(kit.world(), std::make_unique<host::DesktopActivity>(
                                               [&](bool shown) { calls.push_back(shown); }));
        host::activity(kit.world()).call(c.method, c.argument);
        // Comparing the whole list also catches a callback that runs twice: "false" must give
        // exactly {false}, while "maybe" and the unknown method must give an empty list.
        EXPECT_EQ(calls, c.switched ? std::vector<bool>{*c.switched} : std::vector<bool>{});
        EXPECT_TRUE(kit.logged(c.logged));
    }
}

TEST(DesktopActivity, AWorldWithoutOneLogsTheCall) {
    engine::testkit::TestWorld kit;
    // No activity is installed in this world, yet the call must go through and log the same text
    // as an installed one does for "false".
    host::activity(kit.world()).call(host::kAdViewHide, "false");
    EXPECT_TRUE(kit.logged("host: AdViewHide(false)"));
}

} // namespace
