// Config.cpp — the TOML file, the notice line and the command line.
#include "server/Config.h"

#include "AdminCommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <spdlog/fmt/fmt.h>
#include <sstream>
#include <toml++/toml.h>

namespace server {

namespace {

// Builds the server's Config from a TOML file and the command line, reporting the first problem as
// text. parseCommandLine() runs CLI11, loads the file named by --config and then lays the given
// flags over it, so a flag wins over the file. applyToml() hands each top-level table to the
// function listed for its name, and these functions read their keys through TableReader. An empty
// string means success throughout, and a missing key is no error: it leaves the value already in
// Config. After an error the Config may be partly changed, so it must not be used.
constexpr std::size_t kMaxFrameLimit = 65535; // what the 16-bit length can describe
constexpr std::size_t kMinFrameLimit = 7;     // the prefix and a line feed
constexpr std::int32_t kMaxOffsetMinutes = 14 * 60;

// Runs the checks in order and stops at the first error.
template <class... Checks> std::string firstError(Checks&&... checks) {
    // The fold runs left to right, and once error holds text the remaining checks are not called,
    // so their outputs keep their values.
    std::string error;
    ((error.empty() ? (void)(error = checks()) : (void)0), ...);
    return error;
}

// Reads one table of the file: every key must be known, every value of the right kind and range.
class TableReader {
public:
    // Only a reference to the table is kept, so the parsed document must outlive the reader. The
    // name is the dotted path put before keys in messages, such as "limits.games.g1" for a nested
    // table.
    TableReader(const toml::table& table, std::string name) : table_(table), name_(std::move(name)) {}

    // Callers run this first, so a misspelt key is reported instead of silently leaving a default
    // in place.
    std::string unknownKey(std::initializer_list<std::string_view> known) const {
        for (const auto& [key, node] : table_) {
            if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
                return "unknown setting " + name_ + "." + std::string(key.str());
            }
        }
        return {};
    }

    // The range must fit Int, because the cast at the end checks nothing more. On an error or a
    // missing key, out is untouched.
    template <class Int>
    std::string integer(std::string_view key, Int& out, std::int64_t lo, std::int64_t hi) const {
        const toml::node* node = table_.get(key);
        if (!node) {
            return {};
        }
        // The kind is tested first because value() also converts: a float such as 5.0 would
        // otherwise pass as the integer 5.
        const std::optional<std::int64_t> value =
            node->is_integer() ? node->value<std::int64_t>() : std::nullopt;
        if (!value || *value < lo || *value > hi) {
            return where(key) + " must be an integer from " + std::to_string(lo) + " to " +
                   std::to_string(hi);
        }
        out = static_cast<Int>(*value);
        return {};
    }

    std::string seconds(std::string_view key, std::chrono::milliseconds& out) const {
        const toml::node* node = table_.get(key);
        if (!node) {
            return {};
        }
        const std::optional<double> value =
            node->is_number() ? node->value<double>() : std::optional<double>();
        // Written as a negated "above 0" so that NaN, for which every comparison is false, is
        // refused too.
        if (!value || !(*value > 0.0) || *value > 86400.0) {
            return where(key) + " must be a number of seconds above 0 and at most 86400";
        }
        // Rounds to the nearest millisecond: 1.5 gives 1500, while 0.0004 gives 0 and is raised to
        // 1 below, so an accepted setting never becomes a zero duration.
        out = std::chrono::milliseconds(static_cast<std::int64_t>(*value * 1000.0 + 0.5));
        if (out.count() == 0) {
            out = std::chrono::milliseconds(1);
        }
        return {};
    }

    // A table of game ids, each with a non-empty array of distinct 32-bit ranking types.
    std::string games(std::string_view key,
                      std::map<std::string, std::vector<std::int32_t>, std::less<>>& out) const {
        const toml::node* node = table_.get(key);
        if (!node) {
            return {};
        }
        const std::string shape =
            where(key) + " must be a table of game ids, each with an array of ranking types";
        const toml::table* games = node->as_table();
        if (!games) {
            return shape;
        }
        // Filled apart and moved to out at the end, so an error halfway through leaves the
        // caller's map as it was.
        std::map<std::string, std::vector<std::int32_t>, std::less<>> read;
        for (const auto& [gid, types] : *games) {
            const toml::array* list = types.as_array();
            if (!list || list->empty() || gid.str().empty()) {
                return shape;
            }
            std::vector<std::int32_t>& tids = read[std::string(gid.str())];
            for (const toml::node& type : *list) {
                const std::optional<std::int64_t> tid = type.value<std::int64_t>();
                // The kind test must stay first: for a text or a table tid is empty, and the short
                // circuit keeps it from being dereferenced.
                if (!type.is_integer() || *tid < std::numeric_limits<std::int32_t>::min() ||
                    *tid > std::numeric_limits<std::int32_t>::max()) {
                    return where(key) + "." + std::string(gid.str()) + " must list 32-bit integers";
                }
                tids.push_back(static_cast<std::int32_t>(*tid));
            }
            // hasBoards() searches these lists with binary_search, so they must be sorted. Repeats
            // are dropped without an error: [3, 1, 3] becomes [1, 3].
            std::sort(tids.begin(), tids.end());
            tids.erase(std::unique(tids.begin(), tids.end()), tids.end());
        }
        // An empty table is refused here, whereas limits() accepts one and replaces the map with
        // an empty one.
        if (read.empty()) {
            return shape;
        }
        out = std::move(read);
        return {};
    }

    std::string number(std::string_view key, double& out, double lo, double hi) const {
        const toml::node* node = table_.get(key);
        if (!node) {
            return {};
        }
        const std::optional<double> value =
            node->is_number() ? node->value<double>() : std::optional<double>();
        // The range is tested in its positive form and then negated, which refuses NaN as well.
        if (!value || !(*value >= lo && *value <= hi)) {
            return where(key) + " must be a number from " + fmt::format("{}", lo) + " to " +
                   fmt::format("{}", hi);
        }
        out = *value;
        return {};
    }

    // A table of game ids, each a table of its limits (max_score, max_distance_m, both optional).
    std::string limits(std::string_view key,
                       std::map<std::string, Config::GameLimits, std::less<>>& out) const {
        const toml::node* node = table_.get(key);
        if (!node) {
            return {};
        }
        const toml::table* games = node->as_table();
        if (!games) {
            return where(key) + " must be a table of game ids, each with a table of limits";
        }
        std::map<std::string, Config::GameLimits, std::less<>> read;
        for (const auto& [gid, limits] : *games) {
            // The path grows in two steps: for game g1 this is "games.g1", and the reader below
            // gets "limits.games.g1", so a bad score is reported as limits.games.g1.max_score.
            const std::string name = std::string(key) + "." + std::string(gid.str());
            if (!limits.is_table() || gid.str().empty()) {
                return where(name) + " must be a table of limits";
            }
            const TableReader game(*limits.as_table(), name_ + "." + name);
            // These stay 0 when their key is absent, so has() below decides whether a limit is
            // set; a limit of 0 written in the file thus differs from no limit.
            std::int32_t score = 0;
            double distance = 0;
            const std::string error = firstError(
                [&] {
                    return game.unknownKey({"max_score", "max_distance_m"});
                },
                [&] { return game.integer("max_score", score, 0, std::numeric_limits<std::int32_t>::max()); },
                [&] { return game.number("max_distance_m", distance, 0, 1e12); });
            if (!error.empty()) {
                return error;
            }
            // The lookup creates the entry, so a game with an empty table is still listed, with
            // neither limit set.
            Config::GameLimits& kept = read[std::string(gid.str())];
            if (game.has("max_score")) {
                kept.maxScore = score;
            }
            if (game.has("max_distance_m")) {
                kept.maxDistanceM = distance;
            }
        }
        out = std::move(read);
        return {};
    }

    // Tells an absent key from one whose value equals the default, which the readers' empty result
    // does not.
    bool has(std::string_view key) const { return table_.get(key) != nullptr; }

    // An empty text counts as given; only a missing key leaves out as it was.
    std::string text(std::string_view key, std::optional<std::string>& out) const {
        const toml::node* node = table_.get(key);
        if (!node) {
            return {};
        }
        if (!node->is_string()) {
            return where(key) + " must be a text";
        }
        out = node->value<std::string>();
        return {};
    }

private:
    std::string where(std::string_view key) const { return name_ + "." + std::string(key); }

    const toml::table& table_;
    std::string name_;
};

// Most values go straight into the Config as they are read, so those before a failing key have
// already been changed. The address takes a detour through an optional because text() writes only
// to optionals.
std::string applyNetwork(const TableReader& t, Config& c) {
    std::optional<std::string> bind;
    std::string error = firstError(
        [&] {
            return t.unknownKey({"bind", "port", "max_frame_bytes", "idle_timeout_seconds",
                                 "frame_timeout_seconds", "max_frames_per_second", "max_connections",
                                 "max_connections_per_address"});
        },
        [&] { return t.text("bind", bind); }, [&] { return t.integer("port", c.port, 0, 65535); },
        [&] { return t.integer("max_frame_bytes", c.maxFrameBytes, kMinFrameLimit, kMaxFrameLimit); },
        [&] { return t.seconds("idle_timeout_seconds", c.idleTimeout); },
        [&] { return t.seconds("frame_timeout_seconds", c.frameTimeout); },
        [&] { return t.integer("max_frames_per_second", c.maxFramesPerSecond, 1, 1'000'000); },
        [&] { return t.integer("max_connections", c.maxConnections, 1, 1'000'000); },
        [&] { return t.integer("max_connections_per_address", c.maxConnectionsPerAddress, 1, 1'000'000); });
    if (bind) {
        c.bindAddress = *bind;
    }
    return error;
}

// Either key, both or neither may be given; no choice between the two stores is made here.
std::string applyStorage(const TableReader& t, Config& c) {
    std::optional<std::string> db, postgres;
    std::string error = firstError(
        [&] {
            return t.unknownKey({"db", "postgres"});
        },
        [&] { return t.text("db", db); }, [&] { return t.text("postgres", postgres); });
    if (db) {
        c.dbFile = *db;
    }
    if (postgres) {
        c.postgresUrl = *postgres;
    }
    return error;
}

std::string applyRanking(const TableReader& t, Config& c) {
    return firstError(
        [&] {
            return t.unknownKey({"utc_offset_minutes", "games"});
        },
        [&] {
            return t.integer("utc_offset_minutes", c.utcOffsetMinutes, -kMaxOffsetMinutes, kMaxOffsetMinutes);
        },
        [&] { return t.games("games", c.games); });
}

std::string applyLog(const TableReader& t, Config& c) {
    std::optional<std::string> level, file;
    std::string error = firstError(
        [&] {
            return t.unknownKey({"level", "file"});
        },
        [&] { return t.text("level", level); }, [&] { return t.text("file", file); });
    static const std::set<std::string, std::less<>> kLevels = {"trace", "debug",    "info", "warning",
                                                               "error", "critical", "off"};
    // Skipped after an earlier error so that its message is kept. The comparison is
    // case-sensitive, so "INFO" is refused.
    if (error.empty() && level && !kLevels.contains(*level)) {
        error = "log.level must be one of trace, debug, info, warning, error, critical, off";
    }
    if (level) {
        c.logLevel = *level;
    }
    if (file) {
        c.logFile = *file;
    }
    return error;
}

std::string applyNotice(const TableReader& t, Config& c) {
    std::optional<std::string> cmd, txt, url, aid;
    std::string error = firstError(
        [&] {
            return t.unknownKey({"cmd", "txt", "url", "aid"});
        },
        [&] { return t.text("cmd", cmd); }, [&] { return t.text("txt", txt); },
        [&] { return t.text("url", url); }, [&] { return t.text("aid", aid); });
    // Returning here keeps a cmd of the wrong kind from being reported below as missing.
    if (!error.empty()) {
        return error;
    }
    // A notice table that is present needs cmd, even if it is otherwise empty; leaving out the
    // whole table leaves noticeLine alone.
    if (!cmd) {
        return "notice.cmd is missing";
    }
    // error is empty at this point and is written only when no line comes back, so returning it
    // afterwards fits both outcomes.
    const std::optional<std::string> line = makeNoticeLine(*cmd, txt, url, aid, error);
    if (line) {
        c.noticeLine = *line;
    }
    return error;
}

std::string applyMetrics(const TableReader& t, Config& c) {
    std::optional<std::string> bind;
    std::uint16_t port = 0;
    std::string error = firstError(
        [&] {
            return t.unknownKey({"bind", "port"});
        },
        [&] { return t.text("bind", bind); }, [&] { return t.integer("port", port, 0, 65535); });
    if (bind) {
        c.metricsBind = *bind;
    }
    // A port of 0 in the file counts as given, which the local's starting value alone could not
    // show.
    if (t.has("port")) {
        c.metricsPort = port;
    }
    return error;
}

// The games key here holds a table of limits per game, unlike ranking.games, which holds a list of
// ranking types per game.
std::string applyLimits(const TableReader& t, Config& c) {
    return firstError(
        [&] {
            return t.unknownKey({"games", "rrs_per_minute", "rrs_burst", "rate_addresses"});
        },
        [&] { return t.limits("games", c.limits); },
        [&] { return t.number("rrs_per_minute", c.rrsPerMinute, 0, 1e9); },
        [&] { return t.number("rrs_burst", c.rrsBurst, 1, 1e9); },
        [&] { return t.integer("rate_addresses", c.rateAddresses, 1, 100'000'000); });
}

// "&" separates the fields of a notice and a line feed ends it, so a value holding either would
// change how the line is split.
bool holdsLineBreakOrAmpersand(std::string_view value) {
    return value.find_first_of("&\r\n") != std::string_view::npos;
}

} // namespace

// Relies on each game's list being sorted, as TableReader::games leaves it; code that fills
// config.games in another way must sort too. An unlisted game gives false.
bool hasBoards(const Config& config, std::string_view gid, std::int32_t tid) {
    const auto game = config.games.find(gid);
    return game != config.games.end() && std::binary_search(game->second.begin(), game->second.end(), tid);
}

// Checks which fields fit cmd before joining them in a fixed order: XUX with txt "Hi" and url "u"
// gives "CMD=XUX&TXT=Hi&URL=u" and a line feed. error is written only on failure.
std::optional<std::string> makeNoticeLine(std::string_view cmd, const std::optional<std::string>& txt,
                                          const std::optional<std::string>& url,
                                          const std::optional<std::string>& aid, std::string& error) {
    const bool isNot = cmd == "NOT", isXux = cmd == "XUX", isAdg = cmd == "ADG", isErr = cmd == "ERR";
    if (!isNot && !isXux && !isAdg && !isErr) {
        error = "notice.cmd must be NOT, XUX, ADG or ERR";
        return std::nullopt;
    }
    if (!txt && !isAdg) {
        error = "notice.txt is needed for " + std::string(cmd);
        return std::nullopt;
    }
    // One comparison covers both mistakes: XUX without a url, and a url with another cmd.
    if (isXux != url.has_value()) {
        error = isXux ? "notice.url is needed for XUX" : "notice.url is only for XUX";
        return std::nullopt;
    }
    if (aid && !isAdg) {
        error = "notice.aid is only for ADG";
        return std::nullopt;
    }
    // cmd needs no such check, being one of the four words by now.
    for (const auto* value : {&txt, &url, &aid}) {
        if (*value && holdsLineBreakOrAmpersand(**value)) {
            error = "notice values may not hold \"&\" or line breaks";
            return std::nullopt;
        }
    }
    std::string line = "CMD=" + std::string(cmd);
    if (txt) {
        line += "&TXT=" + *txt;
    }
    if (url) {
        line += "&URL=" + *url;
    }
    if (aid) {
        line += "&AID=" + *aid;
    }
    line += '\n';
    // The limit counts the closing line feed too.
    if (line.size() > kMaxNoticeBytes) {
        error = "the notice is longer than " + std::to_string(kMaxNoticeBytes) + " bytes";
        return std::nullopt;
    }
    return line;
}

std::string applyToml(std::string_view text, Config& config) {
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error& e) {
        std::ostringstream where;
        where << e.source().begin;
        return std::string("config: ") + std::string(e.description()) + " at " + where.str();
    }
    using Apply = std::string (*)(const TableReader&, Config&);
    // A new table needs its function and a row here; without the row its name is refused as
    // unknown.
    static const std::pair<std::string_view, Apply> kTables[] = {
        {"network", applyNetwork}, {"storage", applyStorage}, {"ranking", applyRanking}, {"log", applyLog},
        {"notice", applyNotice},   {"metrics", applyMetrics}, {"limits", applyLimits},
    };
    for (const auto& [key, node] : root) {
        // Some compilers refuse a lambda that captures a structured binding: capture a copy.
        const std::string_view name = key.str();
        const auto known = std::find_if(std::begin(kTables), std::end(kTables),
                                        [name](const auto& table) { return table.first == name; });
        if (known == std::end(kTables)) {
            return "config: unknown table " + std::string(key.str());
        }
        if (!node.is_table()) {
            return "config: " + std::string(key.str()) + " must be a table";
        }
        const std::string error =
            known->second(TableReader(*node.as_table(), std::string(key.str())), config);
        if (!error.empty()) {
            return "config: " + error;
        }
    }
    return {};
}

// An empty file changes nothing: copying its empty buffer sets the failbit on text, but str()
// still gives an empty string, which parses as an empty table.
std::string applyTomlFile(const std::filesystem::path& file, Config& config) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return "config: cannot read " + file.string();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return applyToml(text.str(), config);
}

// config is set only on success. On a refusal, or for --help, the result carries just the exit
// code and the text to show.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CLI::App app{"zelvaran-server: the game's ranking server"};
    std::string configFile, bind, db, postgres;
    // Held as an int so that the range check sees the number as typed: 70000 is refused rather
    // than wrapped to 4464 by a 16-bit type.
    int port = 0;
    app.add_option("--config", configFile, "TOML file with the other settings");
    // The option pointers are kept for count(), which tells a flag given with its default value,
    // such as --port 0, from one not given.
    auto* portFlag =
        app.add_option("--port", port, "TCP port (0: any free one)")->check(CLI::Range(0, 65535));
    auto* bindFlag = app.add_option("--bind", bind, "address to listen on (default 127.0.0.1)");
    auto* dbFlag = app.add_option("--db", db, "SQLite file");
    auto* postgresFlag =
        app.add_option("--postgres", postgres, "PostgreSQL connection URL, instead of SQLite");
    // Must exist before the parse, which writes into its members, and stay until parsed() is
    // called at the end.
    const AdminCommandLine admin(app);

    CommandLine result;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        // --help is a success; every refused command line exits with 2, whatever kind of error it was.
        result.exitCode = app.exit(e, out, err) == 0 ? 0 : 2;
        // app.exit() writes to these streams instead of the console, so the caller decides where
        // the help or error text goes.
        result.message = out.str() + err.str();
        return result;
    }
    Config config;
    if (!configFile.empty()) {
        if (std::string error = applyTomlFile(configFile, config); !error.empty()) {
            result.exitCode = 2;
            result.message = error;
            return result;
        }
    }
    // The flags come after the file on purpose: applied earlier, they would be overwritten by its
    // values.
    if (portFlag->count()) {
        config.port = static_cast<std::uint16_t>(port);
    }
    if (bindFlag->count()) {
        config.bindAddress = bind;
    }
    if (dbFlag->count()) {
        config.dbFile = db;
    }
    if (postgresFlag->count()) {
        config.postgresUrl = postgres;
    }
    result.config = std::move(config);
    result.admin = admin.parsed();
    return result;
}

} // namespace server
