// Routine.h — routines that wait: C++20 coroutines owned by a component.
//
//   Routine Fade::run() {
//       co_await waitSeconds(0.2f);   // game-clock seconds (follow the engine time scale)
//       co_await nextFrame();
//       co_await endOfFrame();        // after the frame's GUI pass
//   }
//   startRoutine(run());
//
// A started routine runs at once up to its first wait. Waiting routines resume in the frame's routine
// phase (after every Update, before AfterUpdate), except endOfFrame waits, which resume after the GUI
// pass. A routine ends with its component: when the component is destroyed or its object becomes
// inactive. Disabling only the component does not stop it. A routine on an object kept across screens
// survives screen loads. An exception thrown inside a routine ends that routine and is logged.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                // clock value at which a seconds wait ends
        std::int64_t frame = 0;          // the frame a wait began in: frame waits end in a later one
        std::function<bool()> predicate; // for WaitKind::Until
        std::exception_ptr failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine; 0 is none.
using RoutineId = std::uint64_t;

namespace detail {
// The clocks a seconds wait measures against; the world keeps them current.
double routineClock();       // game time: the engine's scaled time since start
double routineRealClock();   // unscaled time since start
std::int64_t routineFrame(); // the frame count of the world that is stepping or starting a routine

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.until = kind == WaitKind::Seconds       ? routineClock() + seconds
                  : kind == WaitKind::RealSeconds ? routineRealClock() + seconds
                                                  : 0.0;
        p.frame = routineFrame();
        p.predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes in the first routine phase at which the game clock has advanced by `seconds`.
inline detail::WaitAwaiter waitSeconds(double seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
// Like waitSeconds, on the unscaled clock.
inline detail::WaitAwaiter waitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
// Resumes in the next frame's routine phase, wherever the wait begins (Start, Update, a routine, OnGui, …).
inline detail::WaitAwaiter nextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
// Resumes after this frame's GUI pass.
inline detail::WaitAwaiter endOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
// Resumes in the first routine phase (from the next frame on) where `condition` holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}

} // namespace engine
