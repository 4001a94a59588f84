/*
 * Plays the engine's audio sources through SDL_mixer. MixerAudio::open starts SDL audio and the
 * mixer and returns null if either fails, which lets the program run silent. play and oneShot both
 * fetch a chunk from a cache keyed by clip id, choose a mixer channel and go through start. start
 * records who owns the channel and whether it carries the source's main clip; stop, setVolume and
 * mainVolume find their channels by that record. An index in channels_ is also the mixer's channel
 * number, so the two must grow together.
 */
#include "platform/desktop/MixerAudio.h"

#include "platform/engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstring>

namespace desktop {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024; // ~23 ms: short enough for taps, long enough not to crackle
constexpr int kInitialChannels = 16;

// MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 1.5 is held to 128. The lower bound matters because
// Mix_Volume takes a negative value as a query and would change nothing.
int mixerVolume(float volume) {
    return std::clamp(int(volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
}

} // namespace

std::unique_ptr<MixerAudio> MixerAudio::open(std::filesystem::path assetsDir) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log::warning(std::string("No sound: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        engine::log::warning(std::string("No sound: ") + Mix_GetError());
        // SDL counts subsystem starts, and no object exists yet whose destructor would undo this
        // one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<MixerAudio>(new MixerAudio(std::move(assetsDir)));
}

MixerAudio::MixerAudio(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {
    // Sized by what the mixer reports it allocated, not by the number asked for, so each index
    // names a real channel.
    channels_.resize(std::size_t(Mix_AllocateChannels(kInitialChannels)));
}

MixerAudio::~MixerAudio() {
    // Another device may have been set since; that one is left in place.
    if (engine::AudioSource::device() == this)
        engine::AudioSource::setDevice(nullptr);
    // Channels stop before their chunks are freed, or the mixer could still be reading the
    // samples.
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::chunk(const engine::AudioClip& clip) {
    auto found = chunks_.find(clip.instanceId());
    if (found != chunks_.end())
        return found->second;
    Mix_Chunk* loaded = clip.samples().empty() ? loadFile(clip) : convertSamples(clip);
    // A failure is cached as null too, so a broken clip warns once and later plays are silent.
    // Cached chunks live until the destructor.
    chunks_[clip.instanceId()] = loaded;
    return loaded;
}

Mix_Chunk* MixerAudio::loadFile(const engine::AudioClip& clip) {
    if (clip.file().empty()) {
        engine::log::warning("Sound \"" + clip.name() +
                             "\" has neither samples nor a file; it plays silence");
        return nullptr;
    }
    std::filesystem::path file = clip.file().is_absolute() ? clip.file() : assetsDir_ / clip.file();
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk)
        engine::log::warning("Cannot load sound " + file.string() + ": " + Mix_GetError());
    return chunk;
}

Mix_Chunk* MixerAudio::convertSamples(const engine::AudioClip& clip) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with another format than open asked for, so the conversion
    // targets the actual one.
    Mix_QuerySpec(&frequency, &format, &channels);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, Uint8(clip.channels()), clip.sampleRate(), format,
                          Uint8(channels), frequency) < 0) {
        engine::log::warning("Cannot convert sound \"" + clip.name() + "\": " + SDL_GetError());
        return nullptr;
    }
    std::span<const float> samples = clip.samples();
    cvt.len = int(samples.size_bytes());
    // SDL converts in place, so the buffer must hold the largest intermediate size: 4000 bytes of
    // samples with a len_mult of 2 need 8000.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(std::size_t(cvt.len) * std::size_t(std::max(cvt.len_mult, 1))));
    if (!cvt.buf)
        return nullptr;
    std::memcpy(cvt.buf, samples.data(), samples.size_bytes());
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        engine::log::warning("Cannot convert sound \"" + clip.name() + "\": " + SDL_GetError());
        SDL_free(cvt.buf);
        return nullptr;
    }
    // len_cvt is the size after conversion; when none was needed the input length stands.
    Uint32 bytes = Uint32(cvt.needed ? cvt.len_cvt : cvt.len);
    // The mixer keeps this pointer without copying, so the buffer is freed here only if no chunk
    // was made to hold it.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, bytes);
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // The chunk owns the converted buffer from here: Mix_FreeChunk frees it with SDL_free.
    chunk->allocated = 1;
    return chunk;
}

int MixerAudio::freeChannel() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (!Mix_Playing(int(i)))
            return int(i);
    std::size_t first = channels_.size();
    // With 16 channels busy this asks for 32 and returns channel 16. The minimum of 1 lets the
    // count grow from zero; if the mixer gives no more, -1 makes start do nothing.
    channels_.resize(std::size_t(Mix_AllocateChannels(int(std::max<std::size_t>(first * 2, 1)))));
    return first < channels_.size() ? int(first) : -1;
}

void MixerAudio::start(int channel, Mix_Chunk* chunk, bool loop, float volume, engine::InstanceId owner,
                       bool main) {
    if (channel < 0)
        return;
    // Set before playing, so the sound does not begin at the volume the channel had last.
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        engine::log::warning(std::string("Cannot play a sound: ") + Mix_GetError());
        return;
    }
    channels_[std::size_t(channel)] = {owner, main};
}

void MixerAudio::play(engine::AudioSource& source) {
    engine::AudioClip* clip = source.clip();
    Mix_Chunk* loaded = clip ? chunk(*clip) : nullptr;
    // The source restarts: its main clip leaves whatever channel it held.
    int channel = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        // Records outlive their sounds, so Mix_Playing tells a channel still in use from a
        // finished one. One-shots of the same source are not main and keep sounding.
        if (channels_[i].owner == source.instanceId() && channels_[i].main && Mix_Playing(int(i))) {
            Mix_HaltChannel(int(i));
            channel = int(i);
        }
    }
    // Checked after the halt: a source whose clip is missing or failed to load still silences its
    // previous one.
    if (!loaded)
        return;
    if (channel < 0)
        channel = freeChannel();
    start(channel, loaded, source.loop(), source.effectiveVolume(), source.instanceId(), true);
}

void MixerAudio::stop(engine::AudioSource& source) {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        // Main clip and one-shots alike are stopped.
        if (channels_[i].owner != source.instanceId())
            continue;
        if (Mix_Playing(int(i)))
            Mix_HaltChannel(int(i));
        channels_[i] = {};
    }
}

void MixerAudio::oneShot(engine::AudioSource& source, const engine::AudioClip& clip, float volume) {
    // Not marked main, so setVolume and a later play leave it alone.
    if (Mix_Chunk* loaded = chunk(clip))
        start(freeChannel(), loaded, false, volume, source.instanceId(), false);
}

void MixerAudio::setVolume(engine::AudioSource& source, float volume) {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].owner == source.instanceId() && channels_[i].main)
            Mix_Volume(int(i), mixerVolume(volume));
}

int MixerAudio::soundingChannels() const {
    return Mix_Playing(-1);
}

std::optional<float> MixerAudio::mainVolume(const engine::AudioSource& source) const {
    // A volume of -1 reads without changing. The result is in steps of 1/128: a volume set as 0.3
    // is stored as 38 and comes back as 0.296875.
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].owner == source.instanceId() && channels_[i].main && Mix_Playing(int(i)))
            return float(Mix_Volume(int(i), -1)) / MIX_MAX_VOLUME;
    return std::nullopt;
}

} // namespace desktop
