/*
 * Keeps one advertising object per world, which owns a banner at the bottom of the screen and an
 * interstitial. Create makes the object, OnCreate registers it and asks for the banner, and Start
 * begins a timer that keeps an interstitial in stock. When the banner has loaded, its height in
 * layout units goes into state local to the world, where HEIGHT reads it and GBannerView waits for
 * it.
 */
#include "app/ADVManager.h"

#include "app/GBannerView.h"
#include "app/Global.h"
#include "app/MainData.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace {

struct AdvertisingState {
    float height = 0;
};

} // namespace

ADVManager* ADVManager::H() {
    engine::World* world = engine::World::current();
    return world ? world->singletons().get<ADVManager>() : nullptr;
}

float ADVManager::HEIGHT() {
    return engine::World::currentLocal<AdvertisingState>().height;
}

void ADVManager::Create() {
    engine::World* world = engine::World::current();
    // A second call changes nothing, so the height of a running banner is not reset.
    if (!world || H())
        return;
    world->local<AdvertisingState>().height = 0;
    if (world->hasTemplate(kTemplate)) {
        world->instantiate(kTemplate);
        return;
    }
    engine::log::warning("no template ADV: advertising without unit ids");
    world->createObject("ADV").addComponent<ADVManager>();
}

void ADVManager::OnCreate() {
    // The check comes before any ad is made, so a duplicate has neither banner nor interstitial.
    // The methods below test those pointers for null for that reason.
    if (ADVManager* other = world().singletons().get<ADVManager>(); other && other != this) {
        engine::log::warning("a second advertising object is left idle");
        return;
    }
    isFirst = false;
    world().singletons().set(this);
    world().keepAcrossScreens(object());
    world().local<AdvertisingState>().height = 0;
    Global::H().AIDI = interstitialUnitId;
    ads::Provider& provider = ads::provider(world());
    ads::BannerView& banner =
        provider.makeBanner(object(), bannerUnitId, ads::AdSize::Banner, ads::AdPosition::Bottom);
    // The handler is attached before RequestBanner starts the load, so the height is set however
    // soon the banner arrives.
    banner.onLoaded.add([this] { SetHeight(); });
    adview_banner = &banner;
    adview_interstitial = &provider.makeInterstitial(object(), interstitialUnitId);
    // The name must match the one AdvTimer passes to invoke, or the timer would stop after its
    // first run.
    publish("AdvTimer", [this](const engine::MessageArg&) { AdvTimer(); });
    RequestBanner(false);
}

void ADVManager::Start() {
    world().device().setScreenSleepNever(true);
    AdvTimer();
    setEnabled(false);
}

void ADVManager::OnDestroy() {
    // An idle duplicate that goes away must not unregister the working object or clear its height.
    if (world().singletons().get<ADVManager>() == this) {
        world().singletons().clear(this);
        world().local<AdvertisingState>().height = 0;
    }
}

ads::AdRequest ADVManager::request() const {
    return {{std::string(ads::kEmulator), testDevice1, testDevice2}};
}

void ADVManager::RequestBanner(bool isFistHide) {
    if (!adview_banner)
        return;
    adview_banner->loadAd(request());
    if (isFistHide)
        adview_banner->hide();
}

void ADVManager::RequestInterstitialAd() {
    // An ad that is loaded but not yet shown is kept; the timer then just comes round again.
    if (world().device().isPlaying() && adview_interstitial && !adview_interstitial->isLoaded())
        adview_interstitial->loadAd(request());
}

void ADVManager::AdvTimer() {
    RequestInterstitialAd();
    invoke("AdvTimer", kInterstitialRetrySeconds);
}

void ADVManager::SetHeight() {
    const MainData* main = world().singletons().get<MainData>();
    // Written as a negated comparison so that a NaN ratio is turned away along with zero and
    // negative ones. MainData::SetAspect calls this again, which covers a banner that loaded
    // before the ratio was known.
    if (!adview_banner || !main || !(main->aspect_xy > 0))
        return;
    // Screen pixels become layout units: 150 pixels at an aspect_xy of 1.5 give a height of 100.
    world().local<AdvertisingState>().height = adview_banner->heightInPixels() / main->aspect_xy;
}

void ADVManager::BannerVisible(bool v) {
    if (!adview_banner)
        return;
    if (v)
        adview_banner->show();
    else
        adview_banner->hide();
}

// More than a query: when an ad is ready it is shown at once, and true means that it was.
bool ADVManager::isLoadedInterstitial() {
    if (!adview_interstitial || !adview_interstitial->isLoaded())
        return false;
    adview_interstitial->show();
    return true;
}

namespace app {

void registerAdvertisingComponents(engine::ComponentRegistry& registry) {
    registry.add<ADVManager>("ADVManager")
        .field("bannerUnitId", &ADVManager::bannerUnitId)
        .field("interstitialUnitId", &ADVManager::interstitialUnitId)
        .field("testDevice1", &ADVManager::testDevice1)
        .field("testDevice2", &ADVManager::testDevice2);
    registry.add<GBannerView>("GBannerView").references("list", &GBannerView::list);
}

} // namespace app
