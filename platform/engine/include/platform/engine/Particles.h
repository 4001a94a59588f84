// Particles.h — a minimal particle effect: particles emitted at the object, flying straight under gravity,
// drawn as quads facing the camera.
//
// A cycle lasts `duration` seconds: it begins with `burstCount` particles at once, then emits
// `emissionRate` per second until the cycle ends; a looping effect begins the next cycle (without a new
// burst), a non-looping one stops emitting. Particles live in world space, so moving the object later
// does not move them; each leaves the object's position in a random direction (its world's random()) at
// `startSpeed` and dies when its age reaches its lifetime. Never more than `maxParticles` live at once:
// emission beyond the cap is dropped, not queued.
//
// Over its life a particle's colour is its startColor (the setting when it was born) times a tint going
// linearly from birthTint to deathTint, and its size startSize times a factor going linearly from 1 to
// endSizeScale: a deathTint with alpha 0 fades particles out. Particle::color and Particle::size hold the
// values of the last step.
//
// Drawing: the renderer draws each living particle as a square of its size facing the camera, in its
// colour times the material's texture (its textureRect) and colour (plain colour squares without a
// material), alpha blended
// with the other transparent geometry, the effect placed among it by the centre of bounds().
//
// The effect steps in Update by the frame's game time. Storage for maxParticles is reserved when it
// plays, so a warm effect allocates nothing per frame.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Types.h"

#include <span>
#include <vector>

namespace engine {

struct Particle {
    Vec3 position{0};                  // world units
    Vec3 velocity{0};                  // world units per second
    float age = 0;                     // seconds since emission
    float lifetime = 1;                // seconds it lives in all
    float size = 1;                    // world units across, now
    Color color = Color::white();      // now
    float startSize = 1;               // as born, from the settings then
    Color startColor = Color::white(); // as born
};

struct ParticleSettings {
    float duration = 5;      // seconds of one emission cycle
    bool looping = true;     // cycles follow each other until stop()
    bool playOnAwake = true; // plays when the component is first enabled
    float startLifetime = 5; // seconds
    float startSpeed = 5;    // world units per second
    float startSize = 1;     // world units across
    Color startColor = Color::white();
    float emissionRate = 10;          // particles per second while emitting
    int burstCount = 0;               // particles emitted at once when play() begins
    int maxParticles = 1000;          // living particles at most
    Vec3 gravity{0};                  // world units per second², added to every velocity
    Color birthTint = Color::white(); // × startColor when a particle is born
    Color deathTint = Color::white(); // × startColor when it dies
    float endSizeScale = 1;           // × startSize when it dies
    // The part of the material's texture each particle shows, in texture coordinates (0 … 1, y up): one
    // sprite of an atlas page.
    Rect textureRect{0, 0, 1, 1};
    // The picture in textureRect is stored a quarter turn counter-clockwise (its +x along the texture's +y,
    // its +y along −x), as atlases store turned regions; particles show it upright.
    bool textureTurned = false;
    // Once it has played and is no longer alive, the effect destroys its object (and so its children): a
    // one-shot effect cleans up after itself.
    bool destroyWhenDone = false;
};

class ParticleEffect : public Copyable<ParticleEffect> {
public:
    ParticleEffect() = default;
    explicit ParticleEffect(const ParticleSettings& settings) : settings_(settings) {}
    // A copy (World::instantiate) takes the settings and the material, no particle and no playback: it
    // plays on its first enabling when playOnAwake says so.
    ParticleEffect(const ParticleEffect& other)
        : Copyable(other), material(other.material), settings_(other.settings_) {}

    // Changes take effect from the next step; a larger maxParticles reserves at the next play().
    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }

    // Starts a new cycle from 0 with its burst; living particles carry on. Does nothing while emitting, so
    // playing an effect that already started on awake does not burst twice (stop() first to restart).
    void play();
    // Stops emitting; living particles finish their lives.
    void stop();
    // Removes every living particle; emission goes on when playing.
    void clear();

    // Emitting.
    bool isPlaying() const { return emitting_; }
    // Emitting, or some particle still lives.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    std::span<const Particle> particles() const { return particles_; }
    // The box around every living particle and its size; an empty box at the object without any.
    Bounds bounds() const;

    // What the particles are drawn with, not owned; none draws them in their colours only.
    Ref<Material> material;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void emit(int count);
    void age(Particle& p, float dt) const;

    ParticleSettings settings_;
    std::vector<Particle> particles_; // the living ones, in emission order
    float time_ = 0;                  // seconds into the current cycle
    float emitDebt_ = 0;              // fractional particles owed to the emission rate
    bool emitting_ = false;
    bool played_ = false; // play() ran at least once
    bool awoken_ = false;
};

} // namespace engine
