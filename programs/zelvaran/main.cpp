// zelvaran — the game on the desktop. See platform/desktop/CommandLine.h for the options and
// platform/desktop/Program.h for the loop; this file only wires them to the game.
#include "framework/render/qzParticleSprite.h"
#include "platform/desktop/AssetsFolder.h"
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/Program.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/sprites/Fonts.h"

#include <cstdio>
#include <string>
#include <utility>

int main(int argc, char** argv) {
    desktop::ParsedCommandLine parsed = desktop::parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "zelvaran: %s\nRun with --help for more information.\n", parsed.error.c_str());
        return 2;
    }
    const std::filesystem::path assets =
        desktop::assetsFolder(desktop::executablePath(argc > 0 ? argv[0] : nullptr), ZEL_ASSETS_DIR);
    desktop::Game game = desktop::demoGame(assets);
    // The baked fonts and the built sounds are resources ("font/korean", "sound/ok", …) before any screen
    // is built.
    game.setup = [assets, screens = std::move(game.setup)](engine::World& world, const desktop::Options& o) {
        const std::filesystem::path fonts = assets / sprites::kFontFolder;
        const int registered = sprites::registerBitmapFonts(world, fonts);
        engine::log::info("zelvaran: " + std::to_string(registered) + " bitmap fonts from " + fonts.string());
        const std::filesystem::path sounds = assets / "sound";
        const int clips = engine::registerSoundFolder(world, sounds);
        engine::log::info("zelvaran: " + std::to_string(clips) + " sounds from " + sounds.string());
        screens(world, o);
    };
    game.registerComponents = qz2D::registerParticleSprite; // the effects draw fx atlas sprites
    return desktop::runProgram(*parsed.options, game);
}
