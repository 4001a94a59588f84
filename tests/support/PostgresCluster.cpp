// PostgresCluster.cpp — initdb, pg_ctl and the databases of the tests' PostgreSQL.
#include "support/PostgresCluster.h"

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace servertest {

namespace {

// Runs a throwaway PostgreSQL server by driving its command line programs as child processes. The
// first request for the cluster finds the programs, creates the data folder, starts the server on
// a probed port and keeps the object in one process-wide slot that later requests share. Tests
// then get numbered databases, reached through URLs built from the generated password and the
// current port. A non-zero port records that a start has succeeded: it fixes the port for restarts
// and tells the destructor there is a server to stop.
constexpr uid_t kNobody = 65534;
constexpr const char* kSuperuser = "zelvaran";
constexpr int kStartTries = 3; // a free port may be taken between the probe and the start

// Returns a reference to the slot itself, so that get() can fill it and shutDown() can empty it.
std::unique_ptr<PostgresCluster>& instance() {
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

// The newest installed version's programs; empty when there is none.
std::filesystem::path findBin() {
    std::filesystem::path best;
    int bestVersion = -1;
    std::error_code error;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string name = entry.path().filename().string();
        // Versions compare as numbers: 16 beats 9, though as text "9" would sort later. A name
        // with anything but digits counts as -1 and can't pass the test below.
        const int version = std::all_of(name.begin(), name.end(), ::isdigit) ? std::stoi(name) : -1;
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            best = entry.path() / "bin";
            bestVersion = version;
        }
    }
    return best;
}

// Binds to port 0 so that the kernel picks an unused port, then reads the choice back. The socket
// is closed before returning because the server must bind that port itself. Returns 0 when either
// call fails.
std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// A file that can't be opened reads as "", which lets runTool() quote the server log even before a
// server has written one.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only lowercase letters and digits, so url() can insert the password without percent-encoding.
std::string randomPassword() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string password = "pw";
    for (int i = 0; i < 20; ++i) {
        // The array has 37 elements with its terminating NUL; subtracting one keeps the index
        // within 0 to 35.
        password.push_back(kChars[random() % (sizeof kChars - 1)]);
    }
    return password;
}

// Gives `path` to "nobody" when running as root, who runs the cluster then.
void handOver(const std::filesystem::path& path) {
    if (::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) != 0) {
        throw std::runtime_error("cannot give " + path.string() + " to nobody");
    }
}

} // namespace

PostgresCluster* PostgresCluster::get() {
    if (!instance()) {
        const std::filesystem::path bin = findBin();
        if (bin.empty()) {
            return nullptr;
        }
        std::unique_ptr<PostgresCluster> cluster(new PostgresCluster(bin)); // private constructor
        cluster->initialise();
        cluster->start();
        // Stored only once the server runs. If a step above throws, the local pointer destroys the
        // half-made cluster and the slot stays empty, so a later call begins afresh.
        instance() = std::move(cluster);
    }
    return instance().get();
}

std::string PostgresCluster::unavailable() {
    return "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; scripts/install-deps installs "
           "it): the PostgreSQL store is not tested";
}

void PostgresCluster::shutDown() {
    instance().reset();
}

// data_ and password_ are built in declaration order, after dir_, whose path data_ needs. The
// extra "cluster" level is the folder given to "nobody"; it also holds the password file, the log
// and the socket.
PostgresCluster::PostgresCluster(std::filesystem::path bin)
    : bin_(std::move(bin)), data_(dir_.path() / "cluster" / "data"), password_(randomPassword()) {}

PostgresCluster::~PostgresCluster() {
    // Zero means no start succeeded. After crash() the port is still set, so this stop can fail;
    // the exception must not leave a destructor.
    if (port_ != 0) {
        try {
            runTool("pg_ctl", {"-D", data_.string(), "-m", "fast", "-w", "stop"}, "cannot stop PostgreSQL");
        } catch (const std::exception&) {
            // Gone already; the folder goes with dir_.
        }
    }
}

void PostgresCluster::runTool(const std::string& tool, const std::vector<std::string>& args,
                              const std::string& what) {
    const std::filesystem::path output = dir_.path() / "tool-output.txt";
    // Opened by the parent, so the child can still write here after changing user. Close-on-exec
    // drops this descriptor in the program, while the dup2 copies on stdout and stderr stay open.
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string program = (bin_ / tool).string();
    // Built before the fork, so the child needs no allocation. The pointers refer to `program` and
    // `args`, which outlive the exec.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        // The user id goes last: once it is dropped, the process may no longer change its groups.
        // Exit code 126 marks a failure here, 127 a failed exec.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(126);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(what + " (" + tool + " exited with " + std::to_string(WEXITSTATUS(status)) +
                                 "): " + readAll(output) + readAll(data_.parent_path() / "server.log"));
    }
}

// The order matters: "nobody" must own the folder before initdb creates the data in it, and must
// be able to read the password file. The settings are appended after initdb has written
// postgresql.conf, where a later entry overrides an earlier one.
void PostgresCluster::initialise() {
    const std::filesystem::path home = data_.parent_path();
    std::filesystem::create_directories(home);
    handOver(home);
    const std::filesystem::path passwordFile = home / "password";
    // The temporary stream closes at the end of this statement, so the password is on file before
    // initdb reads it.
    std::ofstream(passwordFile) << password_ << '\n';
    handOver(passwordFile);
    // Local socket connections are trusted (only this user reaches the folder); TCP ones need the password.
    runTool("initdb",
            {"-D", data_.string(), "-U", kSuperuser, "--pwfile=" + passwordFile.string(),
             "--auth-host=scram-sha-256", "--auth-local=trust", "-E", "UTF8", "--locale=C", "--no-sync"},
            "cannot make the test cluster");
    // Quick and small; fsync is off because the tests crash the server, never the machine.
    std::ofstream(data_ / "postgresql.conf", std::ios::app)
        << "listen_addresses = '127.0.0.1'\n"
        << "unix_socket_directories = '" << home.string() << "'\n"
        << "fsync = off\nfull_page_writes = off\nshared_buffers = 16MB\nmax_connections = 60\n"
        << "max_parallel_workers_per_gather = 0\n"; // no shared memory segments beyond the main one
}

void PostgresCluster::start() {
    for (int attempt = 1;; ++attempt) {
        // A first start probes a new port on each attempt; a restart keeps the old one, so URLs
        // already handed out stay valid.
        const std::uint16_t port = port_ != 0 ? port_ : freePort();
        try {
            runTool("pg_ctl",
                    {"-D", data_.string(), "-l", (data_.parent_path() / "server.log").string(), "-w", "-t",
                     "30", "-o", "-p " + std::to_string(port), "start"},
                    "cannot start the test cluster");
            port_ = port;
            return;
        } catch (const std::runtime_error&) {
            // While no start has succeeded, attempts 1 and 2 swallow the error and attempt 3
            // rethrows it. A restart rethrows at once, since its port can't change.
            if (attempt == kStartTries || port_ != 0) {
                throw;
            }
        }
    }
}

// Leaves port_ set, which is what makes the next start() reuse the port. That start replays the
// write-ahead log.
void PostgresCluster::crash() {
    runTool("pg_ctl", {"-D", data_.string(), "-m", "immediate", "-w", "stop"}, "cannot stop PostgreSQL");
}

std::string PostgresCluster::url(const std::string& database) const {
    return "postgresql://" + std::string(kSuperuser) + ":" + password_ +
           "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string PostgresCluster::newDatabase() {
    // Names run test1, test2 and so on. The counter moves before the query, so a failed creation
    // doesn't reuse its name.
    const std::string name = "test" + std::to_string(++databases_);
    // CREATE DATABASE needs a connection to an existing database; initdb makes "postgres".
    query(url("postgres"), "CREATE DATABASE " + name);
    return url(name);
}

std::vector<std::vector<std::string>> PostgresCluster::query(const std::string& url, const std::string& sql) {
    // Each call opens its own connection. PQconnectdb returns an object even when connecting
    // fails, and it must still be finished. The result, declared later, is cleared first.
    const std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(url.c_str()), PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        throw std::runtime_error("cannot connect to the test cluster: " +
                                 std::string(PQerrorMessage(connection.get())));
    }
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()),
                                                               PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        throw std::runtime_error(sql + ": " + PQerrorMessage(connection.get()));
    }
    // A command without a result set has zero tuples and so returns no rows.
    std::vector<std::vector<std::string>> rows(std::size_t(PQntuples(result.get())));
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        for (int c = 0; c < PQnfields(result.get()); ++c) {
            // The text belongs to the result, so it is copied before the result is cleared.
            rows[std::size_t(r)].emplace_back(PQgetvalue(result.get(), r, c));
        }
    }
    return rows;
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores.
std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// GoogleTest finds this overload through the enum's namespace and uses it to print the parameter.
void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

std::optional<std::string> useBackend(Backend backend, server::Config& config,
                                      const std::filesystem::path& dbFile) {
    config.dbFile = dbFile;
    // Clears any URL left from an earlier use of the same config; it stays empty for SQLite and
    // when the test is to be skipped.
    config.postgresUrl.clear();
    if (backend == Backend::Postgres) {
        PostgresCluster* cluster = PostgresCluster::get();
        if (!cluster) {
            return PostgresCluster::unavailable();
        }
        config.postgresUrl = cluster->newDatabase();
    }
    return std::nullopt;
}

} // namespace servertest
