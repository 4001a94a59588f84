// ZelvaranRun.h — runs the real zelvaran binary (ZELVARAN_BINARY, defined by the test target) offscreen,
// waiting for it or alongside the test, with its standard output and error caught in files of a temporary
// folder.
#pragma once

#include "platform/engine/testkit/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace zel::test {

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

// The variables every run gets; a value of none removes the variable.
using EnvChanges = std::map<std::string, std::optional<std::string>>;
const EnvChanges kOffscreen{{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

// In sanitizer builds the program runs without leak checks: Mesa's drivers leak at exit and are unloaded
// before LeakSanitizer looks, so their reports cannot be suppressed by name. Our own code's leaks are the
// in-process tests' to catch.
inline std::string sanitizerOptions() {
    const char* given = std::getenv("ASAN_OPTIONS");
    return (given && *given ? std::string(given) + ":" : std::string()) + "detect_leaks=0";
}

// A run under way: the program's process and where its output goes.
struct Running {
    pid_t pid = -1; // -1 when it could not start (startError says why)
    std::string startError;
    std::filesystem::path outFile, errFile;
};

// Starts the binary with `args`, the environment changed by `env`, and returns at once.
inline Running startZelvaran(const engine::testkit::TempDir& dir, const std::vector<std::string>& args,
                             const EnvChanges& env = kOffscreen) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (!env.count(name))
            envText.push_back(entry);
    }
    for (const auto& [name, value] : env)
        if (value)
            envText.push_back(name + "=" + *value);
    std::erase_if(envText, [](const std::string& e) { return e.rfind("ASAN_OPTIONS=", 0) == 0; });
    envText.push_back("ASAN_OPTIONS=" + sanitizerOptions());
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argText{ZELVARAN_BINARY};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Running run;
    run.outFile = dir / "stdout.txt";
    run.errFile = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, run.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, run.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        run.startError = std::string("cannot start the program: ") + std::strerror(rc);
    else
        run.pid = pid;
    return run;
}

// Waits for a started run to end.
inline Outcome finishZelvaran(const Running& run) {
    Outcome result;
    if (run.pid < 0) {
        result.err = run.startError;
        return result;
    }
    int status = 0;
    waitpid(run.pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(run.outFile);
    result.err = readFile(run.errFile);
    return result;
}

// Runs the binary with `args`, the environment changed by `env`, and waits for it.
inline Outcome runZelvaran(const engine::testkit::TempDir& dir, const std::vector<std::string>& args,
                           const EnvChanges& env = kOffscreen) {
    return finishZelvaran(startZelvaran(dir, args, env));
}

} // namespace zel::test
