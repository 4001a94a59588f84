// ServerProcess.h — the real zelvaran-server as a child process of a test, on a port it picks itself
// ("--port 0"), killed with SIGKILL when still running at the end. Tests that use it are given the
// program's path as ZEL_SERVER_PROGRAM by the build.
#pragma once

#include "support/ServerTestKit.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef ZEL_SERVER_PROGRAM
#error "the build passes the path of zelvaran-server"
#endif

namespace servertest {

// In a forked child: becomes `program` with `args`, or ends the child with 127.
[[noreturn]] inline void execOrExit(const char* program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program, argv.data());
    ::_exit(127);
}

// zelvaran-server in a child process; killed with SIGKILL when still running at the end.
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& args, const std::filesystem::path& errorFile,
                  const char* program = ZEL_SERVER_PROGRAM) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, STDERR_FILENO);
            ::close(out[0]);
            execOrExit(program, args);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~ServerProcess() {
        if (running()) {
            kill(SIGKILL);
        }
        if (out_ >= 0) {
            ::close(out_);
        }
    }

    // Waits for the "listening on 127.0.0.1:PORT" line; 0 when it does not come (the process ended).
    std::uint16_t waitUntilListening() {
        const auto deadline = std::chrono::steady_clock::now() + kReplyWait;
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char bytes[256];
            const ssize_t got = ::read(out_, bytes, sizeof bytes);
            if (got <= 0) {
                return 0;
            }
            text.append(bytes, std::size_t(got));
            const std::string prefix = "listening on 127.0.0.1:";
            const std::size_t at = text.find(prefix);
            const std::size_t end = text.find('\n', at);
            if (at != std::string::npos && end != std::string::npos) {
                return std::uint16_t(std::stoi(text.substr(at + prefix.size(), end - at - prefix.size())));
            }
        }
        return 0;
    }

    // Sends the signal and waits for the process; returns its wait status.
    int kill(int signal) {
        ::kill(pid_, signal);
        return wait();
    }
    // Waits for the process to end by itself; its wait status.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

// What a program that runs to its end printed, and how it ended.
struct Finished {
    int status = -1; // wait status
    std::string out; // standard output
    std::string err; // standard error
};

// Runs `program` with `args` to its end (it must end by itself), keeping what it prints.
inline Finished runToEnd(const std::vector<std::string>& args, const char* program = ZEL_SERVER_PROGRAM) {
    Finished finished;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        return finished;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(err[0]);
        execOrExit(program, args);
    }
    ::close(out[1]);
    ::close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&finished.out, &finished.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && fds[i].revents) {
                char bytes[4096];
                const ssize_t got = ::read(fds[i].fd, bytes, sizeof bytes);
                if (got <= 0) {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                } else {
                    into[i]->append(bytes, std::size_t(got));
                }
            }
        }
    }
    ::waitpid(pid, &finished.status, 0);
    return finished;
}

} // namespace servertest
