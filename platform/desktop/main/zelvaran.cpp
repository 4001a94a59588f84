// zelvaran — the game on the desktop. See desktop/CommandLine.h for the options and desktop/Program.h for
// the loop; this file only wires them to the game.
#include "desktop/CommandLine.h"
#include "desktop/Program.h"

#include <cstdio>

int main(int argc, char** argv) {
    desktop::ParsedCommandLine parsed = desktop::parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "zelvaran: %s\nRun with --help for more information.\n", parsed.error.c_str());
        return 2;
    }
    return desktop::runProgram(*parsed.options, desktop::demoGame(ZEL_ASSETS_DIR));
}
