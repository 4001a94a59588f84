// AdminCommand.h — one operator's command as the command line gives it (Admin.h runs it).
#pragma once

#include "server/Period.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace server {

struct AdminCommand {
    enum class Action { Counts, RemoveUser, RenameUser, Export, Backup };
    Action action = Action::Counts;
    std::int32_t uid = 0;                  // remove-user, rename-user
    std::string name;                      // rename-user
    std::string gid;                       // export
    std::int32_t tid = 0;                  // export
    Period period = Period::Total;         // export
    std::optional<std::int32_t> periodKey; // export; none: the current one
    std::filesystem::path file;            // backup's target; export's output (empty: standard output)
};

} // namespace server
