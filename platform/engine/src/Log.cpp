/*
 * Sends each log line through write, which under one mutex records it if capture is on, drops it
 * if muted, and otherwise passes it to the standard error logger and the optional file logger. The
 * settings functions take the same mutex and raise a generation number when the mute list or the
 * capture switch is touched. HotLine caches its decision against that number, so a silenced line
 * that repeats often needs no lock.
 */
#include "platform/engine/Log.h"

#include "platform/engine/EngineObject.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

std::string_view levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value outside the enumerators, which then reads as info.
    return "info";
}

namespace log {
namespace {

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

// One state for the process, as its standard error is: the sinks, the mute list and the capture, all
// behind one lock (socket threads log too).
struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<std::string> muted;
    bool capture = false;
    std::vector<LogLine> lines;

    State() {
        console = std::make_shared<spdlog::logger>("zel", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        // The pattern prints the bare message, so write puts the level word in front itself.
        console->set_pattern("%v");
        console->set_level(spdlog::level::warn);
    }
};

State& state() {
    static State s;
    return s;
}

// Raised (under the lock) by every change of what hears which line; HotLine decides again after it.
std::atomic<std::uint64_t> settingsGeneration{1};
void settingsChanged() {
    settingsGeneration.fetch_add(1, std::memory_order_release);
}

// Matches the whole text exactly; a muted prefix silences nothing longer.
bool isMuted(const State& s, std::string_view text) {
    return std::find(s.muted.begin(), s.muted.end(), text) != s.muted.end();
}

} // namespace

void write(LogLevel level, std::string_view text, const EngineObject* context) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::string_view contextName = context ? std::string_view(context->name()) : std::string_view();
    // Capture comes before the mute check, so muted lines are still recorded.
    if (s.capture)
        s.lines.push_back({level, std::string(text), std::string(contextName)});
    if (isMuted(s, text))
        return;
    std::string_view level_word = levelName(level);
    if (contextName.empty()) {
        s.console->log(toSpd(level), "{} {}", level_word, text);
        if (s.file)
            s.file->log(toSpd(level), "{} {}", level_word, text);
    } else {
        s.console->log(toSpd(level), "{} {} ({})", level_word, text, contextName);
        if (s.file)
            s.file->log(toSpd(level), "{} {} ({})", level_word, text, contextName);
    }
}

void info(std::string_view text, const EngineObject* context) {
    write(LogLevel::Info, text, context);
}

void HotLine::info(const EngineObject* context) {
    // Read before the lock is taken: if a setting changes in between, the older number is stored
    // and the next call decides again.
    const std::uint64_t generation = settingsGeneration.load(std::memory_order_acquire);
    if (checkedAt_.load(std::memory_order_relaxed) != generation) {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Capture counts as hearing because write records muted lines too; write checks the mute
        // list again for itself.
        heard_.store(s.capture || !isMuted(s, text_), std::memory_order_relaxed);
        checkedAt_.store(generation, std::memory_order_relaxed);
    }
    if (heard_.load(std::memory_order_relaxed))
        write(LogLevel::Info, text_, context);
}
void warning(std::string_view text, const EngineObject* context) {
    write(LogLevel::Warning, text, context);
}
void error(std::string_view text, const EngineObject* context) {
    write(LogLevel::Error, text, context);
}

bool setFile(const std::filesystem::path& file) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // The previous file is let go first, so an empty path or a failed open leaves no file logger.
    s.file.reset();
    if (file.empty())
        return true;
    try {
        // The false argument means the file is appended to rather than truncated.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false);
        s.file = std::make_shared<spdlog::logger>("zel-file", sink);
        s.file->set_pattern("%v");
        s.file->set_level(spdlog::level::info);
        // Info is the lowest level used here, so every line is flushed as it is written.
        s.file->flush_on(spdlog::level::info);
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        // Printed directly because write would lock the mutex this function already holds.
        std::fprintf(stderr, "warning cannot open the log file %s: %s\n", file.string().c_str(), e.what());
        return false;
    }
}

void setVerbose(bool verbose) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Affects the console alone; the file logger stays at info.
    s.console->set_level(verbose ? spdlog::level::info : spdlog::level::warn);
}

void mute(std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Raised while the lock is held, so a HotLine that sees the new number must wait and then
    // reads the finished list.
    settingsChanged();
    if (!isMuted(s, text))
        s.muted.emplace_back(text);
}

void unmuteAll() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    settingsChanged();
    s.muted.clear();
}

void setCapture(bool on) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    settingsChanged();
    // Switching capture off keeps the lines already recorded; clearCaptured removes them.
    s.capture = on;
}

std::vector<LogLine> captured() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Returns a copy, which the caller can walk without the lock while other threads log.
    return s.lines;
}

std::size_t countCaptured(std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return std::size_t(
        std::count_if(s.lines.begin(), s.lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

bool wasCaptured(std::string_view text) {
    return countCaptured(text) > 0;
}

void clearCaptured() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

} // namespace log
} // namespace engine
