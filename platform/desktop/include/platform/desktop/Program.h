// Program.h — the desktop program: the window loop and the settings printer behind `zelvaran`.
//
// One frame of the loop:
//   SDL events → engine::Input (EventTranslator), script events due → Input, then World::step(dt) — whose
//   render hook draws every camera — then the GUI pass's list over it, the screenshots due, the swap.
// dt is --fixed-dt when given, else the measured frame time held to at most kMaxFrameSeconds, so a stall
// (a dragged window, a debugger) does not throw the game forward.
//
// At start-up, after the game's setup, every screen and template document of the assets folder (--assets-dir,
// else Game::assetsDir; see DocumentLibrary.h) is read, checked and registered; one that fails stops the
// program before its first frame with that document's error on standard error and exit code 1. With --screen
// the named screen is loaded once the start-up is through: for a game with a home screen, at the end of the
// frame after the world first stands on the home screen with no load pending (the home screen runs that
// one frame; a --screen naming the home screen itself changes nothing); without one, at the end of the first
// frame. With --watch the documents' files are polled about once a second and the current screen is rebuilt
// when they change (a bad version logs its error and the screen stays).
//
// Failures before the window shows (an unreadable or bad script, no display, no GL context, a renderer
// that cannot start, a bad document, an unknown screen name) print one line to standard error and give
// exit code 1, with nothing drawn or written; the window opens hidden and shows once they are passed.
// A script line that fails (a tap that cannot aim, a wait-screen that times out; see Script.h) logs its one
// line as an error (which the log also prints to standard error); the run ends after that frame with exit
// code 1.
// A screenshot that cannot be written (from --screenshot or a script line alike) logs one error line, and
// the run, played to its end, exits with code 1. Without an audio device the game runs silently (one
// warning in the log). The log goes to logFileFor(options): --log, else zelvaran.log in the data folder.
#pragma once

#include "platform/desktop/CommandLine.h"

#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class ComponentRegistry;
class World;
} // namespace engine

namespace desktop {

inline constexpr float kMaxFrameSeconds = 0.1f;
inline constexpr float kFirstFrameSeconds = 1.0f / 60.0f; // nothing to measure yet
// The window's icon, in the assets folder: the page of the icon atlas, which holds that one picture.
inline constexpr const char* kWindowIconFile = "atlas/icon.png";

// What the program plays: the registrations and the first screen.
struct Game {
    // Registers screens and templates; the options carry what the game reads from the command line (the
    // ranking server's address among them).
    std::function<void(engine::World&, const Options&)> setup;
    std::string firstScreen; // built before the first frame
    // Where the start-up ends, when it passes through other screens first (the first screen may load it
    // later); empty when the first screen is where it ends.
    std::string homeScreen;
    std::filesystem::path assetsDir; // where relative sound files and the documents are read
    // Where the documents are authored (the source tree's assets folder): with --watch and without
    // --assets-dir, the documents are read and watched there when it exists, so edits show at once.
    std::filesystem::path documentsSourceDir;
    // Adds the game's components to the registry documents are read with (the engine's are there already).
    std::function<void(engine::ComponentRegistry&)> registerComponents;
};

// The demo screen (see DemoScreen.h), until the game's screens exist.
Game demoGame(std::filesystem::path assetsDir);

// Runs the command the options name (play, print settings, help) and returns the exit code.
int runProgram(const Options& options, const Game& game);

// Opens the window and plays until the world quits; returns the exit code.
int play(const Options& options, const Game& game);

} // namespace desktop
