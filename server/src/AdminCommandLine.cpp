// AdminCommandLine.cpp — CLI11 subcommands for the operator's commands.
#include "AdminCommandLine.h"

namespace server {

// Declares the operator's subcommands on the caller's CLI11 app and afterwards turns what was
// parsed into one AdminCommand. The options are bound to members of this object, so the app's
// parse writes straight into command_ and period_, and the object must stay at its address until
// then. parsed() adds the action and the period, which no option writes to command_ directly.
AdminCommandLine::AdminCommandLine(CLI::App& app) {
    admin_ = app.add_subcommand("admin", "an operator's command on the store (no server starts)");
    // Exactly one subcommand must follow "admin", so two of them can bind the same uid or file
    // field.
    admin_->require_subcommand(1);
    admin_->fallthrough();
    const auto sub = [this](const char* name, const char* what) {
        CLI::App* command = admin_->add_subcommand(name, what);
        // Options unknown here go up to the parent; with the same setting on admin_, "admin counts
        // --db x" reaches the server's --db.
        command->fallthrough();
        return command;
    };
    counts_ = sub("counts", "users, and entries per stored board");
    remove_ = sub("remove-user", "remove a user (a cheater): their entries on every board and their id");
    remove_->add_option("uid", command_.uid, "user id")->required();
    rename_ = sub("rename-user", "set the name on all of a user's entries");
    rename_->add_option("uid", command_.uid, "user id")->required();
    rename_->add_option("name", command_.name, "the new name: ASCII letters and digits, at most 10")
        ->required();
    export_ = sub("export", "one board as CSV, best first");
    export_->add_option("--gid", command_.gid, "game id")->required();
    export_->add_option("--tid", command_.tid, "ranking type")->required();
    export_->add_option("--period", period_, "all, day or month")
        ->check(CLI::IsMember({"all", "day", "month"}));
    export_->add_option("--key", command_.periodKey, "yyyymmdd for a day, yyyymm for a month (default: now)");
    export_->add_option("--out", command_.file, "write the CSV here instead of standard output");
    backup_ = sub("backup", "a consistent copy of the store while the server runs");
    backup_->add_option("file", command_.file, "the new file")->required();
}

std::optional<AdminCommand> AdminCommandLine::parsed() const {
    if (!admin_->parsed()) {
        return std::nullopt;
    }
    using Action = AdminCommand::Action;
    AdminCommand command = command_;
    // One subcommand is required, so when none of these four was given it was counts.
    command.action = remove_->parsed()   ? Action::RemoveUser
                     : rename_->parsed() ? Action::RenameUser
                     : export_->parsed() ? Action::Export
                     : backup_->parsed() ? Action::Backup
                                         : Action::Counts;
    command.period = period_ == "day" ? Period::Day : period_ == "month" ? Period::Month : Period::Total;
    return command;
}

} // namespace server
