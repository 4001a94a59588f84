// main.cpp — zelvaran-server: the game's ranking server.
//
// Reads the command line and the config file (Config.h), opens the store, loads the boards and listens.
// When it is ready it prints one line to standard output, "listening on ADDRESS:PORT", which scripts and
// tests wait for; logs go to standard error (and the configured file). SIGINT and SIGTERM stop it after the
// queued writes are done. Exit codes: 0 after a stop, 1 when it cannot start, 2 for a bad command line or
// config file. "zelvaran-server admin …" runs an operator's command instead (Admin.h).
#include "server/Admin.h"
#include "server/Clock.h"
#include "server/Config.h"
#include "server/Server.h"
#include "server/Storage.h"

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <string_view>
#include <vector>

namespace {

void setUpLog(const server::Config& config) {
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
    if (!config.logFile.empty()) {
        sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(config.logFile.string()));
    }
    auto logger = std::make_shared<spdlog::logger>("zelvaran-server", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::from_str(config.logLevel));
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

// Overwrites the --postgres value in the process's own argument text, which every local user can read
// (ps, /proc/PID/cmdline): the URL may hold a password. The parsed copy is in the config.
void blankPostgresUrl(int argc, char** argv) {
    const std::string_view flag = "--postgres";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        char* value = nullptr;
        if (arg == flag && i + 1 < argc) {
            value = argv[++i];
        } else if (arg.size() > flag.size() && arg.substr(0, flag.size() + 1) == "--postgres=") {
            value = argv[i] + flag.size() + 1;
        }
        for (; value && *value; ++value) {
            *value = '*';
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    server::CommandLine commandLine = server::parseCommandLine(argc, argv);
    blankPostgresUrl(argc, argv);
    if (!commandLine.config) {
        (commandLine.exitCode == 0 ? std::cout : std::cerr) << commandLine.message;
        if (!commandLine.message.empty() && commandLine.message.back() != '\n') {
            std::cerr << '\n';
        }
        return commandLine.exitCode;
    }
    const server::Config& config = *commandLine.config;
    if (commandLine.admin) {
        return server::runAdmin(*commandLine.admin, config, server::SystemClock(), std::cout, std::cerr);
    }
    try {
        setUpLog(config);
    } catch (const std::exception& e) {
        std::cerr << "zelvaran-server: cannot set up the log: " << e.what() << '\n';
        return 2;
    }
    try {
        const auto started = std::chrono::steady_clock::now();
        std::unique_ptr<server::Storage> storage = server::openStorage(config.dbFile, config.postgresUrl);
        asio::io_context io;
        server::SystemClock clock;
        server::Server ranking(io, config, std::move(storage), clock);
        ranking.start();
        const auto loadedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        spdlog::info("loaded {} entries on {} boards, last user id {}, in {} ms",
                     ranking.service().rankings().entryCount(), ranking.service().rankings().boardCount(),
                     ranking.service().lastIssuedUid(), loadedMs.count());

        asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&](const std::error_code& error, int) {
            if (!error) {
                spdlog::info("stopping");
                ranking.stop();
            }
        });
        std::cout << "listening on " << config.bindAddress << ':' << ranking.port() << std::endl;
        io.run();
        return 0;
    } catch (const std::exception& e) {
        spdlog::error("cannot start: {}", e.what());
        return 1;
    }
}
