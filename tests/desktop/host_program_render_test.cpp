// The real `zelvaran` on the host check screen, offscreen: the host's messages from a script and from the
// host socket, the banner, GBannerView, the interstitial and --no-ads.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::testkit::TempDir;
using namespace zel::test;

// Runs the real program on its host check screen with a timed script of host messages, touches and
// screenshots, then judges the run from what it leaves behind. The shared runner writes the
// script, starts the program and collects its exit code and log; the tests add pixel averages from
// the screenshots and settings read back by a second run. That second run must use the same
// temporary folder, since the data directory inside it carries the stored values. The socket test
// differs: it runs in real time, with a peer thread talking to the program.
constexpr const char* kBannerUnit = "house-banner-zelvaran-1";

struct CheckRun {
    Outcome outcome;
    std::string log;
    // Matches a whole line by wrapping it in newlines, so text that is only part of a longer line
    // does not count. It relies on the newline that playCheck puts before the log; without it the
    // first line could never match.
    bool has(std::string_view line) const {
        return log.find("\n" + std::string(line) + "\n") != std::string::npos;
    }
    std::size_t count(std::string_view text) const {
        std::size_t n = 0;
        // Counts the text anywhere in the log, also inside longer lines, unlike the whole-line
        // match above.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
};

// Plays `script` on the check screen in a 320 × 480 window, 20 frames a second (or in real time).
CheckRun playCheck(const TempDir& dir, const std::string& script, const std::vector<std::string>& more = {},
                   const EnvChanges& env = kOffscreen, bool realTime = false) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program starts.
    std::ofstream(dir / "script.txt") << script;
    std::vector<std::string> args{"--data-dir", (dir / "data").string(),
                                  "--screen",   "hostcheck",
                                  "--size",     "320x480",
                                  "--script",   (dir / "script.txt").string(),
                                  "--log",      (dir / "run.log").string()};
    // A fixed step of 0.05 s ties script times to frame counts: a quit at 2.0 is expected after 40
    // frames, one at 3.0 after 60.
    if (!realTime)
        args.insert(args.end(), {"--fixed-dt", "0.05"});
    args.insert(args.end(), more.begin(), more.end());
    CheckRun r{runZelvaran(dir, args, env), {}};
    // The added newline lets the first log line match as a whole line too.
    r.log = "\n" + readFile(dir / "run.log");
    return r;
}

nlohmann::json storedSettings(const TempDir& dir) {
    // Asks the program itself for its settings in a second run over the same data directory, so a
    // value counts only if the first run really stored it.
    Outcome r = runZelvaran(dir, {"settings", "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With exceptions turned off, output that is not JSON gives a discarded value here instead of
    // a parse error.
    return nlohmann::json::parse(r.out, nullptr, false);
}

// Mean of the pixels of columns x0…x1 and rows y0…y1 (from the top) of a screenshot, per channel.
std::array<double, 3> meanOfBox(const fs::path& png, int x0, int y0, int x1, int y1) {
    auto image = engine::readPng(png);
    EXPECT_TRUE(image) << png;
    std::array<double, 3> sum{};
    // A picture that cannot be read has already failed the test, and its mean stays at zero.
    if (!image)
        return sum;
    // The box must contain at least one pixel, or the division below is zero by zero. Columns are
    // cut to the image's width but rows are not, so y1 must not exceed the height.
    int n = 0;
    // readPng's rows run from the top.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < std::min(x1, image->width); ++x) {
            const engine::Color32 p = image->pixels[std::size_t(y * image->width + x)];
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            ++n;
        }
    for (double& s : sum)
        s /= n;
    return sum;
}

std::array<double, 3> meanOfRows(const fs::path& png, int y0, int y1) {
    // The right edge of 1048576 stands for the full width, because the column loop stops at the
    // image's own.
    return meanOfBox(png, 0, y0, 1 << 20, y1);
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    // Adds up the differences of the three channels, from 0 to 765. Means of (10, 20, 30) and (20,
    // 20, 50) are 30 apart, which just misses a check for more than 30.
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST(HostProgram, SetStoresTheIdAndTheNickname) {
    TempDir dir;
    CheckRun r = playCheck(dir, "0.2 host CMD=SET&UID=17&NICK=abc&TID=2\n0.5 quit\n");
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
    EXPECT_TRUE(r.has("info  data rcv OPEN_RANK")) << r.log;
    const nlohmann::json s = storedSettings(dir);
    // A missing key reads as 0, which cannot pass for the 17 that was sent.
    EXPECT_EQ(s.value("sv_uid", 0), 17) << s.dump();
    EXPECT_EQ(s.value("sv_nick", ""), "abc") << s.dump();
}

TEST(HostProgram, XuxShowsTheNoticeAndAsksTheOpener) {
    TempDir dir;
    // A stand-in for the desktop's opener, first on PATH: it writes down what it was asked to open.
    fs::create_directories(dir / "bin");
    const fs::path opener = dir / "bin" / "xdg-open";
    // Prints one line per argument, so an extra argument would show up in the comparison at the
    // end. Each call overwrites the file, so a later opening of the refused URL would replace the
    // first one.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir / "opened.txt").string() << "'\n";
    // A script on PATH needs its execute bit to be run by name.
    fs::permissions(opener, fs::perms::owner_all);
    EnvChanges env = kOffscreen;
    // The old PATH is kept behind the new folder, since the script's shell and other tools may
    // depend on it. The check for null is needed because a string cannot be built from a null
    // pointer.
    env["PATH"] = (dir / "bin").string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "");
    CheckRun r = playCheck(dir,
                           "0.2 host CMD=XUX&TXT=read the news&URL=http://127.0.0.1:9/news\n"
                           "0.3 host CMD=XUX&TXT=no&URL=file:///etc/passwd\n"
                           "1.0 quit\n",
                           {}, env);
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
    EXPECT_TRUE(r.has("info notice: read the news")) << r.log;
    EXPECT_TRUE(r.has("warning Refused to open file:///etc/passwd")) << r.log;
    // The opener is a process of its own and may still be working when the program has exited, so
    // the file is polled for up to five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(dir / "opened.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the file on redirection, before printf fills it, so its existence alone
    // does not mean the text is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the write itself
    EXPECT_EQ(readFile(dir / "opened.txt"), "http://127.0.0.1:9/news\n");
}

TEST(HostProgram, TheLockClosesTheGameAtTheNextAdgUnlessItIsCleared) {
    struct Case {
        std::string name, script;
        bool quitsEarly;
    };
    // The third case clears the lock with a message that is itself an ADG, and then sends another:
    // neither may close the game.
    const Case cases[] = {
        {"LCK then ADG", "0.2 host CMD=LCK&TXT=locked&LOCK=1\n0.4 host CMD=ADG\n", true},
        {"LCK then ADG with a text", "0.2 host CMD=LCK&TXT=locked&LOCK=1\n0.4 host CMD=ADG&TXT=bye\n", true},
        {"LCK, cleared, then ADG",
         "0.2 host CMD=LCK&TXT=locked&LOCK=1\n0.4 host CMD=ADG&LCK&LOCK=0\n0.6 host CMD=ADG\n", false},
        {"ADG alone", "0.4 host CMD=ADG&TXT=hi\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The screenshot at 1.5 s acts as a marker: a game closed by the ADG at 0.4 s never
        // reaches it, so the file exists only if the run went on.
        CheckRun r =
            playCheck(dir, c.script + "1.5 screenshot " + (dir / "late.png").string() + "\n2.0 quit\n");
        ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
        EXPECT_TRUE(r.has("info notice: locked") || c.name == "ADG alone");
        EXPECT_EQ(fs::exists(dir / "late.png"), !c.quitsEarly);
        // The full run is 2.0 s in steps of 0.05 s, hence 40 frames.
        EXPECT_EQ(r.has("info zelvaran: ran 40 frames"), !c.quitsEarly) << r.log;
    }
}

TEST(HostProgram, TheBannerShowsHidesAndLiftsThePlateOnce) {
    TempDir dir;
    CheckRun r =
        playCheck(dir, "0.3 screenshot " + (dir / "before.png").string() + "\n" + "1.0 screenshot " +
                           (dir / "banner.png").string() + "\n" + "1.2 host AV_HIDE\n" + "1.4 screenshot " +
                           (dir / "hidden.png").string() + "\n" + "1.6 host AV_UNHIDE\n" + "1.8 screenshot " +
                           (dir / "shown.png").string() + "\n" + "2.0 quit\n");
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
    EXPECT_TRUE(r.has("info ads: banner " + std::string(kBannerUnit) + " loaded")) << r.log;
    EXPECT_TRUE(r.has("info host: AdViewHide(false)"));
    EXPECT_TRUE(r.has("info host: AdViewHide(true)"));
    // Once, by the banner's 50 design units.
    EXPECT_EQ(r.count("GBannerView:"), 1u);
    EXPECT_TRUE(r.has("info GBannerView: 1 objects up by 50.000000")) << r.log;
    // The bottom 50 rows are the banner's, then the scene's, then the banner's again.
    const auto banner = meanOfRows(dir / "banner.png", 432, 478);
    const auto hidden = meanOfRows(dir / "hidden.png", 432, 478);
    const auto shown = meanOfRows(dir / "shown.png", 432, 478);
    EXPECT_GT(distance(banner, hidden), 30);
    EXPECT_LT(distance(banner, shown), 1);
    // The plate sat partly under the banner's place before the lift and clear of it after.
    const auto plateBefore = meanOfRows(dir / "before.png", 380, 420);
    const auto plateAfter = meanOfRows(dir / "hidden.png", 380, 420);
    EXPECT_GT(distance(plateBefore, plateAfter), 10);
}

TEST(HostProgram, TheInterstitialCoversTheGameUntilItIsClosed) {
    TempDir dir;
    // The first three touches hit the same point and differ only in timing. One reports no
    // interstitial, one shows it, and the third must not reach the game, where it would raise one
    // of the two counts checked below to 2.
    CheckRun r = playCheck(dir, "0.3 touch 100 300\n" // not loaded yet
                                "1.5 touch 100 300\n"
                                "1.7 screenshot " +
                                    (dir / "over.png").string() +
                                    "\n"
                                    "1.8 touch 100 300\n" // the ad takes it
                                    "2.0 touch 292 452\n" // its close button, top right
                                    "2.2 screenshot " +
                                    (dir / "after.png").string() + "\n2.5 quit\n");
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
    EXPECT_EQ(r.count("check: no interstitial"), 1u) << r.log;
    EXPECT_EQ(r.count("check: interstitial shown"), 1u) << r.log;
    EXPECT_TRUE(r.has("info ads: interstitial house-full-zelvaran-1 closed")) << r.log;
    // The coral close button sits at the top right while the ad shows, and the scene's sky after it.
    const auto over = meanOfBox(dir / "over.png", 282, 18, 302, 38);
    const auto after = meanOfBox(dir / "after.png", 282, 18, 302, 38);
    // Coral shows as red well above green; once the ad is gone, blue exceeds red.
    EXPECT_GT(over[0], over[1] + 80) << over[0] << " " << over[1];
    EXPECT_LT(after[0], after[2]) << after[0] << " " << after[2];
}

TEST(HostProgram, WithoutAdsTheGameRunsTheSame) {
    TempDir dir;
    CheckRun r = playCheck(dir,
                           "1.0 screenshot " + (dir / "bottom.png").string() +
                               "\n1.5 touch 100 300\n1.6 host CMD=SET&UID=5&NICK=n&TID=1\n3.0 quit\n",
                           {"--no-ads"});
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
    EXPECT_TRUE(r.has("info ads: no fill for banner " + std::string(kBannerUnit))) << r.log;
    // The line about no fill does not contain this exact text, so it does not disturb the count.
    EXPECT_EQ(r.count("ads: banner"), 0u);
    EXPECT_EQ(r.count("GBannerView:"), 0u);
    EXPECT_EQ(r.count("check: no interstitial"), 1u);
    EXPECT_TRUE(r.has("info zelvaran: ran 60 frames"));
    EXPECT_EQ(storedSettings(dir).value("sv_uid", 0), 5);
    // No banner: the bottom rows are the scene's dark ground, not the banner's blue.
    TempDir withAds;
    playCheck(withAds, "1.0 screenshot " + (withAds / "bottom.png").string() + "\n1.1 quit\n");
    EXPECT_GT(
        distance(meanOfRows(dir / "bottom.png", 432, 478), meanOfRows(withAds / "bottom.png", 432, 478)), 30);
}

// A peer of the program's host socket, on its own thread while the program runs.
void drivePeer(const fs::path& path, std::string& seenMode) {
    // The program creates the socket some time after it starts, so the peer waits for the path,
    // giving up after ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    struct stat s {};
    // Leaving early keeps the mode string empty, which the test then reports as a wrong mode.
    if (::stat(path.c_str(), &s) != 0)
        return;
    // Keeps only the permission bits and writes them in decimal, so 0600 becomes "384"; the test
    // converts its expected value the same way.
    seenMode = std::to_string(s.st_mode & 0777);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Cuts the path to the size of the address field and always ends it with a zero byte.
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return;
    }
    // Lines that come before the check screen holds the application object only reach the log.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The length of 13 is given because the second byte is zero, where a plain C string would end.
    // The four parts are a line without a command, a line of 5000 bytes against the limit of 4096,
    // a valid message, and 10 bytes with no newline.
    const std::string bytes = std::string("\xff\x00garbage&&=\n", 13) + std::string(5000, 'x') + "\n" +
                              "CMD=SET&UID=23&NICK=sock&TID=1\n" + "CMD=LCK&TX";
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(fd); // mid-line
}

TEST(HostProgram, TheHostSocketCarriesMessagesAndSurvivesABadPeer) {
    TempDir dir;
    const fs::path socket = dir / "host.sock";
    std::string mode;
    // Thread arguments are copied unless wrapped, so std::ref is what lets the peer write into
    // this test's string.
    std::thread peer(drivePeer, socket, std::ref(mode));
    // Real time is needed because the peer sleeps by the wall clock: it sends about 1.5 s after
    // connecting, and fixed steps could use up the whole script before that. Quitting at 4.0 s
    // leaves room for it.
    CheckRun r = playCheck(dir, "4.0 quit\n", {"--host-socket", socket.string()}, kOffscreen, true);
    // Joining comes before the first ASSERT, since leaving the test with a running thread object
    // would terminate the process. It also ensures the peer has finished writing the mode before
    // it is read.
    peer.join();
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
    EXPECT_EQ(mode, std::to_string(0600));
    EXPECT_TRUE(r.has("info host socket: listening on " + socket.string())) << r.log;
    EXPECT_TRUE(r.has("warning host socket: a line over 4096 bytes is refused")) << r.log;
    EXPECT_TRUE(r.has("warning host socket: a peer left in the middle of a line; its 10 bytes are dropped"));
    // Only the garbage line may be counted here: the overlong line is refused earlier and the
    // valid one has a command.
    EXPECT_EQ(r.count("info AndroidCall: no command in "), 1u) << r.log;
    EXPECT_FALSE(r.has("info notice: ")); // the unfinished LCK never arrived
    EXPECT_FALSE(fs::exists(socket));     // gone with the program
    const nlohmann::json s = storedSettings(dir);
    // The valid message followed both bad lines on the same connection, so storing its id shows
    // that the program kept reading after them.
    EXPECT_EQ(s.value("sv_uid", 0), 23) << s.dump();
    EXPECT_EQ(s.value("sv_nick", ""), "sock");
}

TEST(HostProgram, AHostSocketPathThatIsAFileIsRefusedAndLeftAlone) {
    TempDir dir;
    const fs::path file = dir.write("notes.txt", "mine");
    CheckRun r = playCheck(dir, "0.5 quit\n", {"--host-socket", file.string()});
    // A refused path is logged as an error but does not stop the game, which still runs to the
    // script's quit.
    ASSERT_EQ(r.outcome.exitCode, 0) << r.outcome.err;
    EXPECT_TRUE(r.has("error host socket path exists and is not a socket: " + file.string())) << r.log;
    // The contents must survive, so the program may neither delete the file nor replace it with a
    // socket.
    EXPECT_EQ(readFile(file), "mine");
}

} // namespace
