// The config file and the command line: what each setting sets, flags over the file, refused files (with
// the setting named), notice lines, and the PostgreSQL choice failing clearly without showing its URL.
#include "server/Config.h"
#include "server/Storage.h"
#include "support/ServerTestKit.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace server {
namespace {

TEST(Config, EverySettingOfTheFileLands) {
    Config c;
    const std::string error = applyToml(R"(
[network]
bind = "0.0.0.0"
port = 5000
max_frame_bytes = 300
idle_timeout_seconds = 2.5
frame_timeout_seconds = 0.75
max_frames_per_second = 4
max_connections = 7
max_connections_per_address = 3
[storage]
db = "data/r.db"
postgres = "postgresql://u:secret@db/x"
[ranking]
utc_offset_minutes = 540
games = { g1 = [3, 1, 3], "other game" = [-2] }
[log]
level = "debug"
file = "s.log"
[notice]
cmd = "XUX"
txt = "New version"
url = "https://example.org/get"
)",
                                        c);
    ASSERT_EQ(error, "");
    EXPECT_EQ(c.bindAddress, "0.0.0.0");
    EXPECT_EQ(c.port, 5000);
    EXPECT_EQ(c.maxFrameBytes, 300u);
    EXPECT_EQ(c.idleTimeout, std::chrono::milliseconds(2500));
    EXPECT_EQ(c.frameTimeout, std::chrono::milliseconds(750));
    EXPECT_EQ(c.maxFramesPerSecond, 4u);
    EXPECT_EQ(c.maxConnections, 7u);
    EXPECT_EQ(c.maxConnectionsPerAddress, 3u);
    EXPECT_EQ(c.dbFile, "data/r.db");
    EXPECT_EQ(c.postgresUrl, "postgresql://u:secret@db/x");
    EXPECT_EQ(c.utcOffsetMinutes, 540);
    const decltype(c.games) games{{"g1", {1, 3}}, {"other game", {-2}}};
    EXPECT_EQ(c.games, games) << "the file's list replaces the default one";
    EXPECT_TRUE(hasBoards(c, "g1", 3));
    EXPECT_FALSE(hasBoards(c, "g1", 2));
    EXPECT_FALSE(hasBoards(c, "qz_zelvaran", 1));
    EXPECT_EQ(c.logLevel, "debug");
    EXPECT_EQ(c.logFile, "s.log");
    EXPECT_EQ(c.noticeLine, "CMD=XUX&TXT=New version&URL=https://example.org/get\n");
}

TEST(Config, TheShippedExampleFileHoldsTheDefaults) {
    Config fromFile;
    ASSERT_EQ(applyTomlFile(ZEL_SERVER_EXAMPLE_CONFIG, fromFile), "");
    const Config defaults;
    EXPECT_EQ(fromFile.bindAddress, defaults.bindAddress);
    EXPECT_EQ(fromFile.port, defaults.port);
    EXPECT_EQ(fromFile.dbFile, defaults.dbFile);
    EXPECT_EQ(fromFile.postgresUrl, defaults.postgresUrl);
    EXPECT_EQ(fromFile.maxFrameBytes, defaults.maxFrameBytes);
    EXPECT_EQ(fromFile.idleTimeout, defaults.idleTimeout);
    EXPECT_EQ(fromFile.frameTimeout, defaults.frameTimeout);
    EXPECT_EQ(fromFile.maxFramesPerSecond, defaults.maxFramesPerSecond);
    EXPECT_EQ(fromFile.games, defaults.games);
    EXPECT_EQ(fromFile.maxConnections, defaults.maxConnections);
    EXPECT_EQ(fromFile.maxConnectionsPerAddress, defaults.maxConnectionsPerAddress);
    EXPECT_EQ(fromFile.utcOffsetMinutes, defaults.utcOffsetMinutes);
    EXPECT_EQ(fromFile.logLevel, defaults.logLevel);
    EXPECT_EQ(fromFile.noticeLine, "");
    EXPECT_EQ(fromFile.metricsBind, defaults.metricsBind);
    EXPECT_EQ(fromFile.metricsPort, defaults.metricsPort);
    EXPECT_EQ(fromFile.limits, defaults.limits);
    EXPECT_EQ(fromFile.rrsPerMinute, defaults.rrsPerMinute);
    EXPECT_EQ(fromFile.rrsBurst, defaults.rrsBurst);
    EXPECT_EQ(fromFile.rateAddresses, defaults.rateAddresses);
}

TEST(Config, MetricsAndLimitsLandAndAGameWithoutLimitsHasNone) {
    Config c;
    ASSERT_FALSE(c.metricsPort) << "metrics are off by default";
    const std::string error = applyToml(R"(
[metrics]
bind = "127.0.0.2"
port = 0
[limits]
games = { g1 = { max_score = 5000, max_distance_m = 12.5 }, g2 = { max_score = 7 } }
rrs_per_minute = 30
rrs_burst = 4
rate_addresses = 9
)",
                                        c);
    ASSERT_EQ(error, "");
    EXPECT_EQ(c.metricsBind, "127.0.0.2");
    EXPECT_EQ(c.metricsPort, std::optional<std::uint16_t>(0));
    const decltype(c.limits) limits{{"g1", {5000, 12.5}}, {"g2", {7, std::nullopt}}};
    EXPECT_EQ(c.limits, limits) << "the file's list replaces the default one";
    EXPECT_EQ(c.rrsPerMinute, 30.0);
    EXPECT_EQ(c.rrsBurst, 4.0);
    EXPECT_EQ(c.rateAddresses, 9u);

    struct Case {
        const char* toml;
        const char* mentions;
    };
    const Case cases[] = {
        {"[metrics]\nport = 65536\n", "metrics.port"},
        {"[metrics]\nprot = 1\n", "metrics.prot"},
        {"[limits]\ngames = { g = 5 }\n", "limits.games.g"},
        {"[limits]\ngames = { g = { max_score = -1 } }\n", "limits.games.g.max_score"},
        {"[limits]\ngames = { g = { max_distance_m = \"far\" } }\n", "limits.games.g.max_distance_m"},
        {"[limits]\ngames = { g = { max_scor = 1 } }\n", "limits.games.g.max_scor"},
        {"[limits]\nrrs_per_minute = -1\n", "limits.rrs_per_minute"},
        {"[limits]\nrrs_burst = 0.5\n", "limits.rrs_burst"},
        {"[limits]\nrate_addresses = 0\n", "limits.rate_addresses"},
    };
    for (const Case& bad : cases) {
        Config config;
        const std::string refused = applyToml(bad.toml, config);
        EXPECT_NE(refused.find(bad.mentions), std::string::npos) << bad.toml << " gave: " << refused;
    }
}

TEST(Config, RefusesBadFilesNamingTheSetting) {
    struct Case {
        const char* toml;
        const char* mentions;
    };
    const Case cases[] = {
        {"[network]\nprot = 1\n", "network.prot"},
        {"[netwrok]\n", "netwrok"},
        {"[network]\nport = 70000\n", "network.port"},
        {"[network]\nport = \"47800\"\n", "network.port"},
        {"[network]\nmax_frame_bytes = 6\n", "network.max_frame_bytes"},
        {"[network]\nidle_timeout_seconds = 0\n", "network.idle_timeout_seconds"},
        {"[network]\nmax_connections = 0\n", "network.max_connections"},
        {"[network]\nframe_timeout_seconds = -1\n", "network.frame_timeout_seconds"},
        {"[network]\nmax_frames_per_second = 0\n", "network.max_frames_per_second"},
        {"[ranking]\ngames = [1]\n", "ranking.games"},
        {"[ranking]\ngames = {}\n", "ranking.games"},
        {"[ranking]\ngames = { g = [] }\n", "ranking.games"},
        {"[ranking]\ngames = { g = [\"1\"] }\n", "ranking.games.g"},
        {"[ranking]\ngames = { g = [2147483648] }\n", "ranking.games.g"},
        {"[ranking]\nutc_offset_minutes = 1000\n", "ranking.utc_offset_minutes"},
        {"[log]\nlevel = \"loud\"\n", "log.level"},
        {"[notice]\ntxt = \"hi\"\n", "notice.cmd"},
        {"[notice]\ncmd = \"BAD\"\ntxt = \"x\"\n", "notice.cmd"},
        {"[notice]\ncmd = \"NOT\"\n", "notice.txt"},
        {"[notice]\ncmd = \"XUX\"\ntxt = \"x\"\n", "notice.url"},
        {"[notice]\ncmd = \"NOT\"\ntxt = \"a&CMD=ERR\"\n", "&"},
        {"[notice]\ncmd = \"NOT\"\ntxt = \"a\\nb\"\n", "line breaks"},
        {"port = [", "config"},
    };
    for (const Case& c : cases) {
        Config config;
        const std::string error = applyToml(c.toml, config);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.toml << " gave: " << error;
    }
}

TEST(Config, NoticeLinesCarryTheirKeysInOrder) {
    struct Case {
        const char* cmd;
        std::optional<std::string> txt, url, aid;
        std::string line;
    };
    const Case cases[] = {
        {"NOT", "Hello", {}, {}, "CMD=NOT&TXT=Hello\n"},
        {"XUX", "Update", "https://e.org", {}, "CMD=XUX&TXT=Update&URL=https://e.org\n"},
        {"ADG", {}, {}, "1", "CMD=ADG&AID=1\n"},
        {"ADG", "Ads", {}, {}, "CMD=ADG&TXT=Ads\n"},
        {"ERR", "Down for maintenance", {}, {}, "CMD=ERR&TXT=Down for maintenance\n"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(makeNoticeLine(c.cmd, c.txt, c.url, c.aid, error), c.line) << error;
    }
    std::string error;
    EXPECT_FALSE(makeNoticeLine("NOT", std::string(kMaxNoticeBytes, 'a'), {}, {}, error));
    EXPECT_NE(error.find("longer"), std::string::npos);
}

TEST(Config, FlagsWinOverTheFile) {
    servertest::TempDir dir;
    const auto file = dir.path() / "server.toml";
    std::ofstream(file) << "[network]\nport = 5000\nmax_connections = 9\n[storage]\ndb = \"from-file.db\"\n";
    const std::string fileArg = file.string();

    const char* withFlags[] = {"zelvaran-server", "--config", fileArg.c_str(), "--port", "6000", "--db",
                               "flag.db"};
    CommandLine line = parseCommandLine(int(std::size(withFlags)), withFlags);
    ASSERT_TRUE(line.config) << line.message;
    EXPECT_EQ(line.config->port, 6000);
    EXPECT_EQ(line.config->dbFile, "flag.db");
    EXPECT_EQ(line.config->maxConnections, 9u) << "what no flag sets comes from the file";

    const char* fileOnly[] = {"zelvaran-server", "--config", fileArg.c_str()};
    line = parseCommandLine(int(std::size(fileOnly)), fileOnly);
    ASSERT_TRUE(line.config);
    EXPECT_EQ(line.config->port, 5000);
    EXPECT_EQ(line.config->dbFile, "from-file.db");

    const char* none[] = {"zelvaran-server"};
    line = parseCommandLine(1, none);
    ASSERT_TRUE(line.config);
    EXPECT_EQ(line.config->port, kDefaultPort);
    EXPECT_EQ(line.config->bindAddress, "127.0.0.1");
}

TEST(Config, RefusedCommandLinesStopWithAnError) {
    const std::vector<std::vector<const char*>> cases = {
        {"zelvaran-server", "--port", "70000"},
        {"zelvaran-server", "--port", "x"},
        {"zelvaran-server", "--bogus"},
        {"zelvaran-server", "--config", "/nonexistent/server.toml"},
    };
    for (const auto& args : cases) {
        const CommandLine line = parseCommandLine(int(args.size()), args.data());
        EXPECT_FALSE(line.config) << args[1];
        EXPECT_NE(line.exitCode, 0) << args[1];
        EXPECT_FALSE(line.message.empty()) << args[1];
    }
}

TEST(Config, PostgresFailsClearlyWithoutShowingItsPassword) {
    servertest::TempDir dir;
    struct Case {
        std::string url;
        std::string says;
    };
    // Nothing listens on port 1 of the loopback address.
    const Case cases[] = {
        {"postgresql://user:hunter2@127.0.0.1:1/ranks",
         "cannot connect to PostgreSQL: connection to server at"},
        {"postgresql://user:hunter2@127.0.0.1:1/ranks?sslmode=hunter2", "invalid sslmode value: \"***\""},
        {"host=127.0.0.1 port=1 password=hunter2 hunter2", "cannot read the PostgreSQL URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        try {
            openStorage(dir.path() / "unused.db", c.url);
            FAIL() << "PostgreSQL storage opened";
        } catch (const StorageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "unused.db")) << "no SQLite fallback";
}

} // namespace
} // namespace server
