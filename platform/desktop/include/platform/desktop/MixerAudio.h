// MixerAudio.h — the engine's sound, played through SDL2_mixer.
//
// Each AudioSource that plays gets one mixer channel for its main clip; its one-shots go to other free
// channels over it. A looping source is how music plays. Clips load on first play and stay loaded while
// the device lives: a clip's PCM samples converted to the device's format (WAVE clips carry the samples
// the engine read, so the engine's length is what plays), or else its file (relative paths are read under
// the assets folder) through the mixer's decoders. A clip that cannot load is logged once and plays as
// silence. The channel pool grows when every channel sounds.
//
// Install with engine::AudioSource::setDevice while the device lives; the destructor removes itself when
// installed. Calls come from the thread that steps the world.
#pragma once

#include "platform/engine/Audio.h"
#include "platform/engine/EngineObject.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace desktop {

class MixerAudio : public engine::AudioDevice {
public:
    // Opens SDL's audio and the mixer. When no audio device can open, logs one warning and returns none:
    // the game then runs silently.
    static std::unique_ptr<MixerAudio> open(std::filesystem::path assetsDir);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(engine::AudioSource& source) override;
    void stop(engine::AudioSource& source) override;
    void oneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volume) override;
    void setVolume(engine::AudioSource& source, float volume) override;

    // Channels that sound right now, main clips and one-shots.
    int soundingChannels() const;
    // The mixer volume (0…1) of the source's main clip while it sounds; none when it does not.
    std::optional<float> mainVolume(const engine::AudioSource& source) const;

private:
    struct Channel {
        engine::InstanceId owner = 0; // the source that last played here
        bool main = false;            // its main clip (else a one-shot)
    };

    explicit MixerAudio(std::filesystem::path assetsDir);
    // The loaded chunk for a clip; none when it cannot load.
    Mix_Chunk* chunk(const engine::AudioClip& clip);
    Mix_Chunk* loadFile(const engine::AudioClip& clip);
    Mix_Chunk* convertSamples(const engine::AudioClip& clip);
    // A channel that sounds nothing, growing the pool when every one sounds.
    int freeChannel();
    void start(int channel, Mix_Chunk* chunk, bool loop, float volume, engine::InstanceId owner, bool main);

    std::filesystem::path assetsDir_;
    // By clip id (ids are never reused, so a destroyed clip's entry just waits for the device to close);
    // null for clips that failed to load.
    std::map<engine::InstanceId, Mix_Chunk*> chunks_;
    std::vector<Channel> channels_;
};

} // namespace desktop
