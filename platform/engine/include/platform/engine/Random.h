// Random.h — the game's one seedable random generator.
//
// The same seed gives the same numbers on every platform and standard library: the generator is
// xoshiro256** seeded through splitmix64, and the range reductions are our own integer arithmetic, never
// the standard distributions (whose algorithms differ between libraries). Not thread-safe; the game draws
// from the main thread.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
    using State = std::array<std::uint64_t, 4>;

    explicit Random(std::uint64_t seed);

    // Restarts the sequence: seed(n) then draws gives what Random(n) gives.
    void seed(std::uint64_t n);

    // A whole number from lo to hi with both ends included: Int(0, 3) yields 0, 1, 2 or 3, each as likely.
    // lo > hi is read as Int(hi, lo). Uses the high 32 bits of one draw scaled by multiplication, drawing
    // again in the rare cases that would favour some values.
    int Int(int lo, int hi);
    // A uniform float from lo to hi; both ends can come out (lo + (hi − lo) · value()).
    float Float(float lo, float hi);
    // One of 2^24 evenly spaced values from 0 to 1, both included.
    float value();

    // The raw 64-bit output.
    std::uint64_t next();

    // The generator state, to save and resume a sequence. An all-zero state is replaced by seed(0)'s.
    State state() const { return s_; }
    void setState(const State& s);

    // The generator of World::current() (the --seed option seeds the program's world); outside every
    // world this thread's own, seeded from the system's entropy at first use.
    static Random& global();
    // A seed from the system's entropy.
    static std::uint64_t entropySeed();

private:
    State s_{};
};

} // namespace engine
