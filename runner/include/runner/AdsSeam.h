// AdsSeam.h — where the runner screens reach the advertising object and the game service: loading and
// showing the interstitial, and opening the service's leaderboard. Without the advertising object (a world
// that never made it) the interstitial calls do nothing and say so in one line.
#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace runner {
// Asks the advertising object to load an interstitial ("runner: no advertising object" without one).
void loadInterstitial();
// Shows the interstitial when one is loaded; false when none was shown.
bool showInterstitialIfLoaded();
// Opens the world's game service's leaderboard `id`.
void showLeaderboard(engine::World& world, std::string_view id);
} // namespace runner
