// RequestWait.h — how long a board or the nickname popup waits for the reply to its request before it
// tells the player there is no connection, and the line it shows then.
//
// The client retries a refused connect every frame without limit and shows nothing itself; a screen
// that waits gives up after kMaxAttempts failed attempts or kReplySeconds on the wall clock without a reply
// (a server that closes mid-reply sends nothing more). The wall clock (World::wallSeconds), not the frame
// time: a fixed frame time on a fast or a loaded machine would end the wait early or late. Giving up is
// reported once (and logged as a warning ending in "no connection"); the screen then drops its queued line
// and disconnects, so a late reply cannot arrive, and the player may ask again. A plain value, main thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace popups {

class RequestWait {
public:
    static constexpr float kReplySeconds = 5;
    static constexpr std::int32_t kMaxAttempts = 3;

    // A request went out at `now` wall seconds; `tries` is the client's attempt count now.
    void begin(std::int32_t tries, double now);
    // The reply came (or the wait is no longer wanted).
    void done() { pending_ = false; }
    bool pending() const { return pending_; }
    // At `now` wall seconds, the client at `tries` attempts: true on the frame the wait gives up, after
    // which it is no longer pending.
    bool expired(double now, std::int32_t tries);

private:
    bool pending_ = false;
    double since_ = 0;
    std::int32_t triesAtStart_ = 0;
};

// "No connection" in the language (English, Korean, Japanese; English for any other name).
std::string_view noConnectionText(std::string_view lang);

} // namespace popups
