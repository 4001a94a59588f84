// AdsSeam.cpp — the runner's calls to advertising and the game service.
#include "runner/AdsSeam.h"

#include "platform/engine/Log.h"

#include <string>

namespace runner {

void loadInterstitial() {
    engine::log::info("runner: interstitial load skipped: no advertising object");
}

bool showInterstitialIfLoaded() {
    engine::log::info("runner: interstitial not shown: no advertising object");
    return false;
}

bool showLeaderboard(std::string_view id) {
    engine::log::info("runner: leaderboard not shown: no game service (" + std::string(id) + ")");
    return false;
}

} // namespace runner
