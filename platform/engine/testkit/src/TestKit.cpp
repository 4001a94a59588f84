/*
 * Drives a World in fixed time steps and scripts its input by changing the input state between
 * those steps. The press and release calls only set state; the tap and key helpers also run the
 * frames in which the world sees each change.
 */
#include "platform/engine/testkit/TestKit.h"

namespace engine::testkit {

std::size_t LogCapture::count(LogLevel level) {
    std::size_t n = 0;
    for (const LogLine& line : log::captured())
        n += line.level == level;
    return n;
}

TestWorld::TestWorld(float frameSeconds) : dt_(frameSeconds) {}

TestWorld::~TestWorld() = default;

void TestWorld::step(int frames) {
    for (int i = 0; i < frames; ++i)
        world_.step(dt_);
}

int TestWorld::stepSeconds(double seconds) {
    int frames = 0;
    double start = world_.time().unscaledTime;
    // The small tolerance keeps rounding from costing an extra frame: if steps of 0.25 add up to a
    // hair under 1.0, a request for 1.0 still stops after four. Zero or negative seconds run no
    // frame.
    while (world_.time().unscaledTime - start < seconds - 1e-9) {
        world_.step(dt_);
        ++frames;
    }
    return frames;
}

void TestWorld::tap(Vec2 screenPoint) {
    press(screenPoint);
    // Without this frame, press and release would both land before the same step.
    step();
    release();
    step();
}

void TestWorld::press(Vec2 screenPoint) {
    world_.input().setPointer(screenPoint);
    world_.input().pressButton(0);
}

void TestWorld::moveTo(Vec2 screenPoint) {
    world_.input().setPointer(screenPoint);
}

void TestWorld::release() {
    world_.input().releaseButton(0);
}

void TestWorld::pressKey(Key key) {
    world_.input().pressKey(key);
    step();
    world_.input().releaseKey(key);
    step();
}

bool TestWorld::loggedProblem(std::string_view fragment) const {
    for (const LogLine& line : log::captured())
        if (line.level != LogLevel::Info && line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace engine::testkit
