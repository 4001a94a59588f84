// Admin.cpp — the operator's commands over StorageAdmin, and their output.
#include "server/Admin.h"

#include "server/Csv.h"
#include "server/StorageAdmin.h"
#include "server/Values.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <spdlog/fmt/fmt.h>

namespace server {

namespace {

// Carries out one operator command on the store and turns the result into text and an exit code.
// runAdmin opens the store and hands it to run, which picks the action; exports go on through
// exportBoard to writeBoardCsv. Exit code 0 means done, 1 a failed file, store call or unknown
// user, and 2 a refused name. Store errors are not handled along the way: they travel as
// exceptions up to runAdmin, which prints them.
const char* periodName(Period period) {
    switch (period) {
    case Period::Day:
        return "day";
    case Period::Month:
        return "month";
    case Period::Total:
        break;
    }
    return "all";
}

// "2024-05-10T12:00:00.000Z"
std::string utcText(std::int64_t ms) {
    using namespace std::chrono;
    const sys_time<milliseconds> at{milliseconds(ms)};
    // Rounds towards the past, so the time of day below is never negative: -1 ms gives 1969-12-31
    // and 23:59:59.999.
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", int(date.year()), unsigned(date.month()),
                       unsigned(date.day()), time.hours().count(), time.minutes().count(),
                       time.seconds().count(), time.subseconds().count());
}

void printCounts(StorageAdmin& store, std::ostream& out) {
    const StoreCounts counts = store.counts();
    out << "users " << counts.users << '\n';
    for (const BoardCount& board : counts.boards) {
        out << fmt::format("board gid={} tid={} period={} key={} entries={}\n", board.id.gid, board.id.tid,
                           periodName(board.id.period), board.id.periodKey, board.entries);
    }
}

// Ranks are just the order of the visits, which the store makes best first, so equal scores still
// get successive ranks. The last rank is also the number of rows, 0 for an empty board.
std::int64_t writeBoardCsv(StorageAdmin& store, const BoardId& id, std::ostream& out) {
    out << "rank,uid,name,score,nation,record,reached\n";
    std::int64_t rank = 0;
    store.forEachBoardEntry(id, [&](const Entry& entry) {
        out << ++rank << ',' << entry.uid << ',' << csvText(entry.name) << ',' << entry.score << ','
            << csvText(entry.nation) << ',' << csvText(entry.cmt) << ',' << utcText(entry.reachedMs) << '\n';
    });
    return rank;
}

int exportBoard(StorageAdmin& store, const AdminCommand& command, const Config& config, const Clock& clock,
                std::ostream& out, std::ostream& err) {
    // Without a key the export takes the period that is current by the clock and the configured
    // UTC offset.
    const BoardId id{
        command.gid, command.tid, command.period,
        command.periodKey.value_or(periodKey(command.period, clock.nowMs(), config.utcOffsetMinutes))};
    if (command.file.empty()) {
        writeBoardCsv(store, id, out);
        return 0;
    }
    // An existing file is overwritten, unlike with a backup, which refuses one.
    std::ofstream file(command.file, std::ios::binary | std::ios::trunc);
    const std::int64_t rows = file ? writeBoardCsv(store, id, file) : 0;
    // Closing flushes the last buffered rows, so the check must come after it to catch a write
    // that fails only then; a file that never opened fails the same check.
    file.close();
    if (!file) {
        err << "zelvaran-server admin: cannot write " << command.file.string() << '\n';
        return 1;
    }
    out << "wrote " << rows << " rows of " << id.gid << " type " << id.tid << " " << periodName(id.period)
        << " " << id.periodKey << " to " << command.file.string() << '\n';
    return 0;
}

int run(StorageAdmin& store, const AdminCommand& command, const Config& config, const Clock& clock,
        std::ostream& out, std::ostream& err) {
    using Action = AdminCommand::Action;
    // Stays empty only when the user does not exist; a user without entries gives 0, which counts
    // as success.
    std::optional<std::int64_t> changed;
    switch (command.action) {
    case Action::Counts:
        printCounts(store, out);
        return 0;
    case Action::Export:
        return exportBoard(store, command, config, clock, out, err);
    case Action::Backup:
        store.backUp(command.file);
        out << "backed up to " << command.file.string() << '\n';
        return 0;
    case Action::RemoveUser:
        changed = store.removeUser(command.uid);
        if (changed) {
            out << "removed user " << command.uid << " and their " << *changed << " board entries\n";
        }
        break;
    case Action::RenameUser:
        // The filter drops other characters and cuts after the limit, so any difference means a
        // bad name: "Ann-1" would become "Ann1" and is refused. An empty name passes the filter
        // unchanged and needs its own test.
        if (keepNameChars(command.name) != command.name || command.name.empty()) {
            err << "zelvaran-server admin: a name is 1 to " << kMaxNameChars << " ASCII letters and digits\n";
            return 2;
        }
        changed = store.renameUser(command.uid, command.name);
        if (changed) {
            out << "renamed user " << command.uid << " to " << command.name << " on " << *changed
                << " board entries\n";
        }
        break;
    }
    // Only removing and renaming get here; the other actions have returned.
    if (!changed) {
        err << "zelvaran-server admin: there is no user " << command.uid << '\n';
        return 1;
    }
    // Asked only after a successful change, since a running server still answers from the boards
    // it loaded.
    if (store.servedNow()) {
        out << kRunningServerNote << '\n';
    }
    return 0;
}

} // namespace

int runAdmin(const AdminCommand& command, const Config& config, const Clock& clock, std::ostream& out,
             std::ostream& err) {
    try {
        const std::unique_ptr<StorageAdmin> store = openStorageAdmin(config.dbFile, config.postgresUrl);
        return run(*store, command, config, clock, out, err);
    } catch (const std::exception& e) {
        err << "zelvaran-server admin: " << e.what() << '\n';
        return 1;
    }
}

} // namespace server
