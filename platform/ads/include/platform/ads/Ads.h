// Ads.h — the banner and interstitial ads the game shows.
//
// The advertising object of the game makes one banner view and one interstitial on its own object through
// the world's provider, and asks them to load with a request that names test devices. Both are components
// of that object: they live and die with it, and references to them read as none once it is gone.
//
// Providers: the interface below is all the game sees. The desktop provider (makeDesktopProvider) serves
// house ads: the banner, 320 × 50 design units across the bottom of the window scaled to its width, has a
// height only once its load completes kBannerLoadSeconds later; the interstitial is loaded
// kInterstitialLoadSeconds after it is asked for and, once shown, covers the window with its picture and a
// close button until that is clicked, holding the game's clock (time scale 0) and taking every press
// meanwhile. makeNoFillProvider never loads anything, as a phone without ad fill: the banner stays at
// height 0 and hidden, the interstitial never reports loaded.
//
// Failures are quiet: a missing creative draws a plain panel instead (one warning); showing an interstitial
// that is not loaded does nothing. Nothing here throws; main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class World;
} // namespace engine

namespace ads {

// The marker that names the emulator among a request's test devices.
inline constexpr std::string_view kEmulator = "EMULATOR";
// Seconds of real time from a load request to the ad being loaded, on the desktop.
inline constexpr double kBannerLoadSeconds = 0.5;
inline constexpr double kInterstitialLoadSeconds = 1.0;
// The house creatives, as atlas frames.
inline constexpr std::string_view kBannerCreative = "atlas/ad_banner/house_banner";
inline constexpr std::string_view kInterstitialCreative = "atlas/ad_full/house_full";
inline constexpr std::string_view kCloseCreative = "atlas/ad_close/house_close";

enum class AdSize { Banner }; // the standard banner: 320 × 50 design units
enum class AdPosition { Bottom };

// One ad request: the devices that get test ads (the emulator marker and device ids).
struct AdRequest {
    std::vector<std::string> testDevices;
};

// A banner ad view placed at a fixed position of the screen.
class BannerView : public engine::Component {
public:
    const std::string& unitId() const { return unitId_; }
    // Starts loading; a load already done keeps its ad. `request` is kept for reading back.
    virtual void loadAd(const AdRequest& request) = 0;
    // Shows or hides the view; a hidden view keeps loading and reports its height all the same.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool shown() const = 0;
    virtual bool loaded() const = 0;
    // Height on screen in pixels; 0 until loaded.
    virtual float heightInPixels() const = 0;
    const AdRequest& lastRequest() const { return request_; }
    // Raised once, when the ad has loaded.
    engine::Event<> onLoaded;

protected:
    std::string unitId_;
    AdRequest request_;
};

// A full-screen ad shown between screens.
class InterstitialAd : public engine::Component {
public:
    const std::string& unitId() const { return unitId_; }
    // Starts loading unless loaded or loading already.
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows a loaded ad, which is then used up (isLoaded false); does nothing when none is loaded.
    virtual void show() = 0;
    virtual bool showing() const = 0;
    // Closes a shown ad, as its close button does.
    virtual void close() = 0;
    const AdRequest& lastRequest() const { return request_; }
    int loadRequests() const { return loadRequests_; } // loadAd calls that started a load

protected:
    std::string unitId_;
    AdRequest request_;
    int loadRequests_ = 0;
};

class Provider {
public:
    virtual ~Provider() = default;
    // Adds a banner view for `unitId` to `owner`.
    virtual BannerView& makeBanner(engine::Object& owner, std::string unitId, AdSize size,
                                   AdPosition position) = 0;
    // Adds an interstitial for `unitId` to `owner`.
    virtual InterstitialAd& makeInterstitial(engine::Object& owner, std::string unitId) = 0;
};

std::unique_ptr<Provider> makeDesktopProvider();
std::unique_ptr<Provider> makeNoFillProvider();

// The world's provider from now on (none goes back to the default).
void installProvider(engine::World& world, std::unique_ptr<Provider> provider);
// The installed provider; the desktop provider when none was installed.
Provider& provider(engine::World& world);

} // namespace ads
