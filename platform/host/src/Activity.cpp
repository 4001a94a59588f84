/*
 * Keeps one activity per world and makes the desktop one on request when none is held. The desktop
 * activity logs a call and passes a recognised one to its switch as a bool.
 */
#include "platform/host/Activity.h"

#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"

#include <string>

namespace host {

namespace {

struct InstalledActivity {
    std::unique_ptr<Activity> activity;
};

} // namespace

void DesktopActivity::call(std::string_view method, std::string_view argument) {
    // Only the log uses the sanitized copies; the comparisons below see the raw text.
    const std::string shown = engine::utf8::sanitize(method) + "(" + engine::utf8::sanitize(argument) + ")";
    if (method != kAdViewHide || (argument != "true" && argument != "false")) {
        engine::log::warning("host: no activity method " + shown);
        return;
    }
    engine::log::info("host: " + shown);
    if (adView_)
        adView_(argument == "true");
}

void installActivity(engine::World& world, std::unique_ptr<Activity> activity) {
    world.local<InstalledActivity>().activity = std::move(activity);
}

Activity& activity(engine::World& world) {
    // Taken by reference, so a default made here stays for later calls.
    std::unique_ptr<Activity>& a = world.local<InstalledActivity>().activity;
    if (!a)
        a = std::make_unique<DesktopActivity>();
    return *a;
}

} // namespace host
