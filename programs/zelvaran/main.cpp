// zelvaran — the game on the desktop. See platform/desktop/CommandLine.h for the options and
// platform/desktop/Program.h for the loop; this file only wires them to the game.
#include "net/Jnet.h"
#include "platform/desktop/AssetsFolder.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/Program.h"
#include "platform/desktop/Script.h"
#include "platform/engine/World.h"
#include "programs/zelvaran/Content.h"
#include "programs/zelvaran/DebugOverlay.h"
#include "programs/zelvaran/Platform.h"

#include <cstdio>
#include <utility>

int main(int argc, char** argv) {
    desktop::ParsedCommandLine parsed = desktop::parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "zelvaran: %s\nRun with --help for more information.\n", parsed.error.c_str());
        return 2;
    }
    const std::filesystem::path assets =
        desktop::assetsFolder(desktop::executablePath(argc > 0 ? argv[0] : nullptr), ZEL_ASSETS_DIR);
    // The game starts at the title; the demo screen stays reachable (--screen demo) for the program's tests.
    desktop::Game game = desktop::demoGame(assets);
    game.firstScreen = "title";
    game.homeScreen = "title";
    game.documentsSourceDir = ZEL_SOURCE_ASSETS_DIR;
    // The atlases, fonts, sounds and clips are resources ("atlas/title", "font/korean", "sound/ok", …)
    // before any screen is built.
    game.setup = [assets, screens = std::move(game.setup)](engine::World& world, const desktop::Options& o) {
        // A server named with --server wins over the application template's address.
        if (o.server !=
            desktop::ServerAddress{std::string(desktop::kDefaultServerHost), desktop::kDefaultServerPort})
            world.local<Jnet::ServerOverride>() = {o.server.host, o.server.port};
        zelvaran::registerContent(world, assets);
        zelvaran::installPlatform(world, {o.noAds, o.hostSocket, desktop::deliverHostMessage});
        if (zelvaran::debugOverlayOn(o.debugOverlay))
            zelvaran::addDebugOverlay(world);
        screens(world, o);
    };
    game.registerComponents = zelvaran::registerContentComponents;
    return desktop::runProgram(*parsed.options, game);
}
