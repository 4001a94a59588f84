// Activity.h — the host application's methods the game calls by name.
//
// On the phone the game runs inside an application of its own; the game calls methods of that
// application's current activity by name with one text argument ("AdViewHide" with "true" or "false").
// The world holds one activity, installed by the program; references to it are valid while it stays
// installed.
//
// Providers: the interface below is all the game sees. The desktop activity (DesktopActivity) is the
// program itself: it logs each call as "host: <method>(<argument>)" and serves "AdViewHide" by switching
// the game's own banner through the handler it was given ("true" shows, "false" hides). A method it does
// not have, or an argument other than those two, is logged and changes nothing.
//
// Nothing here throws; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class World;
}

namespace host {

inline constexpr std::string_view kAdViewHide = "AdViewHide";

class Activity {
public:
    virtual ~Activity() = default;
    // Calls the activity's method `method` with `argument`.
    virtual void call(std::string_view method, std::string_view argument) = 0;
};

class DesktopActivity final : public Activity {
public:
    using AdViewSwitch = std::function<void(bool shown)>;
    explicit DesktopActivity(AdViewSwitch adView = {}) : adView_(std::move(adView)) {}
    void call(std::string_view method, std::string_view argument) override;

private:
    AdViewSwitch adView_;
};

// The world's activity from now on (none goes back to the default).
void installActivity(engine::World& world, std::unique_ptr<Activity> activity);
// The installed activity; a DesktopActivity without an ad view when none was installed.
Activity& activity(engine::World& world);

} // namespace host
