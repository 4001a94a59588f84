// PostgresCluster.h — a real PostgreSQL server for the tests of one test binary.
//
// The cluster is made on first use (initdb into a temporary folder, then pg_ctl start on a free port of
// 127.0.0.1, its socket folder in the same temporary folder) and stopped when the binary's tests end (a
// GoogleTest environment). Every test takes a fresh database of its own. initdb refuses to run as root:
// under root the cluster belongs to the unprivileged user "nobody" (uid 65534) and its programs run as
// that user; the tests connect over TCP with a password, as a deployed server would.
//
//   Store of the test: if (auto why = useBackend(GetParam(), config, dir.path() / "ranking.db"))
//                          GTEST_SKIP() << *why;
#pragma once

#include "server/Config.h"
#include "support/ServerTestKit.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace servertest {

class PostgresCluster {
public:
    // The binary's cluster, started on first use; none when PostgreSQL's programs are not installed
    // (unavailable() says so). Throws std::runtime_error, with the server's log, when it cannot start.
    static PostgresCluster* get();
    static std::string unavailable();
    // Stops the binary's cluster, if it was started.
    static void shutDown();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database; its URL, password included.
    std::string newDatabase();
    const std::string& password() const { return password_; }

    // Stops the server at once, as a crash would (pg_ctl stop -m immediate), and starts it again (same
    // port); the pair is a restart.
    void crash();
    void start();

    // The rows of a query on the database at `url`, each value as text (NULL as "").
    static std::vector<std::vector<std::string>> query(const std::string& url, const std::string& sql);

private:
    PostgresCluster(std::filesystem::path bin);
    void initialise();
    std::string url(const std::string& database) const;
    // Runs one of PostgreSQL's programs (as "nobody" under root); throws with `what` and its output.
    void runTool(const std::string& tool, const std::vector<std::string>& args, const std::string& what);

    TempDir dir_;
    std::filesystem::path bin_;  // folder of initdb and pg_ctl
    std::filesystem::path data_; // the cluster's data folder
    std::string password_;
    std::uint16_t port_ = 0;
    int databases_ = 0;
};

// The store a test runs against.
enum class Backend { Sqlite, Postgres };
std::string backendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(Backend backend, std::ostream* out);
inline const auto kBothBackends = ::testing::Values(Backend::Sqlite, Backend::Postgres);

// Points `config` at a fresh store of `backend`: the SQLite file `dbFile`, or a new database of the
// binary's cluster. A reason to skip when PostgreSQL is not installed, else none.
std::optional<std::string> useBackend(Backend backend, server::Config& config,
                                      const std::filesystem::path& dbFile);

// Stops the cluster when the binary's tests are done.
class PostgresEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PostgresCluster::shutDown(); }
};
// GoogleTest owns what it is given here.
inline ::testing::Environment* const kPostgresEnvironment =
    ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);

} // namespace servertest
