// The advertising object: made once from its template with the account settings, the banner height it
// publishes, the interstitial it keeps asking for, GBannerView's one lift, and the host's ad-view switch.
#include "app/ADVManager.h"
#include "app/GBannerView.h"
#include "app/Global.h"
#include "app/MainData.h"
#include "platform/ads/Ads.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Transform.h"
#include "platform/host/Activity.h"
#include "programs/zelvaran/Content.h"
#include "programs/zelvaran/Platform.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks the single ADVManager that starting the main data creates, from its unit ids to the
// banner height and the interstitial it offers. The fixture works in a fixed order: components are
// registered before the documents that use them, and the platform with its ad provider is in place
// before start(), which makes the ads. SetAspect() then supplies the factor that turns banner
// pixels into design units. The tests step past the load times and read the results through
// ADVManager's static functions, through GBannerView or through messages sent to the app object.
struct AdvertisingFixture : support::MainDataFixture {
    explicit AdvertisingFixture(bool fill = true) {
        world().setScreenSize(640, 960);
        engine::registerEngineComponents(registry);
        zelvaran::registerContentComponents(registry);
        std::string error;
        EXPECT_TRUE(documents.addFolder(ZEL_ASSETS_SOURCE_DIR, error)) << error;
        // The first option is the inverse of fill: it switches the house ads over to never
        // filling.
        zelvaran::installPlatform(world(), {!fill, {}, {}});
        start();
        kit.step(); // the first screen replaces everything not kept: test objects come after it
        main->SetAspect(320, 480); // aspect_xy 2, as a screen's creation does
    }
    // Dereferences H() unchecked, so it needs the object that start() has made.
    ADVManager& adv() { return *ADVManager::H(); }

    engine::ComponentRegistry registry;
    engine::DocumentLibrary documents{world(), registry};
};

// The ids come from the template and are passed on to both ad views, and the interstitial's id is
// copied to Global as well.
TEST(Advertising, MainDataMakesTheObjectOnceFromItsTemplate) {
    AdvertisingFixture f;
    ADVManager* adv = ADVManager::H();
    ASSERT_NE(adv, nullptr);
    EXPECT_EQ(adv->object().name(), "ADV");
    EXPECT_FALSE(adv->isFirst);
    EXPECT_FALSE(adv->bannerUnitId.empty());
    EXPECT_FALSE(adv->interstitialUnitId.empty());
    EXPECT_EQ(Global::H().AIDI, adv->interstitialUnitId);
    ASSERT_TRUE(adv->adview_banner);
    EXPECT_EQ(adv->adview_banner->unitId(), adv->bannerUnitId);
    EXPECT_EQ(adv->adview_interstitial->unitId(), adv->interstitialUnitId);
    // Requests name the emulator and the template's two devices.
    EXPECT_EQ(adv->adview_banner->lastRequest().testDevices,
              (std::vector<std::string>{std::string(ads::kEmulator), adv->testDevice1, adv->testDevice2}));
    EXPECT_FALSE(adv->testDevice1.empty());
    // A second Create() must keep the existing object and not add another.
    ADVManager::Create();
    EXPECT_EQ(f.world().findObjectsOfType<ADVManager>().size(), 1u);
    // It outlives screens.
    f.world().loadScreen("title");
    f.kit.step(2);
    EXPECT_EQ(ADVManager::H(), adv);
}

TEST(Advertising, TheBannerHeightIsKnownOnceTheBannerHasLoaded) {
    AdvertisingFixture f;
    EXPECT_EQ(ADVManager::HEIGHT(), 0);
    f.kit.stepSeconds(ads::kBannerLoadSeconds + 0.1);
    // 100 pixels on a window at twice the design size: 50 design units.
    EXPECT_FLOAT_EQ(ADVManager::HEIGHT(), 50);
    // A later aspect refreshes it.
    f.world().setScreenSize(320, 960);
    // Only the width was halved, so the banner shrinks from 100 to 50 pixels while aspect_xy stays
    // 960 / 480 = 2.
    f.main->SetAspect(320, 480);
    EXPECT_FLOAT_EQ(ADVManager::HEIGHT(), 25); // 50 pixels ÷ aspect_xy 2
}

// The view waits while the height is 0, adds the height once to each object's local y and then
// disables itself. With a height of 50, −200 becomes −150 and 5 becomes 55, while x is left alone.
TEST(Advertising, GBannerViewLiftsItsObjectsOnceByTheHeightKnownThen) {
    AdvertisingFixture f;
    engine::Object& a = f.world().createObject("a");
    engine::Object& b = f.world().createObject("b");
    a.transform().setLocalPosition({10, -200, 1});
    b.transform().setLocalPosition({0, 5, 0});
    auto& view = f.world().createObject("view").addComponent<GBannerView>();
    view.list = {&a, &b};
    f.kit.step(3);
    EXPECT_EQ(a.transform().localPosition().y, -200); // no height yet
    EXPECT_TRUE(view.enabled());
    // No extra margin is needed, as the frames stepped before this already count towards the load.
    f.kit.stepSeconds(ads::kBannerLoadSeconds);
    EXPECT_FLOAT_EQ(a.transform().localPosition().y, -150);
    EXPECT_FLOAT_EQ(b.transform().localPosition().y, 55);
    EXPECT_EQ(a.transform().localPosition().x, 10);
    EXPECT_FALSE(view.enabled());
    // aspect_xy would now be 1920 / 480 = 4 and the height 100 / 4 = 25, so a view that was still
    // active would move its objects again.
    f.world().setScreenSize(640, 1920);
    f.main->SetAspect(320, 480); // another height later moves nothing
    f.kit.step(3);
    EXPECT_FLOAT_EQ(a.transform().localPosition().y, -150);
}

// The list holds one destroyed object and one null entry. The view must pass over both and still
// finish.
TEST(Advertising, GBannerViewSkipsObjectsThatAreGone) {
    AdvertisingFixture f;
    engine::Object& a = f.world().createObject("a");
    auto& view = f.world().createObject("view").addComponent<GBannerView>();
    view.list = {&a, nullptr};
    f.world().destroyImmediate(a);
    f.kit.stepSeconds(ads::kBannerLoadSeconds + 0.1);
    EXPECT_FALSE(view.enabled());
}

// With no height ever known, the view stays enabled and keeps waiting, and its object stays put.
TEST(Advertising, WithoutFillNothingMovesAndNoInterstitialShows) {
    AdvertisingFixture f(false);
    engine::Object& a = f.world().createObject("a");
    auto& view = f.world().createObject("view").addComponent<GBannerView>();
    view.list = {&a};
    // Twelve seconds cover the requests at 0, 5 and 10 s, and the next would be due at 15.
    f.kit.stepSeconds(12);
    EXPECT_EQ(ADVManager::HEIGHT(), 0);
    EXPECT_EQ(a.transform().localPosition().y, 0);
    EXPECT_TRUE(view.enabled());
    EXPECT_FALSE(f.adv().isLoadedInterstitial());
    // Asked for at the start and every 5 s since.
    EXPECT_EQ(f.adv().adview_interstitial->loadRequests(), 3);
}

TEST(Advertising, AnInterstitialIsAskedForUntilOneIsLoadedAndShownWhenTheScreenAsks) {
    AdvertisingFixture f;
    EXPECT_FALSE(f.adv().isLoadedInterstitial());
    f.kit.stepSeconds(ads::kInterstitialLoadSeconds + 0.1);
    EXPECT_TRUE(f.world().device().screenSleepNever());
    EXPECT_FALSE(f.adv().enabled()); // no per-frame work
    // Two retry intervals pass here; an ad that is already loaded must not be requested again.
    f.kit.stepSeconds(11);           // loaded: the timer asks no more
    EXPECT_EQ(f.adv().adview_interstitial->loadRequests(), 1);
    // Asking also shows the ad when one is loaded: the lines below find it showing and the clock
    // stopped. Call it only where an interstitial may open.
    EXPECT_TRUE(f.adv().isLoadedInterstitial());
    EXPECT_TRUE(f.adv().adview_interstitial->showing());
    EXPECT_EQ(f.world().time().timeScale, 0);
    f.adv().adview_interstitial->close();
    EXPECT_EQ(f.world().time().timeScale, 1);
    f.kit.stepSeconds(ADVManager::kInterstitialRetrySeconds + 0.1); // used up: the timer asks again
    EXPECT_EQ(f.adv().adview_interstitial->loadRequests(), 2);
}

// The messages are looked up by name, so the spelling "Recieve" is part of the interface between
// host and game.
TEST(Advertising, TheHostsAdViewSwitchHidesAndShowsTheBanner) {
    AdvertisingFixture f;
    f.kit.stepSeconds(ads::kBannerLoadSeconds + 0.1);
    engine::Object* app = f.world().find("MainDataFile");
    app->sendMessage("Recieve", std::string("AV_HIDE"));
    EXPECT_FALSE(f.adv().adview_banner->shown());
    EXPECT_TRUE(f.kit.logged("host: AdViewHide(false)"));
    app->sendMessage("Recieve", std::string("AV_UNHIDE"));
    EXPECT_TRUE(f.adv().adview_banner->shown());
    // The desktop host's single entry passes the short texts on.
    app->sendMessage("AndroidCall", std::string("AV_HIDE"));
    EXPECT_FALSE(f.adv().adview_banner->shown());
    app->sendMessage("AndroidCall", std::string("AV_UNHIDE"));
    EXPECT_TRUE(f.adv().adview_banner->shown());
    // The trailing space makes this a different text, so the banner stays as it was.
    app->sendMessage("AndroidCall", std::string("AV_HIDE ")); // only the exact texts
    EXPECT_TRUE(f.adv().adview_banner->shown());
    f.adv().BannerVisible(false);
    EXPECT_FALSE(f.adv().adview_banner->shown());
}

// The flag hides the banner without stopping its load, so the height can still become known.
TEST(Advertising, RequestBannerCanHideTheBannerFirst) {
    AdvertisingFixture f;
    f.adv().RequestBanner(true);
    f.kit.stepSeconds(ads::kBannerLoadSeconds + 0.1);
    EXPECT_TRUE(f.adv().adview_banner->loaded());
    EXPECT_FALSE(f.adv().adview_banner->shown());
}

// Uses the plain MainDataFixture, which adds no document folder here, so the "ADV" template can't
// be found. The object must exist all the same, since callers reach it through H().
TEST(Advertising, WithoutItsTemplateTheObjectRunsWithoutUnitIds) {
    support::MainDataFixture f;
    f.start();
    ASSERT_NE(ADVManager::H(), nullptr);
    EXPECT_TRUE(ADVManager::H()->bannerUnitId.empty());
    EXPECT_TRUE(f.kit.loggedProblem("no template ADV"));
}

} // namespace
