// Admin.h — `zelvaran-server admin …`: an operator's commands on the store the configuration names.
//
//   zelvaran-server admin counts                      users, and entries per stored board
//   zelvaran-server admin remove-user UID             a cheater: their entries on every board and their id
//   zelvaran-server admin rename-user UID NAME        the name on all their entries
//   zelvaran-server admin export --gid G --tid T --period all|day|month [--key K] [--out FILE]
//                                                     one board as CSV, best first (K: yyyymmdd or yyyymm,
//                                                     the current day or month when not given)
//   zelvaran-server admin backup FILE                 a consistent copy while the server runs
//
// The same --config, --db and --postgres as the server choose the store. A running server keeps what it
// loaded in memory: after a removal or a rename the command says so when one is running, and its pages
// change only once it restarts. Exit codes: 0 done, 1 failed (no such user, the store refused), 2 a bad
// command line.
#pragma once

#include "server/AdminCommand.h"
#include "server/Clock.h"
#include "server/Config.h"

#include <ostream>

namespace server {

// The line a removal or a rename prints when a server has the store open.
inline constexpr const char* kRunningServerNote =
    "a running server keeps what it loaded in memory: restart it to drop the old rows from its pages";

// Runs the command; what it did goes to `out` (the CSV too, without --out), failures to `err`. Returns
// the exit code. `clock` gives the current day and month for an export without --key.
int runAdmin(const AdminCommand& command, const Config& config, const Clock& clock, std::ostream& out,
             std::ostream& err);

} // namespace server
