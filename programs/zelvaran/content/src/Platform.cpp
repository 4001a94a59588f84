/*
 * Connects a world to its ads, host activity, game service and notices, and optionally to a socket
 * whose lines go to a callback. Two small components let a screen without the usual controllers
 * set the design aspect and check the interstitial. The app's managers are looked up at each use,
 * since they may not exist yet.
 */
#include "programs/zelvaran/Platform.h"

#include "app/ADVManager.h"
#include "app/MainData.h"
#include "app/RankingBoardQuery.h"
#include "platform/ads/Ads.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/host/Activity.h"
#include "platform/host/HostSocket.h"
#include "platform/services/GameService.h"
#include "popups/NoticePopup.h"

namespace zelvaran {

void installPlatform(engine::World& world, const PlatformChoice& choice) {
    ads::installProvider(world, choice.noAds ? ads::makeNoFillProvider() : ads::makeDesktopProvider());
    host::installActivity(world, std::make_unique<host::DesktopActivity>([](bool shown) {
                              if (ADVManager* adv = ADVManager::H())
                                  adv->BannerVisible(shown);
                          }));
    services::installGameService(world, services::makeDesktopGameService(app::makeRankingBoardQuery));
    popups::installNoticePopups(world);
    // Without a socket path the installation ends here, with the services above already in place.
    if (choice.hostSocket.empty())
        return;
    auto socket = std::make_unique<host::HostSocket>();
    // The socket is opened before its object is created, so a failure leaves no empty listener in
    // the world.
    if (!socket->open(choice.hostSocket)) {
        engine::log::error(socket->error());
        return;
    }
    engine::Object& o = world.createObject("HostSocket");
    world.keepAcrossScreens(o);
    // The callback is copied, so the caller's PlatformChoice need not outlive this call; the world
    // is held by reference and must outlive the listener. An empty callback drops the line, as
    // calling an empty std::function would throw.
    o.addComponent<host::HostSocketListener>(
        std::move(socket), [&world, deliver = choice.deliverHostLine](std::string_view line) {
            if (deliver)
                deliver(world, line);
        });
}

void DesignAspect::Start() {
    if (MainData* main = MainData::Handle())
        main->SetAspect(designSize.x, designSize.y);
}

void TouchShowsInterstitial::Update() {
    const engine::Input& input = world().input();
    if (!input.buttonDown(0) || input.pressTakenBy() != engine::PressTaker::Scene)
        return;
    ADVManager* adv = ADVManager::H();
    engine::log::info(adv && adv->isLoadedInterstitial() ? "check: interstitial shown"
                                                         : "check: no interstitial");
}

void registerPlatformComponents(engine::ComponentRegistry& registry) {
    registry.add<DesignAspect>("DesignAspect").field("designSize", &DesignAspect::designSize);
    registry.add<TouchShowsInterstitial>("TouchShowsInterstitial");
}

} // namespace zelvaran
