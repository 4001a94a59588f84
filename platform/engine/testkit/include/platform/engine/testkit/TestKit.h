// TestKit.h — a world for tests: fixed time step, scripted pointer and keys, log and settings reads.
//
//   engine::testkit::TestWorld t;            // 60 frames per second, log capture on
//   t.world().registerScreen("demo", build);
//   t.world().loadScreenNow("demo");
//   t.tap({160, 240});                       // press in one frame, release in the next
//   EXPECT_TRUE(t.logged("Hello"));
#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <string_view>
#include <vector>

namespace engine::testkit {

// Captures the log for its lifetime, starting empty; a test fixture member or a local.
class LogCapture {
public:
    LogCapture() {
        log::setCapture(true);
        log::clearCaptured();
    }
    ~LogCapture() {
        log::clearCaptured();
        log::setCapture(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Captured lines of this level.
    static std::size_t count(LogLevel level);
};

class TestWorld {
public:
    explicit TestWorld(float frameSeconds = 1.0f / 60.0f);
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& world() { return world_; }
    float frameSeconds() const { return dt_; }

    // Runs whole frames of the fixed step.
    void step(int frames = 1);
    // Runs frames until at least `seconds` of unscaled time have passed; returns the frames run.
    int stepSeconds(double seconds);

    // Pointer at a screen pixel (origin bottom left): pressed for one frame, released in the next.
    void tap(Vec2 screenPoint);
    void press(Vec2 screenPoint); // the press is seen in the next frame
    void moveTo(Vec2 screenPoint);
    void release(); // the release is seen in the next frame
    // A key that goes down in one frame and up in the next.
    void pressKey(Key key);

    // The captured log since this kit was made (or last cleared).
    std::vector<LogLine> logs() const { return log::captured(); }
    bool logged(std::string_view text) const { return log::wasCaptured(text); }
    std::size_t loggedCount(std::string_view text) const { return log::countCaptured(text); }
    // True when some captured error or warning line contains `fragment`.
    bool loggedProblem(std::string_view fragment) const;
    void clearLogs() { log::clearCaptured(); }

private:
    LogCapture capture_;
    World world_;
    World::Scope current_{world_}; // the test's world is current for its life, as the program's is
    float dt_;
};

} // namespace engine::testkit
