// AdminCommandLine.h — the "admin" subcommand of the server's command line and its own subcommands
// (Admin.h lists them). The server's --config, --db and --postgres are accepted after them too.
#pragma once

#include "server/AdminCommand.h"

#include <CLI/CLI.hpp>
#include <optional>

namespace server {

class AdminCommandLine {
public:
    // Adds the subcommands to `app`, which must outlive this.
    explicit AdminCommandLine(CLI::App& app);
    // After a successful parse: the command given, none when "admin" was not.
    std::optional<AdminCommand> parsed() const;

private:
    AdminCommand command_;
    std::string period_ = "all";
    CLI::App* admin_ = nullptr;
    CLI::App* counts_ = nullptr;
    CLI::App* remove_ = nullptr;
    CLI::App* rename_ = nullptr;
    CLI::App* export_ = nullptr;
    CLI::App* backup_ = nullptr;
};

} // namespace server
