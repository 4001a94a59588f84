// Clock.cpp — the system clock.
#include "server/Clock.h"

#include <chrono>

namespace server {

std::int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace server
