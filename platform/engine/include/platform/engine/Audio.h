// Audio.h — sound as state: clips, the sources that play them, and the device a backend plugs in.
//
// Nothing here makes a sound. An AudioSource keeps its own clock: play() starts the clip from 0, Update
// advances it by the frame's unscaled time (a device plays in real time, whatever the engine's time scale),
// a looping clip wraps, a non-looping one stops (isPlaying turns false) in the frame its length has elapsed.
// One-shots layer over the main clip and expire after their own clip's length; they do not count for
// isPlaying. stop() silences the source, one-shots included, as do disabling and destroying it.
//
// The AudioDevice, when one is set (AudioSource::setDevice; none = silent), hears every such change so the
// backend can follow; the source's own state never depends on it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioSource;
class World;

class AudioClip : public EngineObject {
public:
    inline static constexpr int kDefaultSampleRate = 44100; // frames per second

    // A clip of `length` seconds without samples of its own (the backend plays `file()`, or nothing).
    AudioClip(std::string name, float length, int channels = 1, int sampleRate = kDefaultSampleRate);
    // A clip over interleaved PCM samples (−1…1); the length follows from the sample count.
    static std::unique_ptr<AudioClip> fromSamples(std::string name, std::vector<float> samples,
                                                  int channels = 1, int sampleRate = kDefaultSampleRate);
    // A clip the backend decodes from a file of a format the engine does not read; the length is what the
    // asset builder measured.
    static std::unique_ptr<AudioClip> fromFile(std::string name, std::filesystem::path file, float length,
                                               int channels = 1, int sampleRate = kDefaultSampleRate);
    // A clip over a WAVE file's samples (Wav.h), its length and layout read from the file, which `file()`
    // names. None when the file cannot be read or is not a WAVE file we play: one warning names the file
    // and the problem.
    static std::unique_ptr<AudioClip> fromWav(std::string name, const std::filesystem::path& file);

    float length() const { return length_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::span<const float> samples() const { return samples_; }
    const std::filesystem::path& file() const { return file_; }

    // The name of a clip registered at `path`: its last segment ("sound/title" → "title"); trailing
    // slashes do not count.
    static std::string nameFromPath(std::string_view path);

private:
    float length_;   // seconds
    int channels_;   // interleaved channels per frame
    int sampleRate_; // frames per second
    std::vector<float> samples_;
    std::filesystem::path file_;
};

// Registers `clip` as the resource at `path`, named after the path's last segment, and returns it.
AudioClip& addAudioClip(World& world, std::string path, std::unique_ptr<AudioClip> clip);

// Registers every WAVE file of `folder` (not its subfolders, by file name order) as the clip "sound/<stem>";
// files that do not load are logged (fromWav) and skipped, as is a missing folder (one warning). Returns
// how many clips it registered.
int registerSoundFolder(World& world, const std::filesystem::path& folder);

// What a sound backend implements. Calls come from the thread that steps the world.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // The source's clip starts from its beginning (source.clip(), loop(), effectiveVolume()).
    virtual void play(AudioSource& source) = 0;
    // Everything the source plays stops, one-shots included; also sent when a source goes away.
    virtual void stop(AudioSource& source) = 0;
    // `clip` plays once over whatever the source plays, at `volume` (already scaled by the source).
    virtual void oneShot(AudioSource& source, const AudioClip& clip, float volume) = 0;
    // The source's effective volume changed (volume or mute).
    virtual void setVolume(AudioSource& source, float volume) = 0;
    // Called once per frame by the program's loop, after the world's step.
    virtual void update(float dt) { (void)dt; }
};

class AudioSource : public Copyable<AudioSource> {
public:
    AudioSource() = default;
    // A copy (World::instantiate) takes the settings (clip, volume, mute, loop, play on awake), not the
    // playback: it starts silent and plays on its first enabling when playOnAwake says so.
    AudioSource(const AudioSource& other);

    AudioClip* clip() const { return clip_.get(); }
    // Changing the clip stops what plays.
    void setClip(Ref<AudioClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume); // clamped to 0…1
    bool mute() const { return mute_; }
    void setMute(bool mute);
    // What the device should play at: 0 when muted.
    float effectiveVolume() const { return mute_ ? 0.0f : volume_; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    // Plays the clip when the component is first enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from its beginning; without a clip it logs a warning and plays nothing.
    void play();
    void stop();
    // The main clip plays (one-shots do not count).
    bool isPlaying() const { return playing_; }
    // Seconds into the main clip.
    float time() const { return time_; }

    void playOneShot(AudioClip& clip, float volumeScale = 1);
    std::size_t activeOneShots() const { return oneShots_.size(); }

    // The device every source reports to; none plays nothing. The caller keeps it alive while set.
    static void setDevice(AudioDevice* device);
    static AudioDevice* device();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct OneShot {
        Ref<AudioClip> clip;
        float remaining; // seconds until it has played out
    };

    Ref<AudioClip> clip_;
    float volume_ = 1; // 0…1
    float time_ = 0;   // seconds into the main clip
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool awoken_ = false;
    bool playing_ = false;
    std::vector<OneShot> oneShots_;
};

} // namespace engine
