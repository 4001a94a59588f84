// zelvaran — the game on the desktop. See platform/desktop/CommandLine.h for the options and
// platform/desktop/Program.h for the loop; this file only wires them to the game.
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/Program.h"

#include <cstdio>

int main(int argc, char** argv) {
    desktop::ParsedCommandLine parsed = desktop::parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "zelvaran: %s\nRun with --help for more information.\n", parsed.error.c_str());
        return 2;
    }
    return desktop::runProgram(*parsed.options, desktop::demoGame(ZEL_ASSETS_DIR));
}
