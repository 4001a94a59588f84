// ADVManager.h — the advertising object: the banner at the bottom of every screen and the interstitial.
//
// A component on the object "ADV", made from the template "ADV" (assets/templates/ADV.json, whose settings
// are the ad unit ids and the test device ids) by Create() when MainData is created. At its creation it
// registers itself as the world's instance (H), survives screen loads, copies the interstitial unit id to
// Global.AIDI, adds the banner view and the interstitial of the world's ads provider (platform/ads) to its
// object and asks for the banner. From its start it keeps the screen awake and asks for an interstitial
// every kInterstitialRetrySeconds of game time until one is loaded; it has no per-frame work of its own.
//
// HEIGHT is the banner's height in design units: its pixels ÷ MainData.aspect_xy, refreshed by SetHeight,
// which MainData.SetAspect calls and the banner's completed load calls too; 0 until the banner has loaded
// and the aspect is known. H and HEIGHT belong to the current world.
#pragma once

#include "platform/ads/Ads.h"
#include "platform/engine/Component.h"

#include <string>

namespace engine {
class ComponentRegistry;
}

class ADVManager : public engine::Component {
public:
    static constexpr const char* kTemplate = "ADV";
    static constexpr double kInterstitialRetrySeconds = 5;

    // The current world's instance; none before Create().
    static ADVManager* H();
    static float HEIGHT();

    engine::Ref<ads::BannerView> adview_banner;
    engine::Ref<ads::InterstitialAd> adview_interstitial;
    bool isFirst = true; // until the instance has registered itself

    // Settings (the template's): ad unit ids and the two test devices besides the emulator.
    std::string bannerUnitId;
    std::string interstitialUnitId;
    std::string testDevice1;
    std::string testDevice2;

    // Makes the advertising object in the current world unless it exists; HEIGHT = 0.
    static void Create();

    // Loads the banner with a test-device request; hides it first when isFistHide.
    void RequestBanner(bool isFistHide);
    // While the application plays and no interstitial is loaded, asks for one.
    void RequestInterstitialAd();
    // RequestInterstitialAd now and again every kInterstitialRetrySeconds.
    void AdvTimer();
    void SetHeight();
    void BannerVisible(bool v);
    // Shows the interstitial and answers true when one is loaded; false otherwise.
    bool isLoadedInterstitial();
    // The request every load makes: the emulator marker and the two test devices.
    ads::AdRequest request() const;

protected:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;
};

namespace app {
// Declares the advertising object's settings and GBannerView for documents.
void registerAdvertisingComponents(engine::ComponentRegistry& registry);
} // namespace app
