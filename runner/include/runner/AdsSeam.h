// AdsSeam.h — where the runner screens reach the advertising object and the game service: loading and
// showing the interstitial, and opening the service's leaderboard. Until those objects exist in the game,
// each call is a logged no-op that reports nothing as done: "runner: interstitial load skipped: no
// advertising object", "runner: interstitial not shown: no advertising object", "runner: leaderboard not
// shown: no game service".
#pragma once

#include <string_view>

namespace runner {
// Asks the advertising object to load an interstitial.
void loadInterstitial();
// Shows the interstitial when one is loaded; false when none was shown.
bool showInterstitialIfLoaded();
// Opens the game service's leaderboard `id`; false when it could not be opened.
bool showLeaderboard(std::string_view id);
} // namespace runner
