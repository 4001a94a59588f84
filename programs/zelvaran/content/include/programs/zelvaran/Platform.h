// Platform.h — the platform packages the program gives a world: ads, the host side and the game service.
//
// installPlatform installs, before the first screen: the house-ads provider (or, with noAds, the one that
// never fills), the desktop activity whose "AdViewHide" shows and hides the advertising object's banner,
// and the desktop game service whose board overlay reads the ranking server (RankingBoardQuery.h). With a
// hostSocket path it listens there (HostSocket.h) on an object that survives screen loads, handing each
// line to deliverHostLine; a socket that cannot open logs one error and the game runs without it.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {
class World;
}

namespace zelvaran {

struct PlatformChoice {
    bool noAds = false;
    std::filesystem::path hostSocket; // empty: none
    std::function<void(engine::World&, std::string_view line)> deliverHostLine;
};

void installPlatform(engine::World& world, const PlatformChoice& choice);

} // namespace zelvaran
