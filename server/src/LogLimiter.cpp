// LogLimiter.cpp — per-kind windows of log lines, with a count of those left out.
#include "server/LogLimiter.h"

#include <spdlog/spdlog.h>

namespace server {

// Lets up to burst_ lines of each kind through to spdlog per window and counts the rest. The count
// is logged by the first write() of that kind after its window has run out.
LogLimiter::LogLimiter(std::size_t burst, std::chrono::milliseconds window)
    : burst_(burst), window_(window) {}

void LogLimiter::write(spdlog::level::level_enum level, std::string_view kind, std::string_view line,
                       Time now) {
    auto found = kinds_.find(kind);
    if (found == kinds_.end()) {
        found = kinds_.emplace(std::string(kind), Kind{now}).first;
    }
    Kind& k = found->second;
    // A window starts with a line, not on a clock grid. The line that ends it lends the summary
    // its level and is then weighed against the new window.
    if (now - k.windowStart >= window_) {
        if (k.leftOut > 0) {
            spdlog::log(level, "left out {} more \"{}\" lines in {} s", k.leftOut, found->first,
                        std::chrono::duration<double>(now - k.windowStart).count());
        }
        k = Kind{now};
    }
    if (k.written >= burst_) {
        ++k.leftOut;
        return;
    }
    ++k.written;
    spdlog::log(level, "{}", line);
}

// Covers the current window only, and is 0 for a kind not seen yet.
std::size_t LogLimiter::leftOut(std::string_view kind) const {
    const auto found = kinds_.find(kind);
    return found == kinds_.end() ? 0 : found->second.leftOut;
}

} // namespace server
