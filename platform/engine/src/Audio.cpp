/*
 * Holds sound clips and the sources that play them, and tracks how long each sound has left. Clips
 * are built from samples, from a path with a stated length, or from a WAV read at once, and can
 * then be handed to a world as resources. A source passes play, stop, volume and one-shot requests
 * to the process-wide device if one is set, while Update advances its own clock. Nothing here
 * reads playing state back from the device, so that clock runs the same with no device set.
 */
#include "platform/engine/Audio.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Wav.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace engine {

namespace {
// Per process by nature: the program has one sound output, which every world plays to.
AudioDevice* currentDevice = nullptr;
} // namespace

// ---------------------------------------------------------------- clips

AudioClip::AudioClip(std::string name, float length, int channels, int sampleRate)
    : EngineObject(std::move(name)), length_(std::max(length, 0.0f)), channels_(std::max(channels, 1)),
      sampleRate_(std::max(sampleRate, 1)) {}

// Derives the length from the sample count: 88200 values in 2 channels make 44100 frames, which at
// 44100 Hz last 1 second. It divides by the clip's own channels_ and sampleRate_, which the
// constructor raised to at least 1, so a zero argument does not become a zero divisor.
std::unique_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int sampleRate) {
    auto clip = std::make_unique<AudioClip>(std::move(name), 0.0f, channels, sampleRate);
    std::size_t frames = samples.size() / std::size_t(clip->channels_);
    clip->length_ = float(double(frames) / clip->sampleRate_);
    clip->samples_ = std::move(samples);
    return clip;
}

// Opens nothing: length, channels and rate are taken from the caller, and samples_ stays empty.
std::unique_ptr<AudioClip> AudioClip::fromFile(std::string name, std::filesystem::path file, float length,
                                               int channels, int sampleRate) {
    auto clip = std::make_unique<AudioClip>(std::move(name), length, channels, sampleRate);
    clip->file_ = std::move(file);
    return clip;
}

// Returns null after a warning if the file cannot be read, so callers must test the result. A
// loaded clip carries both its samples and the path they came from.
std::unique_ptr<AudioClip> AudioClip::fromWav(std::string name, const std::filesystem::path& file) {
    std::string error;
    std::optional<WavSound> sound = readWav(file, error);
    if (!sound) {
        log::warning("Cannot load sound " + file.string() + ": " + error);
        return nullptr;
    }
    auto clip = fromSamples(std::move(name), std::move(sound->samples), sound->format.channels,
                            sound->format.sampleRate);
    clip->file_ = file;
    return clip;
}

// Takes the last path segment, ignoring trailing slashes: "sound/click/" and "click" both give
// "click", and a path of slashes alone gives an empty name.
std::string AudioClip::nameFromPath(std::string_view path) {
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Replaces whatever name the clip had, so clip must not be null. The name has to be read from path
// before path is moved into the world.
AudioClip& addAudioClip(World& world, std::string path, std::unique_ptr<AudioClip> clip) {
    clip->setName(AudioClip::nameFromPath(path));
    return static_cast<AudioClip&>(world.addResource(std::move(path), std::move(clip)));
}

int registerSoundFolder(World& world, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::vector<std::filesystem::path> files = files::filesIn(folder, ".wav", false, ec);
    if (ec) {
        log::warning("Cannot list sounds in " + folder.string() + ": " + ec.message());
        return 0;
    }
    int registered = 0;
    // A file that fails to load is skipped and not counted; the rest still register. "click.wav"
    // becomes the resource "sound/click", named "click".
    for (const std::filesystem::path& file : files) {
        std::string stem = file.stem().string();
        if (auto clip = AudioClip::fromWav(stem, file)) {
            addAudioClip(world, "sound/" + stem, std::move(clip));
            ++registered;
        }
    }
    return registered;
}

// ---------------------------------------------------------------- sources

AudioSource::AudioSource(const AudioSource& other)
    : Copyable(other), clip_(other.clip_), volume_(other.volume_), mute_(other.mute_), loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

// The pointer is borrowed, so the device must outlive its use here or be replaced with null first.
// Sources already playing are not announced to a new device.
void AudioSource::setDevice(AudioDevice* device) {
    currentDevice = device;
}

AudioDevice* AudioSource::device() {
    return currentDevice;
}

// Changing the clip while playing goes through stop(), which also drops the source's one-shots.
// Setting the same clip again leaves playback running.
void AudioSource::setClip(Ref<AudioClip> clip) {
    if (clip == clip_)
        return;
    if (playing_)
        stop();
    clip_ = clip;
}

void AudioSource::setVolume(float volume) {
    // NaN is caught first because clamp would let it through, and a stored NaN would never equal
    // itself in the test below.
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (v == volume_)
        return;
    volume_ = v;
    if (currentDevice)
        currentDevice->setVolume(*this, effectiveVolume());
}

void AudioSource::setMute(bool mute) {
    if (mute == mute_)
        return;
    mute_ = mute;
    if (currentDevice)
        currentDevice->setVolume(*this, effectiveVolume());
}

void AudioSource::play() {
    if (!clip_) {
        log::warning("AudioSource has no clip to play", &object());
        return;
    }
    time_ = 0;
    playing_ = true;
    if (currentDevice)
        currentDevice->play(*this);
}

void AudioSource::stop() {
    // Must be read before the state is cleared, or the device would never be told to stop.
    bool sounding = playing_ || !oneShots_.empty();
    playing_ = false;
    time_ = 0;
    oneShots_.clear();
    if (sounding && currentDevice)
        currentDevice->stop(*this);
}

// One-shots overlap the main clip and each other, and each gets its own countdown from the clip's
// length. The volume is worked out once, at the start.
void AudioSource::playOneShot(AudioClip& clip, float volumeScale) {
    if (oneShots_.capacity() == 0)
        oneShots_.reserve(4); // a few overlapping effects is the usual load
    oneShots_.push_back({Ref<AudioClip>(clip), clip.length()});
    if (currentDevice)
        currentDevice->oneShot(*this, clip, std::max(volumeScale, 0.0f) * effectiveVolume());
}

// awoken_ limits playOnAwake_ to the first enable; enabling again later does not restart the
// sound. The copy constructor leaves awoken_ out, so a copy gets its own first enable.
void AudioSource::OnEnable() {
    if (awoken_)
        return;
    awoken_ = true;
    if (playOnAwake_ && clip_)
        play();
}

void AudioSource::OnDisable() {
    stop();
}

void AudioSource::OnDestroy() {
    // The device must forget this source even when it thinks nothing plays.
    playing_ = false;
    oneShots_.clear();
    if (currentDevice)
        currentDevice->stop(*this);
}

void AudioSource::Update() {
    // The device plays in real time, so the engine's time scale does not apply.
    float dt = world().time().unscaledDeltaTime;
    if (playing_) {
        AudioClip* c = clip_.get();
        float length = c ? c->length() : 0.0f;
        time_ += dt;
        if (!c) {
            playing_ = false; // the clip asset was destroyed under us
            time_ = 0;
        } else if (time_ >= length) {
            // Keeps the overshoot when looping: at 2.2 s into a 2 s clip, time_ becomes 0.2. A
            // zero length takes the other branch, since fmod by zero gives NaN.
            if (loop_ && length > 0) {
                time_ = std::fmod(time_, length);
            } else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    for (OneShot& s : oneShots_)
        s.remaining -= dt;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= 0 || !s.clip; });
}

} // namespace engine
