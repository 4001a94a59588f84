// CommandLine.h — the options of the desktop program `zelvaran` and their parsing.
//
//   zelvaran [--data-dir DIR] [--server HOST:PORT] [--seed N] [--fixed-dt S] [--frames N] [--script FILE]
//            [--screenshot FILE.png] [--log FILE] [--size WxH] [--language NAME] [--screen NAME] [--watch]
//            [--assets-dir DIR] [--no-ads] [--host-socket PATH] [--debug-overlay] [--trace-calls]
//   zelvaran settings [--data-dir DIR]
//
// Parsing is pure: it reads the arguments and the environment it is handed, touches no file and opens no
// window, so tests call it directly. Files named by options are opened later by the program; a missing one
// is a run-time failure there, not a parse error here.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// The port of the ranking server that the run command starts on this machine.
inline constexpr int kDefaultServerPort = 47800;
inline constexpr std::string_view kDefaultServerHost = "127.0.0.1";

enum class Command {
    Play,          // open the window and run the game
    PrintSettings, // print the stored settings as JSON and exit
    Help,          // print the usage text (helpText) and exit successfully
};

struct WindowSize {
    int width = 0;  // pixels, at least 1
    int height = 0; // pixels, at least 1
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

struct ServerAddress {
    std::string host; // a name, an IPv4 address or an IPv6 address without its brackets
    int port = kDefaultServerPort;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

struct Options {
    Command command = Command::Play;
    std::filesystem::path dataDir; // always set: the given folder or defaultDataDir()
    ServerAddress server{std::string(kDefaultServerHost), kDefaultServerPort};
    std::optional<std::uint64_t> seed;
    std::optional<float> fixedDt;     // seconds per frame; measured frame times when absent
    std::optional<long> frames;       // quit after this many frames
    std::filesystem::path script;     // empty: no script
    std::filesystem::path screenshot; // empty: no screenshot of the last frame
    std::filesystem::path logFile;    // empty: the default, logFileFor() says which
    std::optional<WindowSize> size;   // absent: the default size (defaultWindowSize in Window.h)
    std::string language;             // empty: the system's language
    std::string screen;               // empty: stay where the start-up ends (Program.h)
    bool watch = false;               // reload the current screen's documents when their files change
    std::filesystem::path assetsDir;  // empty: the program's own assets folder
    bool noAds = false;               // no ad ever loads, as on a phone without ad fill
    std::filesystem::path hostSocket; // empty: no host socket; else where it listens
    bool debugOverlay = false;        // draw the development overlay (debug builds always do)
    bool traceCalls = false;          // log kCallTraceLines on the console and in the file too
    std::string helpText;             // the usage text, for Command::Help
};

// The lines logged on every call of a hot path; the program mutes them unless --trace-calls is given.
inline constexpr std::array<std::string_view, 2> kCallTraceLines{"UpdateBuffers", "Apply___"};

// What the data folder defaults to without --data-dir: $XDG_DATA_HOME/zelvaran when that is an absolute
// path, else $HOME/.local/share/zelvaran, else ./zelvaran-data.
struct Environment {
    std::string xdgDataHome; // empty when unset
    std::string home;        // empty when unset
    static Environment current();
};
std::filesystem::path defaultDataDir(const Environment& env);

// Either the options or one line saying what is wrong with the arguments.
struct ParsedCommandLine {
    std::optional<Options> options;
    std::string error; // set exactly when options is empty
};
ParsedCommandLine parseCommandLine(int argc, const char* const* argv,
                                   const Environment& env = Environment::current());

// The pieces parseCommandLine validates with, for the program's other inputs.
// "WxH" with both sides whole numbers from 1 to 16384.
std::optional<WindowSize> parseWindowSize(std::string_view text);
// "HOST:PORT" or "[IPV6]:PORT", port 1…65535, host without spaces.
std::optional<ServerAddress> parseServerAddress(std::string_view text);
// A screenshot file name (--screenshot, and the script's screenshot lines): it ends in ".png", in any case,
// after at least one more character.
bool isPngFileName(std::string_view name);

// Where the log goes: --log when given, else kLogFileName in the data folder.
inline constexpr std::string_view kLogFileName = "zelvaran.log";
std::filesystem::path logFileFor(const Options& options);

} // namespace desktop
