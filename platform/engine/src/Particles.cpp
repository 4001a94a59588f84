/*
 * Simulates particles on the CPU: each Update ages the living ones, removes the expired, then
 * emits new ones for the part of the frame inside the cycle. Newcomers are emitted after the
 * ageing step, so they first move in the next Update. Playing starts a cycle with a burst;
 * stopping ends emission but lets living particles run out.
 */
#include "platform/engine/Particles.h"

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A direction uniform on the unit sphere: uniform height, uniform angle about the axis.
Vec3 randomDirection(Random& random) {
    float z = random.Float(-1, 1);
    float angle = random.Float(0, 2 * math::kPi);
    // The ring's radius at height z: 0.6 gives 0.8. The max keeps rounding from putting a negative
    // under the root.
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

} // namespace

void ParticleEffect::play() {
    // Calling play during a cycle changes nothing; stop must come first to restart it.
    if (emitting_)
        return;
    particles_.reserve(std::size_t(std::max(settings_.maxParticles, 0)));
    time_ = 0;
    emitDebt_ = 0;
    emitting_ = true;
    // Lets Update tell an effect that has finished from one that never started, which must not be
    // destroyed as done.
    played_ = true;
    emit(settings_.burstCount);
}

void ParticleEffect::stop() {
    emitting_ = false;
    emitDebt_ = 0;
}

void ParticleEffect::clear() {
    particles_.clear();
}

void ParticleEffect::OnEnable() {
    world().registerParticleEffect(*this);
    // Only the first enabling can start playback; later ones just register again.
    if (awoken_)
        return;
    awoken_ = true;
    if (settings_.playOnAwake)
        play();
}

void ParticleEffect::OnDisable() {
    world().unregisterParticleEffect(*this);
}

void ParticleEffect::emit(int count) {
    if (count <= 0)
        return;
    Random& random = world().random();
    Vec3 origin = transform().position();
    std::size_t cap = std::size_t(std::max(settings_.maxParticles, 0));
    for (int i = 0; i < count && particles_.size() < cap; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = randomDirection(random) * settings_.startSpeed;
        p.lifetime = settings_.startLifetime;
        p.startSize = settings_.startSize;
        p.startColor = settings_.startColor;
        // Ageing by zero fills in the first colour and size without moving the particle.
        age(p, 0);
        particles_.push_back(p);
    }
}

void ParticleEffect::age(Particle& p, float dt) const {
    p.age += dt;
    // Velocity is updated first, so the position step already uses the new speed.
    p.velocity += settings_.gravity * dt;
    p.position += p.velocity * dt;
    // A lifetime of zero counts as fully aged, which avoids the division.
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    const Color &from = settings_.birthTint, &to = settings_.deathTint, &start = p.startColor;
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    // Tints multiply the start colour: a channel of 0.8 with tint going from 1 to 0.5 is 0.6 at
    // half life.
    p.color = {start.r * mix(from.r, to.r), start.g * mix(from.g, to.g), start.b * mix(from.b, to.b),
               start.a * mix(from.a, to.a)};
    p.size = p.startSize * mix(1, settings_.endSizeScale);
}

Bounds ParticleEffect::bounds() const {
    if (particles_.empty())
        return {transform().position(), Vec3(0)};
    Vec3 lo = particles_.front().position, hi = lo;
    for (const Particle& p : particles_) {
        Vec3 half(p.size * 0.5f);
        lo = glm::min(lo, p.position - half);
        hi = glm::max(hi, p.position + half);
    }
    return Bounds::fromMinMax(lo, hi);
}

void ParticleEffect::Update() {
    float dt = world().time().deltaTime;
    for (Particle& p : particles_)
        age(p, dt);
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting_) {
        // Waits for the last particle to expire, and does not ask again once destruction is under
        // way.
        if (played_ && particles_.empty() && settings_.destroyWhenDone && !object().isDestroying())
            world().destroy(object());
        return;
    }
    // Only the part of this frame that lies inside the cycle emits; a looping effect goes on at once.
    float duration = std::max(settings_.duration, 0.0f);
    float before = time_;
    time_ += dt;
    float emittingTime = dt;
    // With duration 2, time 1.9 and dt 0.25, a looping effect wraps to 0.15 and emits for the full
    // 0.25; otherwise it emits for 0.1 and stops.
    if (time_ >= duration) {
        if (settings_.looping && duration > 0) {
            time_ = std::fmod(time_, duration);
        } else {
            emittingTime = std::max(duration - before, 0.0f);
            time_ = duration;
            emitting_ = false;
        }
    }
    // Fractions carry over: rate 10 for 0.25 seconds owes 2.5, so 2 are emitted and 0.5 waits.
    emitDebt_ += std::max(settings_.emissionRate, 0.0f) * emittingTime;
    float whole = std::floor(emitDebt_);
    emitDebt_ -= whole;
    // Emission over the cap is dropped rather than owed.
    emit(int(std::min(whole, float(std::max(settings_.maxParticles, 0)))));
}

} // namespace engine
