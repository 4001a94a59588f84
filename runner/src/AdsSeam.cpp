// AdsSeam.cpp — the runner's calls to advertising and the game service.
#include "runner/AdsSeam.h"

#include "app/ADVManager.h"
#include "platform/engine/Log.h"
#include "platform/services/GameService.h"

namespace runner {

namespace {

// Null when no advertising object exists. The miss is logged here, so callers only test the
// pointer.
ADVManager* advertising() {
    ADVManager* adv = ADVManager::H();
    if (!adv)
        engine::log::info("runner: no advertising object");
    return adv;
}

} // namespace

void loadInterstitial() {
    if (ADVManager* adv = advertising())
        adv->RequestInterstitialAd();
}

// Gives false both when there is no advertising object and when no interstitial is loaded;
// GameEnd2::lost ignores the answer.
bool showInterstitialIfLoaded() {
    ADVManager* adv = advertising();
    return adv && adv->isLoadedInterstitial();
}

void showLeaderboard(engine::World& world, std::string_view id) {
    services::gameService(world).showLeaderboard(world, id);
}

} // namespace runner
