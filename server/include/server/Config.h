// Config.h — everything the server can be told: a TOML file for the rest, command-line flags on top.
//
//   zelvaran-server [--config FILE] [--port P] [--bind ADDRESS] [--db PATH] [--postgres URL]
//   zelvaran-server admin COMMAND …      (the operator's commands on the same store: Admin.h)
//
// A flag given on the command line wins over the same setting in the file. The file (all tables and keys
// optional; unknown ones are errors, so a typo does not pass silently; server/config/zelvaran-server.toml
// lists them with their defaults):
//
//   [network]  bind = "127.0.0.1"  port = 47800  max_frame_bytes = 1024  idle_timeout_seconds = 10.0
//              frame_timeout_seconds = 5.0  max_frames_per_second = 100
//              max_connections = 512  max_connections_per_address = 32
//   [storage]  db = "zelvaran-ranking.db"  postgres = ""      (a relative db path is taken from the
//                                                              working folder)
//   [ranking]  utc_offset_minutes = 0                         (where days and months begin)
//              games = { qz_zelvaran = [1, 2, 3] }            (the boards there are: game id and its
//                                                              ranking types; the list replaces these)
//   [log]      level = "info"  file = ""
//   [notice]   cmd = "NOT" | "XUX" | "ADG" | "ERR"  txt = "…"  url = "…" (XUX)  aid = "…" (ADG)
//   [metrics]  bind = "127.0.0.1"  port = …                   (Prometheus text on GET /metrics; no port:
//                                                              off; 0: any free port)
//   [limits]   games = { qz_zelvaran = { max_score = 100000000, max_distance_m = 100000.0 } }
//              rrs_per_minute = 120.0  rrs_burst = 60  rate_addresses = 65536
//              (a run above its game's limits gets "CMD=ERR" and is not stored; a game not listed has
//              none; the list replaces these. Runs from one address beyond the token bucket get
//              "CMD=ERR"; rrs_per_minute = 0 turns that off; rate_addresses bounds the addresses tracked.)
//
// The notice, when set, is sent as an extra line after every ranking page. Its values may not hold "&" or
// line breaks. The PostgreSQL URL (postgresql://user:password@host:port/database, or libpq's key=value
// text) may hold a password: nothing here logs or prints it, and the server blanks a --postgres value in
// its own command line once read (a password there is visible to every local user until then: keep it in
// the file or in libpq's password file instead).
#pragma once

#include "server/AdminCommand.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

inline constexpr std::uint16_t kDefaultPort = 47800; // the game client's default
inline constexpr std::size_t kMaxNoticeBytes = 1024; // the notice line, line feed included

struct Config {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = kDefaultPort; // 0: any free port (the server reports the one it got)
    std::filesystem::path dbFile = "zelvaran-ranking.db";
    std::string postgresUrl;                       // empty: SQLite
    std::size_t maxFrameBytes = 1024;              // whole frame, prefix included
    std::chrono::milliseconds idleTimeout{10'000}; // no byte from the client this long
    std::chrono::milliseconds frameTimeout{5'000}; // from a frame's first byte to its last
    std::size_t maxFramesPerSecond = 100;          // one connection's requests within one second
    std::size_t maxConnections = 512;              // open at once, all addresses
    std::size_t maxConnectionsPerAddress = 32;     // open at once from one address
    std::int32_t utcOffsetMinutes = 0;             // east of UTC
    // The games that have boards, each with its ranking types ("TID"); requests for others are refused.
    std::map<std::string, std::vector<std::int32_t>, std::less<>> games{{"qz_zelvaran", {1, 2, 3}}};
    std::string noticeLine;        // ready line with its line feed; empty: none
    std::string logLevel = "info"; // spdlog level name
    std::filesystem::path logFile; // empty: standard error only
    std::string metricsBind = "127.0.0.1";
    std::optional<std::uint16_t> metricsPort; // none: no metrics endpoint; 0: any free port
    // Plausibility per game: the highest SCORE and the highest distance in CMT ("12.34m") a run may carry.
    struct GameLimits {
        std::optional<std::int32_t> maxScore;
        std::optional<double> maxDistanceM; // metres; a CMT that is no distance is refused too
        friend bool operator==(const GameLimits&, const GameLimits&) = default;
    };
    std::map<std::string, GameLimits, std::less<>> limits{{"qz_zelvaran", {100'000'000, 100'000.0}}};
    double rrsPerMinute = 120;          // runs one address may report a minute after its burst; 0: no limit
    double rrsBurst = 60;               // runs one address may report at once
    std::size_t rateAddresses = 65'536; // addresses whose buckets are kept
};

// Whether `config` keeps boards for this game and ranking type.
bool hasBoards(const Config& config, std::string_view gid, std::int32_t tid);

// Applies the settings of a TOML text to `config`; returns an error text, empty when all went in. On an
// error `config` may be partly changed.
std::string applyToml(std::string_view text, Config& config);
// As applyToml with the contents of a file.
std::string applyTomlFile(const std::filesystem::path& file, Config& config);

// The notice line for these values ("CMD=XUX&TXT=…&URL=…\n"), or an error text in `error`.
std::optional<std::string> makeNoticeLine(std::string_view cmd, const std::optional<std::string>& txt,
                                          const std::optional<std::string>& url,
                                          const std::optional<std::string>& aid, std::string& error);

struct CommandLine {
    std::optional<Config> config;      // none: stop with exitCode after printing message
    std::optional<AdminCommand> admin; // "admin …": run it on config's store instead of serving
    int exitCode = 0;
    std::string message; // help text or the reason the command line was refused
};

// Reads the flags (and the file that --config names).
CommandLine parseCommandLine(int argc, const char* const* argv);

} // namespace server
