// The shipped systemd unit: its ExecStart command line, with its paths moved into a temporary folder,
// starts the real server, which serves and then stops cleanly on the SIGTERM systemd sends; and the unit
// keeps the settings the operations section relies on (its own user, writes only in its state folder,
// the hardening, restart on failure).
#include "support/ServerProcess.h"
#include "support/ServerTestKit.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#ifndef ZEL_SERVER_UNIT
#error "the build passes the path of the unit file"
#endif

namespace {

using namespace servertest;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The unit's [Service] settings; a key given more than once keeps every value, in order.
std::multimap<std::string, std::string> serviceSettings(const std::string& unit) {
    std::multimap<std::string, std::string> settings;
    std::istringstream lines(unit);
    std::string line, section;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            section = line;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (section == "[Service]" && equals != std::string::npos) {
            settings.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return settings;
}

std::string only(const std::multimap<std::string, std::string>& settings, const std::string& key) {
    EXPECT_EQ(settings.count(key), 1u) << key;
    const auto found = settings.find(key);
    return found == settings.end() ? std::string() : found->second;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

TEST(SystemdUnit, KeepsTheSettingsTheOperationsSectionReliesOn) {
    const auto settings = serviceSettings(readFile(ZEL_SERVER_UNIT));
    EXPECT_EQ(only(settings, "User"), "zelvaran");
    EXPECT_EQ(only(settings, "Restart"), "on-failure");
    EXPECT_EQ(only(settings, "KillSignal"), "SIGTERM");
    EXPECT_EQ(only(settings, "NoNewPrivileges"), "yes");
    EXPECT_EQ(only(settings, "ProtectSystem"), "strict");
    EXPECT_EQ(only(settings, "PrivateTmp"), "yes");
    EXPECT_EQ(only(settings, "CapabilityBoundingSet"), "") << "no capabilities at all";
    // ProtectSystem=strict leaves only the state folder writable: the database must live there.
    const std::string state = "/var/lib/" + only(settings, "StateDirectory") + "/";
    const std::vector<std::string> command = words(only(settings, "ExecStart"));
    const auto db = std::find(command.begin(), command.end(), "--db");
    ASSERT_NE(db, command.end());
    ASSERT_NE(db + 1, command.end());
    EXPECT_TRUE(db[1].starts_with(state)) << db[1] << " is outside " << state;
    EXPECT_EQ(only(settings, "WorkingDirectory") + "/", state);
}

TEST(SystemdUnit, ItsCommandLineServesAndStopsCleanlyOnSigterm) {
    const auto settings = serviceSettings(readFile(ZEL_SERVER_UNIT));
    std::vector<std::string> command = words(only(settings, "ExecStart"));
    ASSERT_GE(command.size(), 2u);
    EXPECT_EQ(command.front(), "/usr/local/bin/zelvaran-server") << "where the README installs it";
    // Every absolute path but the program's moves under the temporary folder; the shipped config goes
    // where the unit reads it, on a free port.
    TempDir root;
    std::filesystem::path configFile, dbFile;
    for (std::size_t i = 1; i < command.size(); ++i) {
        if (command[i].starts_with("/")) {
            const std::filesystem::path moved = root.path() / command[i].substr(1);
            (command[i - 1] == "--config" ? configFile : dbFile) = moved;
            command[i] = moved.string();
        }
    }
    ASSERT_FALSE(configFile.empty());
    ASSERT_FALSE(dbFile.empty());
    std::filesystem::create_directories(configFile.parent_path());
    std::string config = readFile(ZEL_SERVER_EXAMPLE_CONFIG);
    const std::size_t port = config.find("port = 47800");
    ASSERT_NE(port, std::string::npos);
    config.replace(port, 12, "port = 0    ");
    std::ofstream(configFile) << config;
    std::filesystem::create_directories(dbFile.parent_path()); // systemd makes the state folder

    const std::filesystem::path errors = root.path() / "journal.txt";
    ServerProcess process(std::vector<std::string>(command.begin() + 1, command.end()), errors);
    const std::uint16_t listening = process.waitUntilListening();
    ASSERT_NE(listening, 0) << readFile(errors);
    {
        TestClient client(listening);
        const std::optional<std::int32_t> uid = readCid(client.request(cidLine()));
        ASSERT_TRUE(uid);
        EXPECT_EQ(client.request(rrsLine({*uid, "unit", 120})), "CMD=RRS");
    }
    const int status = process.kill(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "Restart=on-failure must not take a stop for a failure\n"
        << readFile(errors);
    EXPECT_TRUE(std::filesystem::exists(dbFile));
    const std::string journal = readFile(errors);
    EXPECT_NE(journal.find("loaded 0 entries"), std::string::npos) << journal;
    EXPECT_NE(journal.find("stopping"), std::string::npos) << journal;
}

} // namespace
