// Log.h — the engine's debug log: plain, warning and error lines.
//
// Every line goes to standard error (plain lines only when verbose), to an optional file as
// "<level> <text>", and to an in-memory capture that tests read back. Thread-safe: socket threads log too.
// Cheap when nobody listens: a muted text (see mute) is dropped before any formatting or locking of sinks
// other than the capture.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EngineObject;

enum class LogLevel { Info, Warning, Error };

// The word written for a level: "info", "warning", "error".
std::string_view levelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;    // the message as logged, without the context suffix
    std::string context; // name of the context object, empty when none
};

namespace log {

void info(std::string_view text, const EngineObject* context = nullptr);
void warning(std::string_view text, const EngineObject* context = nullptr);
void error(std::string_view text, const EngineObject* context = nullptr);
void write(LogLevel level, std::string_view text, const EngineObject* context = nullptr);

// Writes every line also to this file (appending); an empty path closes it. Returns false when the file
// cannot be opened (the log goes on without it).
bool setFile(const std::filesystem::path& file);
// Standard error shows warnings and errors; verbose shows plain lines as well.
void setVerbose(bool verbose);
// Standard error and the file leave out lines whose text is exactly one of these (hot-path noise such as
// "UpdateBuffers"); the capture still records them.
void mute(std::string_view text);
void unmuteAll();

// A fixed text logged on a hot path (once per sprite and frame, say). Whether anything hears it (the
// capture, or a sink that has not muted it) is decided again only after the log's settings change, so a
// muted line costs a few loads and no lock. Keep one per call site, e.g. a function-local static.
class HotLine {
public:
    explicit HotLine(std::string_view text) : text_(text) {}
    HotLine(const HotLine&) = delete;
    HotLine& operator=(const HotLine&) = delete;
    void info(const EngineObject* context = nullptr);

private:
    std::string_view text_;
    std::atomic<std::uint64_t> checkedAt_{0}; // the settings' generation when last decided
    std::atomic<bool> heard_{true};
};

// The capture: off by default; when on it keeps every line until cleared.
void setCapture(bool on);
std::vector<LogLine> captured();
// Lines captured with exactly this text.
std::size_t countCaptured(std::string_view text);
bool wasCaptured(std::string_view text);
void clearCaptured();

} // namespace log
} // namespace engine
