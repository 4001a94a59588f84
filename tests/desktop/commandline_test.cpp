// The command line: every option read into Options, every malformed value refused with a message naming it.
#include "platform/desktop/CommandLine.h"
#include "platform/desktop/Script.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using desktop::Command;
using desktop::Environment;
using desktop::Options;

// Runs argument lists through the parser and compares the outcome with expected options or an
// expected error. Accepted cases start from the defaults and describe only their differences,
// while refused cases name the word the message must contain. The later tests cover the help text,
// screenshot names, the log path and the default data folder. The environment is passed in as a
// value, so results do not depend on the machine running the tests. This one gives an absolute
// data path, which takes precedence over the home folder.
const Environment kEnv{"/xdg/data", "/home/player"};

// Puts a program name in front, as a real argument array has, so the options begin at index 1. The
// pointers refer to the strings in args, which outlive the call.
desktop::ParsedCommandLine parse(const std::vector<std::string>& args, const Environment& env = kEnv) {
    std::vector<const char*> argv{"zelvaran"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // No null pointer follows the last argument here, so the parser has to go by the count.
    return desktop::parseCommandLine(int(argv.size()), argv.data(), env);
}

// The options of a bare `zelvaran` under kEnv.
Options defaults() {
    Options o;
    // The program's own folder name is appended to the data path from kEnv.
    o.dataDir = "/xdg/data/zelvaran";
    return o;
}

// Compares field by field so that a failure shows which option differs. A field added to Options
// needs a line here, or a wrong value in it goes unnoticed. The help text is left out.
void expectSame(const Options& got, const Options& want) {
    EXPECT_EQ(got.command, want.command);
    EXPECT_EQ(got.dataDir, want.dataDir);
    EXPECT_EQ(got.server, want.server);
    EXPECT_EQ(got.seed, want.seed);
    EXPECT_EQ(got.fixedDt, want.fixedDt);
    EXPECT_EQ(got.frames, want.frames);
    EXPECT_EQ(got.script, want.script);
    EXPECT_EQ(got.screenshot, want.screenshot);
    EXPECT_EQ(got.logFile, want.logFile);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.language, want.language);
    EXPECT_EQ(got.screen, want.screen);
    EXPECT_EQ(got.watch, want.watch);
    EXPECT_EQ(got.assetsDir, want.assetsDir);
    EXPECT_EQ(got.noAds, want.noAds);
    EXPECT_EQ(got.hostSocket, want.hostSocket);
    EXPECT_EQ(got.debugOverlay, want.debugOverlay);
    EXPECT_EQ(got.traceCalls, want.traceCalls);
}

// An accepted command line. Since only the difference from the defaults is written down, each case
// also proves that the options it does not mention stay untouched.
struct GoodCase {
    std::vector<std::string> args;
    std::function<void(Options&)> change; // from defaults() to what the args must give
};

TEST(CommandLine, ReadsEveryOption) {
    // Several cases sit right on a limit: ports 1 and 65535, the largest 64-bit seed, a fixed step
    // of 1, and a window side of 1 or 16384. Their neighbours just outside are in the table of
    // refused cases.
    const GoodCase cases[] = {
        {{}, [](Options&) {}},
        {{"--data-dir", "/tmp/zd"}, [](Options& o) { o.dataDir = "/tmp/zd"; }},
        {{"--server", "ranks.example.org:5000"},
         [](Options& o) {
             o.server = {"ranks.example.org", 5000};
         }},
        {{"--server", "10.0.0.7:1"},
         [](Options& o) {
             o.server = {"10.0.0.7", 1};
         }},
        {{"--server", "[::1]:65535"},
         [](Options& o) {
             // The brackets separate an IPv6 address from its port and are not part of the stored
             // host.
             o.server = {"::1", 65535};
         }},
        {{"--seed", "0"}, [](Options& o) { o.seed = 0; }},
        {{"--seed", "18446744073709551615"}, [](Options& o) { o.seed = 18446744073709551615ull; }},
        {{"--fixed-dt", "0.02"}, [](Options& o) { o.fixedDt = 0.02f; }},
        {{"--fixed-dt", "1"}, [](Options& o) { o.fixedDt = 1.0f; }},
        {{"--frames", "30"}, [](Options& o) { o.frames = 30; }},
        {{"--size", "640x960"},
         [](Options& o) {
             o.size = desktop::WindowSize{640, 960};
         }},
        {{"--size", "1x16384"},
         [](Options& o) {
             o.size = desktop::WindowSize{1, 16384};
         }},
        {{"--language", "Korean"}, [](Options& o) { o.language = "Korean"; }},
        {{"--screen", "game2"}, [](Options& o) { o.screen = "game2"; }},
        {{"--watch"}, [](Options& o) { o.watch = true; }},
        {{"--debug-overlay"}, [](Options& o) { o.debugOverlay = true; }},
        {{"--assets-dir", "/tmp/za"}, [](Options& o) { o.assetsDir = "/tmp/za"; }},
        {{"--no-ads"}, [](Options& o) { o.noAds = true; }},
        {{"--trace-calls"}, [](Options& o) { o.traceCalls = true; }},
        {{"--host-socket", "/run/user/1/zel.sock"},
         [](Options& o) { o.hostSocket = "/run/user/1/zel.sock"; }},
        {{"--script", "in.txt", "--screenshot", "out.png", "--log", "run.log"},
         [](Options& o) {
             // Options combine in one call, and each must reach its own field.
             o.script = "in.txt";
             o.screenshot = "out.png";
             o.logFile = "run.log";
         }},
        {{"--data-dir=/eq", "--frames=2"},
         [](Options& o) {
             // The form with an equals sign must give the same result as a value in the next
             // argument.
             o.dataDir = "/eq";
             o.frames = 2;
         }},
        {{"settings", "--data-dir", "/d"},
         [](Options& o) {
             // The settings command may stand before or after its data folder option, so this case
             // and the next differ in order.
             o.command = Command::PrintSettings;
             o.dataDir = "/d";
         }},
        {{"--data-dir", "/before", "settings"},
         [](Options& o) {
             o.command = Command::PrintSettings;
             o.dataDir = "/before";
         }},
        {{"settings"}, [](Options& o) { o.command = Command::PrintSettings; }},
    };
    for (const GoodCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        desktop::ParsedCommandLine parsed = parse(c.args);
        // The options are dereferenced below, so a failed parse has to end the test here.
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_TRUE(parsed.error.empty());
        // Built anew for each case, so that one case's change cannot leak into the next.
        Options want = defaults();
        c.change(want);
        expectSame(*parsed.options, want);
    }
}

// A refused command line. The message is searched for a fragment only, so its wording may change
// as long as it still names the culprit.
struct BadCase {
    std::vector<std::string> args;
    std::string named; // what the message must mention
};

TEST(CommandLine, RefusesBadArgumentsNamingThem) {
    // Covers values just past a limit, such as port 65536 or a seed one above the 64-bit maximum,
    // and malformed ones, such as an IPv6 address without brackets. It also covers missing values,
    // and options that are valid alone but not together with the settings command, such as
    // --frames.
    const BadCase cases[] = {
        {{"--size", "0x5"}, "--size"},
        {{"--size", "5x0"}, "--size"},
        {{"--size", "320"}, "--size"},
        {{"--size", "320X480"}, "--size"},
        {{"--size", "-3x5"}, "--size"},
        {{"--size", "16385x10"}, "--size"},
        {{"--size", "3x5x7"}, "--size"},
        {{"--server", "localhost"}, "--server"},
        {{"--server", "localhost:"}, "--server"},
        {{"--server", ":47800"}, "--server"},
        {{"--server", "localhost:0"}, "--server"},
        {{"--server", "localhost:65536"}, "--server"},
        {{"--server", "localhost:http"}, "--server"},
        {{"--server", "::1:80"}, "--server"},
        {{"--server", "[::1]80"}, "--server"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "12ab"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--fixed-dt", "-0.1"}, "--fixed-dt"},
        {{"--fixed-dt", "nan"}, "--fixed-dt"},
        {{"--fixed-dt", "1.5"}, "--fixed-dt"},
        {{"--fixed-dt", "fast"}, "--fixed-dt"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--frames", "-4"}, "--frames"},
        {{"--language", ""}, "--language"},
        {{"--screen", ""}, "--screen"},
        {{"--assets-dir", ""}, "--assets-dir"},
        {{"--watch", "now"}, "now"}, // a flag takes no value
        {{"--no-ads", "yes"}, "yes"},
        {{"--host-socket", ""}, "--host-socket"},
        {{"--host-socket"}, "--host-socket"},
        {{"--log", ""}, "--log"},
        {{"--screenshot", "shot.jpg"}, "--screenshot"},
        {{"--screenshot", ".png"}, "--screenshot"},
        {{"--screenshot", "shot.png.txt"}, "--screenshot"},
        {{"--bogus"}, "--bogus"},
        {{"--frames"}, "--frames"},
        {{"stray"}, "stray"},
        {{"--frames", "3", "settings"}, "--frames"},
        {{"settings", "--frames", "3"}, "--frames"},
        {{"settings", "--data-dir", ""}, "--data-dir"},
    };
    for (const BadCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        desktop::ParsedCommandLine parsed = parse(c.args);
        // A refusal must give no options at all, not a partly filled set.
        EXPECT_FALSE(parsed.options);
        EXPECT_NE(parsed.error.find(c.named), std::string::npos) << parsed.error;
    }
}

TEST(CommandLine, HelpListsTheOptions) {
    desktop::ParsedCommandLine parsed = parse({"--help"});
    // Asking for help counts as a successful parse: the text travels in the options, and the error
    // is not used for it.
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->command, Command::Help);
    for (const char* option : {"--data-dir", "--server", "--seed", "--fixed-dt", "--frames", "--script",
                               "--screenshot", "--log", "--size", "--language", "--screen", "--watch",
                               "--assets-dir", "--no-ads", "--host-socket", "--debug-overlay", "settings"})
        EXPECT_NE(parsed.options->helpText.find(option), std::string::npos) << option;
}

// The command line flag and the script's screenshot line must accept the same names, so each name
// goes through the shared check and through both routes.
TEST(CommandLine, ScreenshotNamesAreCheckedAsScriptLinesCheckThem) {
    struct Case {
        std::string name;
        bool png;
    };
    // A name needs at least one character before the ending, so "x.png" passes and ".png" does
    // not. Case is ignored, and nothing may follow the ending, not even a dot.
    const Case cases[] = {
        {"shot.png", true},   {"SHOT.PNG", true}, {"a.Png", true},         {"dir/a b.png", true},
        {"x.png", true},      {".png", false},    {"png", false},          {"shot.jpg", false},
        {"shot.png.", false}, {"shotpng", false}, {"shot.png.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop::isPngFileName(c.name), c.png);
        desktop::ParsedCommandLine flag = parse({"--screenshot", c.name});
        EXPECT_EQ(flag.options.has_value(), c.png) << flag.error;
        // The name is the rest of the script line, which is why "dir/a b.png" must pass despite
        // its space.
        desktop::ParsedScript line = desktop::parseScript("1 screenshot " + c.name);
        EXPECT_EQ(line.error.empty(), c.png) << line.error;
    }
}

TEST(CommandLine, TheLogGoesToTheDataFolderUnlessNamed) {
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path log;
    };
    // Without --log the file sits in the data folder, so moving that folder moves the log. A path
    // given with --log is used as it stands: "run.log" is not joined to the data folder.
    const Case cases[] = {
        {{}, "/xdg/data/zelvaran/zelvaran.log"},
        {{"--data-dir", "/games/z"}, "/games/z/zelvaran.log"},
        {{"--data-dir", "rel"}, "rel/zelvaran.log"},
        {{"--log", "run.log"}, "run.log"},
        {{"--data-dir", "/games/z", "--log", "/tmp/other.log"}, "/tmp/other.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log.string());
        desktop::ParsedCommandLine parsed = parse(c.args);
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(desktop::logFileFor(*parsed.options), c.log);
    }
    desktop::ParsedCommandLine help = parse({"--help"});
    // The help must say where the log goes by default, so its file name is looked up through the
    // constant, not spelled out again.
    ASSERT_TRUE(help.options);
    EXPECT_NE(help.options->helpText.find("stored settings and logs"), std::string::npos);
    EXPECT_NE(help.options->helpText.find(std::string(desktop::kLogFileName)), std::string::npos)
        << help.options->helpText;
}

TEST(CommandLine, DataFolderDefaultFollowsTheEnvironment) {
    struct Case {
        Environment env;
        std::filesystem::path want;
    };
    // The order is an absolute XDG path, then .local/share under the home folder, then a relative
    // folder when neither is set.
    const Case cases[] = {
        {{"/xdg", "/home/p"}, "/xdg/zelvaran"},
        {{"", "/home/p"}, "/home/p/.local/share/zelvaran"},
        {{"relative/xdg", "/home/p"}, "/home/p/.local/share/zelvaran"}, // relative XDG values are ignored
        {{"", ""}, "zelvaran-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.xdgDataHome + " | " + c.env.home);
        EXPECT_EQ(desktop::defaultDataDir(c.env), c.want);
        // An empty command line under the same environment must arrive at the same folder, which
        // ties the parser to the function checked above.
        desktop::ParsedCommandLine parsed = parse({}, c.env);
        ASSERT_TRUE(parsed.options);
        EXPECT_EQ(parsed.options->dataDir, c.want);
    }
}

} // namespace
