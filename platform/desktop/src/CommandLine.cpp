/*
 * Turns the program's arguments and environment into one checked Options value, or into an error
 * text. parseCommandLine lets CLI11 split the arguments into the plain strings of RawOptions, then
 * validate converts and checks them with small parsers that return none for bad input. After that
 * the settings subcommand is examined and an unset data folder is filled in from the environment,
 * so logFileFor, which builds on dataDir, relies on a completed parse. Help leaves early, with
 * just the command and its text filled in.
 */
#include "platform/desktop/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace desktop {

namespace {

// The --size message in validate spells this limit out as a literal, so the two have to change
// together; the same goes for kMaxFixedDt and the --fixed-dt message.
constexpr int kMaxWindowSide = 16384;
constexpr float kMaxFixedDt = 1.0f; // a longer step is no frame any more

// The whole of `text` as a number of type T; none for anything else (signs, spaces, trailing junk).
template <class T> std::optional<T> parseNumber(std::string_view text) {
    // from_chars refuses a leading plus or space by itself; a minus it does take for signed and
    // floating types, so callers check allDigits first or test the range afterwards.
    if (text.empty() || text.front() == '+' || text.front() == ' ')
        return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: ec catches overflow and text with no number, while the end pointer
    // catches a valid start with something after it, such as "12ab".
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Empty text counts as not all digits, so callers need no separate check for it. A minus fails
// here too, before from_chars could accept it.
bool allDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string fromEnv(const char* name) {
    // An unset variable and one set to nothing both come back as an empty string, which
    // defaultDataDir treats alike.
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The raw option texts, validated after CLI11 has split the arguments.
struct RawOptions {
    std::string dataDir, server, seed, fixedDt, frames, script, screenshot, log, size, language, screen,
        assetsDir, hostSocket;
    bool watch = false;
    bool noAds = false;
    bool debugOverlay = false;
    bool traceCalls = false;
    std::string settingsDataDir;
};

// Turns the raw texts into options; returns the first problem, empty when there is none.
std::string validate(const RawOptions& raw, const CLI::App& app, Options& out) {
    // Asks CLI11 whether the option appeared, since an empty string alone cannot tell an absent
    // option from one given an empty value. Each name must be registered in parseCommandLine
    // exactly as written here, because count() throws for an unknown option and validate runs
    // outside the try block.
    auto given = [&](const char* name) { return app.count(name) > 0; };
    if (given("--server")) {
        auto address = parseServerAddress(raw.server);
        if (!address)
            return "--server: expected HOST:PORT with a port from 1 to 65535, got \"" + raw.server + "\"";
        out.server = *address;
    }
    if (given("--seed")) {
        // The digits check leaves overflow to parseNumber: 18446744073709551615 passes, while one
        // more is out of range for 64 bits and gives none.
        auto seed = allDigits(raw.seed) ? parseNumber<std::uint64_t>(raw.seed) : std::nullopt;
        if (!seed)
            return "--seed: expected a whole number from 0 to 18446744073709551615, got \"" + raw.seed + "\"";
        out.seed = *seed;
    }
    if (given("--fixed-dt")) {
        auto dt = parseNumber<float>(raw.fixedDt);
        // from_chars also reads "inf" and "nan" as floats. A NaN would slip past both comparisons,
        // since each is false for it, so isfinite has to be asked as well.
        if (!dt || !std::isfinite(*dt) || *dt <= 0 || *dt > kMaxFixedDt)
            return "--fixed-dt: expected seconds above 0 and at most 1, got \"" + raw.fixedDt + "\"";
        out.fixedDt = *dt;
    }
    if (given("--frames")) {
        auto frames = allDigits(raw.frames) ? parseNumber<long>(raw.frames) : std::nullopt;
        if (!frames || *frames < 1)
            return "--frames: expected a whole number of at least 1, got \"" + raw.frames + "\"";
        out.frames = *frames;
    }
    if (given("--size")) {
        auto size = parseWindowSize(raw.size);
        if (!size)
            return "--size: expected WxH with sides from 1 to 16384 pixels, got \"" + raw.size + "\"";
        out.size = *size;
    }
    // A row of the table below. The references tie a raw text to its place in out, so assigning
    // through target writes the option directly even though the loop sees the row as const.
    struct NameOption {
        const char* name;
        const char* what; // for the message
        const std::string& value;
        std::string& target;
    };
    for (const NameOption& n :
         {NameOption{"--language", "language name such as English", raw.language, out.language},
          NameOption{"--screen", "screen name", raw.screen, out.screen}}) {
        if (!given(n.name))
            continue;
        if (n.value.empty())
            return std::string(n.name) + ": expected a " + n.what;
        n.target = n.value;
    }
    out.watch = raw.watch;
    out.noAds = raw.noAds;
    out.debugOverlay = raw.debugOverlay;
    out.traceCalls = raw.traceCalls;
    struct PathOption {
        const char* name;
        const char* what; // for the message
        const std::string& value;
        std::filesystem::path& target;
    };
    for (const PathOption& p : {PathOption{"--script", "file", raw.script, out.script},
                                PathOption{"--screenshot", "file", raw.screenshot, out.screenshot},
                                PathOption{"--log", "file", raw.log, out.logFile},
                                PathOption{"--data-dir", "folder", raw.dataDir, out.dataDir},
                                PathOption{"--assets-dir", "folder", raw.assetsDir, out.assetsDir},
                                PathOption{"--host-socket", "socket", raw.hostSocket, out.hostSocket}}) {
        if (!given(p.name))
            continue;
        // An option that was given must not end up empty, because an empty path means "not set"
        // further on: logFileFor and the data folder default both test for it.
        if (p.value.empty())
            return std::string(p.name) + ": expected a " + p.what + " name";
        p.target = p.value;
    }
    // Comes after the loop so that an empty name gets the message about a missing file name, not
    // the one about its ending.
    if (given("--screenshot") && !isPngFileName(raw.screenshot))
        return "--screenshot: expected a file name ending in .png, got \"" + raw.screenshot + "\"";
    return {};
}

} // namespace

Environment Environment::current() {
    return {fromEnv("XDG_DATA_HOME"), fromEnv("HOME")};
}

// With XDG_DATA_HOME=/data the result is /data/zelvaran; when that is empty or relative,
// HOME=/home/u gives /home/u/.local/share/zelvaran. With neither, the relative name returned last
// lands in the working folder.
std::filesystem::path defaultDataDir(const Environment& env) {
    // The XDG rules ignore relative values, since they would depend on the working folder.
    if (!env.xdgDataHome.empty() && std::filesystem::path(env.xdgDataHome).is_absolute())
        return std::filesystem::path(env.xdgDataHome) / "zelvaran";
    if (!env.home.empty())
        return std::filesystem::path(env.home) / ".local" / "share" / "zelvaran";
    return "zelvaran-data";
}

std::optional<WindowSize> parseWindowSize(std::string_view text) {
    std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    // Splits at the first x, so "360x640" gives "360" and "640", while "1x2x3" leaves "2x3" as the
    // height and fails the digits check. A capital X is no separator.
    std::string_view w = text.substr(0, x), h = text.substr(x + 1);
    if (!allDigits(w) || !allDigits(h))
        return std::nullopt;
    auto width = parseNumber<int>(w), height = parseNumber<int>(h);
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxWindowSide || *height > kMaxWindowSide)
        return std::nullopt;
    return WindowSize{*width, *height};
}

// Accepts HOST:PORT or [HOST]:PORT and returns the host without its brackets. The name is not
// looked up; just its characters are checked.
std::optional<ServerAddress> parseServerAddress(std::string_view text) {
    std::string_view host, port;
    if (!text.empty() && text.front() == '[') {
        std::size_t close = text.find(']');
        // For "[::1]:47800" close is 4 and the colon sits at 5, so the host is "::1" and the port
        // "47800". The size test comes before the index, which keeps "[::1]" without a port from
        // reading past the end.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        std::size_t colon = text.rfind(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        // A bare IPv6 address would be ambiguous with its port; it needs brackets.
        if (host.find(':') != std::string_view::npos)
            return std::nullopt;
    }
    // Both branches meet here, so "[]:80" and ":80" fail alike for an empty host. Refusing a slash
    // keeps a path from passing as part of the name.
    if (host.empty() || host.find_first_of(" \t\r\n/[]") != std::string_view::npos || !allDigits(port))
        return std::nullopt;
    auto number = parseNumber<int>(port);
    if (!number || *number < 1 || *number > 65535)
        return std::nullopt;
    return ServerAddress{std::string(host), *number};
}

bool isPngFileName(std::string_view name) {
    constexpr std::string_view kPng = ".png";
    // Uses <= so that ".png" alone, an ending without a name, is refused; it also keeps the
    // subtraction below from wrapping round on short names.
    if (name.size() <= kPng.size())
        return false;
    std::string_view ext = name.substr(name.size() - kPng.size());
    // Ignores case, so "Shot.PNG" passes. The cast matters because tolower is undefined for
    // negative values, which bytes above 127 become where char is signed.
    return std::equal(ext.begin(), ext.end(), kPng.begin(),
                      [](char a, char b) { return char(std::tolower(static_cast<unsigned char>(a))) == b; });
}

std::filesystem::path logFileFor(const Options& options) {
    return options.logFile.empty() ? options.dataDir / kLogFileName : options.logFile;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, const Environment& env) {
    CLI::App app{"Zelvaran, a casual runner game.", "zelvaran"};
    RawOptions raw;
    app.add_option("--data-dir", raw.dataDir,
                   "stored settings and logs live here (default: the user's data folder)")
        ->type_name("DIR");
    app.add_option("--server", raw.server, "the ranking server as HOST:PORT (default: 127.0.0.1:47800)")
        ->type_name("HOST:PORT");
    app.add_option("--seed", raw.seed, "seeds the random generator")->type_name("N");
    app.add_option("--fixed-dt", raw.fixedDt, "every frame advances this many seconds (reproducible runs)")
        ->type_name("S");
    app.add_option("--frames", raw.frames, "quit after this many frames")->type_name("N");
    app.add_option("--script", raw.script, "timed input, one \"<seconds> <verb> ...\" line each")
        ->type_name("FILE");
    app.add_option("--screenshot", raw.screenshot, "write a PNG of the last frame")->type_name("FILE.png");
    app.add_option("--log", raw.log,
                   "every engine log line, as \"<level> <text>\" (default: " + std::string(kLogFileName) +
                       " in the data folder)")
        ->type_name("FILE");
    app.add_option("--size", raw.size,
                   "window size in pixels as WxH (default 360x640, less on a smaller display)")
        ->type_name("WxH");
    app.add_option("--language", raw.language, "the system language the game sees (English, Korean, ...)")
        ->type_name("NAME");
    app.add_option("--screen", raw.screen, "open this screen once the start-up has reached its home screen")
        ->type_name("NAME");
    app.add_flag("--watch", raw.watch, "reload the current screen when its document changes");
    app.add_option("--assets-dir", raw.assetsDir,
                   "read assets and documents here (default: the build's assets)")
        ->type_name("DIR");
    app.add_flag("--no-ads", raw.noAds, "run as a phone without ad fill: no ad ever loads");
    app.add_option("--host-socket", raw.hostSocket,
                   "accept host messages, one per line, on a Unix socket here (owner only)")
        ->type_name("PATH");
    app.add_flag("--debug-overlay", raw.debugOverlay,
                 "draw the frame rate, the time scale and the on-screen log over the game");
    app.add_flag("--trace-calls", raw.traceCalls,
                 "also log the lines written on every sprite update (\"UpdateBuffers\", \"Apply___\")");
    // The subcommand has a --data-dir of its own with separate storage, so the option may stand
    // before or after the word "settings". If both are given, the one after it wins.
    CLI::App* settings = app.add_subcommand("settings", "print the stored settings as JSON and exit");
    settings->add_option("--data-dir", raw.settingsDataDir, "the data folder to read")->type_name("DIR");
    // From none to one subcommand: without this the plain game start and "settings" could not both
    // be valid.
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        Options help;
        help.command = Command::Help;
        help.helpText = app.help();
        return {help, {}};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, e.what()};
    }

    Options out;
    // Checks the main options even when "settings" was given, so a malformed --seed is reported as
    // such before the subcommand complains that it takes no --seed.
    if (std::string problem = validate(raw, app, out); !problem.empty())
        return {std::nullopt, problem};
    if (settings->parsed()) {
        // The main app's options would have no effect on printing settings, so they are refused by
        // name instead of being silently dropped.
        for (const CLI::Option* o : app.get_options())
            if (o->count() > 0 && o->get_name() != "--data-dir")
                return {std::nullopt, "settings takes only --data-dir, not " + o->get_name()};
        out.command = Command::PrintSettings;
        if (settings->count("--data-dir") > 0) {
            if (raw.settingsDataDir.empty())
                return {std::nullopt, "--data-dir: expected a folder name"};
            out.dataDir = raw.settingsDataDir;
        }
    }
    // Runs last, so the environment decides only when neither --data-dir supplied a folder.
    if (out.dataDir.empty())
        out.dataDir = defaultDataDir(env);
    return {out, {}};
}

} // namespace desktop
