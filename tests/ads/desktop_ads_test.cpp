// The house ads: loads that complete later, the banner's place and height, the interstitial that holds
// the game while it shows, and the provider that never fills.
#include "platform/ads/Ads.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/BuiltAtlases.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// Drives the desktop ad provider through a test world and checks what a game can observe of it:
// load state, height, visible canvases, the clock and who took a press. The fixture sets the
// window size, installs a provider that fills or one that doesn't, and makes a banner and an
// interstitial on one "ADV" object. Nothing loads by itself: a test calls loadAd(), steps the
// world past the load time and then reads the state. The default window is 640 wide, twice the
// design width, so design units count double in pixels.
struct AdsFixture {
    explicit AdsFixture(bool fill = true, Vec2 screen = {640, 960}) {
        world().setScreenSize(int(screen.x), int(screen.y));
        ads::installProvider(world(), fill ? ads::makeDesktopProvider() : ads::makeNoFillProvider());
        owner = &world().createObject("ADV");
        banner = &ads::provider(world()).makeBanner(*owner, "banner-unit", ads::AdSize::Banner,
                                                    ads::AdPosition::Bottom);
        interstitial = &ads::provider(world()).makeInterstitial(*owner, "full-unit");
        // The handler captures this, so the fixture must stay where it was built and not be copied
        // or moved.
        banner->onLoaded.add([this] { ++loadedEvents; });
    }
    engine::World& world() { return kit.world(); }
    // Gives null both when no active object has the name and when the object has no canvas, so the
    // tests use it to ask whether an ad is on screen.
    engine::UiCanvas* canvasNamed(std::string_view name) {
        engine::Object* o = world().find(name);
        return o ? o->getComponent<engine::UiCanvas>() : nullptr;
    }

    engine::testkit::TestWorld kit;
    engine::Object* owner = nullptr;
    ads::BannerView* banner = nullptr;
    ads::InterstitialAd* interstitial = nullptr;
    int loadedEvents = 0;
};

// Shared by the tests, so that lastRequest() can be compared with a known device list.
const ads::AdRequest kRequest{{std::string(ads::kEmulator), "device-a", "device-b"}};

// The two steps reach 0.8 and then 1.2 times the load time, so the state is checked on both sides
// of the completion.
TEST(DesktopAds, TheBannerHasAHeightOnlyOnceItsLoadCompletes) {
    AdsFixture f;
    EXPECT_EQ(f.banner->unitId(), "banner-unit");
    f.banner->loadAd(kRequest);
    EXPECT_EQ(f.banner->lastRequest().testDevices, kRequest.testDevices);
    f.kit.stepSeconds(ads::kBannerLoadSeconds * 0.8);
    EXPECT_FALSE(f.banner->loaded());
    EXPECT_EQ(f.banner->heightInPixels(), 0);
    EXPECT_EQ(f.canvasNamed("house_banner"), nullptr);
    f.kit.stepSeconds(ads::kBannerLoadSeconds * 0.4);
    ASSERT_TRUE(f.banner->loaded());
    // 50 design units on a window twice the design width.
    EXPECT_FLOAT_EQ(f.banner->heightInPixels(), 100);
    EXPECT_EQ(f.loadedEvents, 1);
    f.banner->loadAd(kRequest); // a second request keeps the ad
    f.kit.stepSeconds(1);
    EXPECT_EQ(f.loadedEvents, 1);
}

// The height follows the width alone: 50 × width / 320 gives 50, 100 and 150. The last case is a
// landscape window, where a height taken from the vertical size would differ.
TEST(DesktopAds, TheBannerSitsAcrossTheBottomAndScalesWithTheWindowWidth) {
    struct Case {
        Vec2 screen;
        float height;
    };
    for (const Case& c : {Case{{320, 480}, 50}, Case{{640, 960}, 100}, Case{{960, 600}, 150}}) {
        SCOPED_TRACE(c.screen.x);
        AdsFixture f(true, c.screen);
        f.banner->loadAd(kRequest);
        f.kit.stepSeconds(ads::kBannerLoadSeconds + 0.1);
        engine::UiCanvas* canvas = f.canvasNamed("house_banner");
        ASSERT_NE(canvas, nullptr);
        // The rectangle is read straight afterwards, so the layout is asked for explicitly rather
        // than left to a frame.
        canvas->layout();
        auto* creative = f.world().find("creative")->getComponent<engine::UiElement>();
        const engine::Rect r = creative->screenRect();
        EXPECT_NEAR(r.width, c.screen.x, 0.5f);
        EXPECT_NEAR(r.height, c.height, 0.5f);
        EXPECT_FLOAT_EQ(f.banner->heightInPixels(), c.height);
        // Screen pixels with the origin at the bottom left: the banner's lower edge is the window's.
        EXPECT_NEAR(r.y, 0, 0.5f);
    }
}

// Being shown and being loaded are separate states: hide() before the load outlasts its
// completion, and a later show() needs no new request.
TEST(DesktopAds, HidingAndShowingTheBannerSwitchesItsView) {
    AdsFixture f;
    f.banner->hide(); // before the load: it arrives hidden
    f.banner->loadAd(kRequest);
    f.kit.stepSeconds(ads::kBannerLoadSeconds + 0.1);
    EXPECT_FALSE(f.banner->shown());
    EXPECT_EQ(f.canvasNamed("house_banner"), nullptr); // inactive objects are not found
    EXPECT_FLOAT_EQ(f.banner->heightInPixels(), 100);  // a hidden banner still has its height
    f.banner->show();
    EXPECT_TRUE(f.banner->shown());
    EXPECT_NE(f.canvasNamed("house_banner"), nullptr);
    f.banner->hide();
    EXPECT_EQ(f.canvasNamed("house_banner"), nullptr);
}

// Runs the same load with and without the built atlases. Without them the banner still appears, as
// a panel with no texture, and the missing picture is logged as a problem.
TEST(DesktopAds, TheCreativesComeFromTheAtlasOrAPlainPanel) {
    for (bool atlases : {true, false}) {
        SCOPED_TRACE(atlases);
        AdsFixture f;
        if (atlases) {
            ASSERT_GT(testsupport::addBuiltAtlases(f.world(), ZEL_BUILT_ATLAS_DIR), 0);
        }
        f.banner->loadAd(kRequest);
        f.kit.stepSeconds(ads::kBannerLoadSeconds + 0.1);
        auto* panel = f.world().find("creative")->getComponent<engine::UiPanel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(bool(panel->texture), atlases);
        EXPECT_EQ(f.kit.loggedProblem("ads: no creative atlas/ad_banner/house_banner"), !atlases);
        if (atlases) {
            // The region of the 640 × 100 picture on its page.
            const engine::Texture2D& page = *panel->texture;
            // uvRect holds fractions of the page, so multiplying by the page size gives pixels
            // back: on a page 1024 wide, a width of 0.625 would be 640.
            EXPECT_NEAR(panel->uvRect.width * float(page.width()), 640, 0.01f);
            EXPECT_NEAR(panel->uvRect.height * float(page.height()), 100, 0.01f);
        }
    }
}

// Records who took each press the world saw.
class PressWatcher : public engine::Component {
public:
    std::vector<engine::PressTaker> takers;

protected:
    // Update still runs while the time scale is 0, which lets the watcher see the presses made
    // under a shown interstitial.
    void Update() override {
        if (world().input().buttonDown(0))
            takers.push_back(world().input().pressTakenBy());
    }
};

// Follows one interstitial from request to close. The time scale starts at 0.5 so that closing has
// to restore the earlier value; with the default, a hard-coded 1 would pass too.
TEST(DesktopAds, AShownInterstitialHoldsTheGameUntilItsCloseButtonIsClicked) {
    AdsFixture f;
    auto& watcher = f.world().createObject("game").addComponent<PressWatcher>();
    f.world().setTimeScale(0.5f);
    f.interstitial->loadAd(kRequest);
    EXPECT_EQ(f.interstitial->loadRequests(), 1);
    f.interstitial->show(); // not loaded yet: nothing
    EXPECT_FALSE(f.interstitial->showing());
    f.kit.stepSeconds(ads::kInterstitialLoadSeconds + 0.1);
    ASSERT_TRUE(f.interstitial->isLoaded());

    f.interstitial->show();
    EXPECT_TRUE(f.interstitial->showing());
    EXPECT_FALSE(f.interstitial->isLoaded()); // used up
    EXPECT_EQ(f.world().time().timeScale, 0);
    // Kept to show that game time stands still while the ad is up and moves on after it closes.
    const double gameTime = f.world().time().time;
    f.kit.tap({320, 480}); // the middle of the window: the picture takes it
    // The frames let the tap reach the UI and the watcher; the one entry expected below also shows
    // that a tap counts as a single press.
    f.kit.step(2);
    EXPECT_EQ(f.world().time().time, gameTime);
    ASSERT_EQ(watcher.takers.size(), 1u);
    EXPECT_EQ(watcher.takers[0], engine::PressTaker::Ui);
    EXPECT_TRUE(f.interstitial->showing());

    // The close button, at the window's top right corner.
    engine::UiCanvas* canvas = f.canvasNamed("house_interstitial");
    ASSERT_NE(canvas, nullptr);
    canvas->layout();
    auto* close = f.world().find("close")->getComponent<engine::UiElement>();
    ASSERT_NE(close->object().getComponent<engine::UiButton>(), nullptr);
    const engine::Rect r = close->screenRect();
    // 36 design units 10 from the corner, at twice the design scale.
    EXPECT_NEAR(r.x, 640 - 20 - 72, 0.5f);
    EXPECT_NEAR(r.y, 960 - 20 - 72, 0.5f);
    // The tap uses the measured rectangle, so it follows the button if the layout changes.
    f.kit.tap(r.center());
    f.kit.step(2);
    EXPECT_FALSE(f.interstitial->showing());
    EXPECT_EQ(f.world().time().timeScale, 0.5f);
    EXPECT_GT(f.world().time().time, gameTime);
    EXPECT_EQ(f.canvasNamed("house_interstitial"), nullptr);
    f.kit.tap({320, 480});
    f.kit.step(2);
    // The close button's press was the UI's too; only the last one reaches the game.
    EXPECT_EQ(watcher.takers, (std::vector<engine::PressTaker>{engine::PressTaker::Ui, engine::PressTaker::Ui,
                                                               engine::PressTaker::Scene}));
}

// loadAd() does nothing while an ad is loading or waiting to be shown, and loadRequests() counts
// just the calls that started a load. Of the four calls here, the first and the last count.
TEST(DesktopAds, AnInterstitialLoadsOnceAtATimeAndAgainAfterItIsShown) {
    AdsFixture f;
    f.interstitial->loadAd(kRequest);
    f.interstitial->loadAd(kRequest); // already loading
    f.kit.stepSeconds(ads::kInterstitialLoadSeconds + 0.1);
    f.interstitial->loadAd(kRequest); // already loaded
    EXPECT_EQ(f.interstitial->loadRequests(), 1);
    f.interstitial->show();
    // Closed from code and not by a tap; showing had already used the ad up, so a new load may
    // start.
    f.interstitial->close();
    EXPECT_FALSE(f.interstitial->isLoaded());
    f.interstitial->loadAd(kRequest);
    EXPECT_EQ(f.interstitial->loadRequests(), 2);
    f.kit.stepSeconds(ads::kInterstitialLoadSeconds + 0.1);
    EXPECT_TRUE(f.interstitial->isLoaded());
}

// The interstitial stops the clock, so it also has to restore it when it goes away without being
// closed; otherwise the game would stay frozen.
TEST(DesktopAds, DestroyingAShownInterstitialGivesTheClockBack) {
    AdsFixture f;
    f.interstitial->loadAd(kRequest);
    f.kit.stepSeconds(ads::kInterstitialLoadSeconds + 0.1);
    f.interstitial->show();
    ASSERT_EQ(f.world().time().timeScale, 0);
    // The ads were made on this object, so only the world is read after this.
    f.world().destroyImmediate(*f.owner);
    EXPECT_EQ(f.world().time().timeScale, 1);
}

// With a provider that never fills, the request is still counted but nothing completes. show()
// must then leave the clock running, as no close button would ever start it again.
TEST(DesktopAds, WithoutFillNothingEverLoads) {
    AdsFixture f(false);
    f.banner->loadAd(kRequest);
    f.interstitial->loadAd(kRequest);
    f.kit.stepSeconds(10);
    EXPECT_FALSE(f.banner->loaded());
    EXPECT_EQ(f.banner->heightInPixels(), 0);
    EXPECT_EQ(f.loadedEvents, 0);
    EXPECT_FALSE(f.interstitial->isLoaded());
    EXPECT_EQ(f.interstitial->loadRequests(), 1);
    f.interstitial->show();
    EXPECT_FALSE(f.interstitial->showing());
    EXPECT_EQ(f.world().time().timeScale, 1);
    EXPECT_EQ(f.canvasNamed("house_banner"), nullptr);
    EXPECT_TRUE(f.kit.logged("ads: no fill for banner banner-unit"));
}

// Builds the world without AdsFixture, because the fixture installs a provider itself.
TEST(DesktopAds, AWorldWithoutAnInstalledProviderGetsTheHouseAds) {
    engine::testkit::TestWorld kit;
    engine::Object& o = kit.world().createObject("ADV");
    ads::BannerView& banner =
        ads::provider(kit.world()).makeBanner(o, "b", ads::AdSize::Banner, ads::AdPosition::Bottom);
    // An empty request, with no test devices, is enough to load the ad.
    banner.loadAd({});
    kit.stepSeconds(ads::kBannerLoadSeconds + 0.1);
    EXPECT_TRUE(banner.loaded());
}

} // namespace
