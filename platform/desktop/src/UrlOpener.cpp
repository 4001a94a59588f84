/*
 * Starts programs without waiting for them and builds the callback that hands URLs to xdg-open.
 * Each callback run first collects ended children through reapChildren, then calls the given spawn
 * function; spawnDetached adds the pids it starts to the mutex-guarded list that reapChildren
 * prunes.
 */
#include "platform/desktop/UrlOpener.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace desktop {

namespace {

// Children started and not yet collected.
std::mutex childrenMutex;
std::vector<pid_t> children;

} // namespace

std::vector<std::string> openerArguments(std::string_view url) {
    return {"xdg-open", std::string(url)};
}

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) {
        engine::log::warning("Cannot start a program: no program named");
        return false;
    }
    // These pointers borrow argv's strings; the extra slot holds the null that ends the list.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value, not errno. No shell parses the arguments here.
    int rc = posix_spawnp(&pid, args.front(), nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        engine::log::warning("Cannot start " + argv.front() + ": " + std::strerror(rc));
        return false;
    }
    std::lock_guard lock(childrenMutex);
    children.push_back(pid);
    return true;
}

int reapChildren() {
    std::lock_guard lock(childrenMutex);
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        // WNOHANG yields 0 for a running child, which stays listed: of three children with one
        // ended, two remain and 2 is returned.
        pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || done < 0; // < 0: someone else collected it already
    });
    return int(children.size());
}

engine::Device::UrlOpener makeUrlOpener(SpawnFunction spawn) {
    return [spawn = std::move(spawn)](const std::string& url) {
        reapChildren();
        return spawn(openerArguments(url));
    };
}

} // namespace desktop
