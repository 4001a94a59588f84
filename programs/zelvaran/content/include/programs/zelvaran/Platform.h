// Platform.h — the platform packages the program gives a world: ads, the host side and the game service.
//
// installPlatform installs, before the first screen: the house-ads provider (or, with noAds, the one that
// never fills), the desktop activity whose "AdViewHide" shows and hides the advertising object's banner,
// the desktop game service whose board overlay reads the ranking server (RankingBoardQuery.h), and the
// popup library's notice popups for the host's notices (NoticePopup.h). With a
// hostSocket path it listens there (HostSocket.h) on an object that survives screen loads, handing each
// line to deliverHostLine; a socket that cannot open logs one error and the game runs without it.
//
// DesignAspect stands in for a screen base on screens without one (the host check screen): at its start it
// has MainData compute the aspect for designSize, which also refreshes the banner height.
// TouchShowsInterstitial does what the game-over screen does at its touch: a press the game gets (not one
// the UI took) shows the interstitial when one is loaded, and logs "check: interstitial shown" or
// "check: no interstitial".
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {
class ComponentRegistry;
class World;
} // namespace engine

namespace zelvaran {

struct PlatformChoice {
    bool noAds = false;
    std::filesystem::path hostSocket; // empty: none
    std::function<void(engine::World&, std::string_view line)> deliverHostLine;
};

void installPlatform(engine::World& world, const PlatformChoice& choice);

class DesignAspect : public engine::Copyable<DesignAspect> {
public:
    engine::Vec2 designSize{320, 480};

protected:
    void Start() override;
};

class TouchShowsInterstitial : public engine::Copyable<TouchShowsInterstitial> {
protected:
    void Update() override;
};

void registerPlatformComponents(engine::ComponentRegistry& registry);

} // namespace zelvaran
