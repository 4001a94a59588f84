#include "platform/engine/Random.h"

#include "platform/engine/World.h"

#include <random>
#include <utility>

namespace engine {

namespace {

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

Random::Random(std::uint64_t seed) {
    this->seed(seed);
}

void Random::seed(std::uint64_t n) {
    // splitmix64 spreads any seed, 0 included, over the whole state and never yields four zeros.
    for (std::uint64_t& word : s_)
        word = splitMix64(n);
}

void Random::setState(const State& s) {
    if (s == State{})
        seed(0); // xoshiro stays at zero forever from an all-zero state
    else
        s_ = s;
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::Int(int lo, int hi) {
    if (lo > hi)
        std::swap(lo, hi);
    // Up to 2^32 values: the span is computed in 64 bits so the full int range does not overflow.
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;
    std::uint64_t x = next() >> 32;
    if (span == (std::uint64_t(1) << 32))
        return int(std::int64_t(lo) + std::int64_t(x));
    // Lemire: x · span / 2^32 is the value; products whose low half falls below 2^32 mod span are the
    // surplus that would favour the smaller results, so those draws are redone.
    std::uint64_t m = x * span;
    auto low = std::uint32_t(m);
    if (low < span) {
        const auto threshold = std::uint32_t((std::uint64_t(1) << 32) % span);
        while (low < threshold) {
            x = next() >> 32;
            m = x * span;
            low = std::uint32_t(m);
        }
    }
    return int(std::int64_t(lo) + std::int64_t(m >> 32));
}

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 − 1 makes 1 itself one of the outcomes.
    const std::uint64_t bits = next() >> 40;
    return float(double(bits) / double((1u << 24) - 1));
}

float Random::Float(float lo, float hi) {
    const float v = value();
    if (v == 1.0f)
        return hi;
    return float(double(lo) + (double(hi) - double(lo)) * double(v));
}

std::uint64_t Random::entropySeed() {
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ std::uint64_t(device());
}

Random& Random::global() {
    if (World* w = World::current())
        return w->random();
    thread_local Random outside(entropySeed());
    return outside;
}

} // namespace engine
