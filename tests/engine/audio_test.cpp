/*
 * Checks audio sources and clips without making a sound. The source tests step a world by quarter
 * seconds and compare the source's own clock and flags with the calls a recording device received;
 * the device is shared by the sources of the process, so a scope object sets and clears it around
 * a test. The clip tests cover names, lengths, WAVE files written to a temporary folder, and the
 * registering of a whole folder of sounds. Bad files and folders are checked through the log,
 * which must hold exactly one line.
 */
#include "platform/engine/Audio.h"
#include "platform/engine/Wav.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Sums of it are exact in a float, so 4 × 0.25 is exactly 1 and a clip doesn't end a frame late
// through rounding.
constexpr float kStep = 0.25f; // a binary fraction: clip lengths end exactly on frames

// Records what a backend would be told.
class RecordingDevice : public AudioDevice {
public:
    // Calls are written down as text, so a test can compare names and order at once. One-shot
    // volumes and the source's volume changes share the list `volumes`, in the order they arrive.
    void play(AudioSource& s) override { calls.push_back("play " + s.clip()->name()); }
    void stop(AudioSource&) override { calls.push_back("stop"); }
    void oneShot(AudioSource&, const AudioClip& clip, float volume) override {
        calls.push_back("oneShot " + clip.name());
        volumes.push_back(volume);
    }
    void setVolume(AudioSource&, float volume) override { volumes.push_back(volume); }
    std::vector<std::string> calls;
    std::vector<float> volumes;
};

// Sets a device for one test and never leaves it behind.
class DeviceScope {
public:
    // Declare it after the device and before the world. Destruction runs backwards: the world and
    // its sources go first, then the device is unset, and only then does the device itself end.
    explicit DeviceScope(AudioDevice* device) { AudioSource::setDevice(device); }
    ~DeviceScope() { AudioSource::setDevice(nullptr); }
};

// The time wraps for a looping clip: 9 frames are 2.25 s, which reads 0.25 with a length of 1. A
// clip that has ended reads 0, and one of length 0 ends in its first frame. The cases run with and
// without a device because the source keeps time by itself.
TEST(AudioSource, PlaysForTheClipLengthOrLoops) {
    struct Case {
        float length; // seconds
        bool loop;
        int frames;
        bool playing;
        float time;
    };
    const Case cases[] = {
        {1, false, 3, true, 0.75f}, {1, false, 4, false, 0}, // stops in the frame its length has elapsed
        {1, true, 4, true, 0},      {1, true, 9, true, 0.25f}, {0.5f, false, 1, true, 0.25f},
        {0.5f, false, 2, false, 0}, {0, false, 1, false, 0},
    };
    for (bool withDevice : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (withDevice ? "device" : "silent") << ", length " << c.length
                                            << (c.loop ? " looping" : "") << ", frames " << c.frames);
            RecordingDevice device;
            DeviceScope scope(withDevice ? &device : nullptr);
            testkit::TestWorld t(kStep);
            auto& clip = t.world().createAsset<AudioClip>("beep", c.length);
            auto& src = t.world().createObject("o").addComponent<AudioSource>();
            src.setClip(clip);
            src.setLoop(c.loop);
            src.play();
            t.step(c.frames);
            EXPECT_EQ(src.isPlaying(), c.playing);
            EXPECT_FLOAT_EQ(src.time(), c.time);
            if (withDevice) {
                // Exactly one call: a loop doesn't play again through the device, and a clip that
                // runs out sends no stop.
                EXPECT_EQ(device.calls, std::vector<std::string>{"play beep"});
            }
        }
    }
}

// One-shots have clocks of their own. The short one (0.5 s) is gone in frame 2 and the long one (1
// s) in frame 4, while the music, 10 s long, plays on past the last check at 1.5 s.
TEST(AudioSource, OneShotsLayerAndExpireWithTheirClips) {
    RecordingDevice device;
    DeviceScope scope(&device);
    testkit::TestWorld t(kStep);
    auto& music = t.world().createAsset<AudioClip>("music", 10.0f);
    auto& shortFx = t.world().createAsset<AudioClip>("short", 0.5f);
    auto& longFx = t.world().createAsset<AudioClip>("long", 1.0f);
    auto& src = t.world().createObject("o").addComponent<AudioSource>();
    src.setClip(music);
    src.setVolume(0.5f);
    src.play();
    src.playOneShot(shortFx);
    src.playOneShot(longFx, 0.5f);

    struct Check {
        int frame;
        std::size_t oneShots;
    };
    const Check checks[] = {{1, 2}, {2, 1}, {3, 1}, {4, 0}, {6, 0}};
    int frame = 0;
    for (const Check& c : checks) {
        // `frame` carries over between checks, so only the difference is stepped: from frame 4 to
        // the check at 6 that is two steps.
        for (; frame < c.frame; ++frame)
            t.step();
        EXPECT_EQ(src.activeOneShots(), c.oneShots) << "frame " << frame;
        EXPECT_TRUE(src.isPlaying()) << "one-shots end without touching the main clip";
    }
    EXPECT_EQ(device.calls, (std::vector<std::string>{"play music", "oneShot short", "oneShot long"}));
    // The source's volume scales each one-shot: 0.5 (setVolume), then 0.5 × 1 and 0.5 × 0.5.
    EXPECT_EQ(device.volumes, (std::vector<float>{0.5f, 0.5f, 0.25f}));
}

// The source has no main clip, yet stop() must still reach the device, because one-shots are
// sounding. They last 5 s and only 0.25 s have passed, so the count of 0 comes from stop() and not
// from their running out.
TEST(AudioSource, StopSilencesOneShotsToo) {
    RecordingDevice device;
    DeviceScope scope(&device);
    testkit::TestWorld t(kStep);
    auto& fx = t.world().createAsset<AudioClip>("fx", 5.0f);
    auto& src = t.world().createObject("o").addComponent<AudioSource>();
    src.playOneShot(fx);
    src.playOneShot(fx);
    t.step();
    src.stop();
    EXPECT_EQ(src.activeOneShots(), 0u);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(device.calls.back(), "stop");
}

// The volume is kept within 0 to 1, and NaN becomes 0. A plain comparison would let NaN through,
// since it is neither below 0 nor above 1. Mute leaves the kept volume alone: 0.8 stays 0.8 while
// the effective one is 0, so unmuting needs no second copy.
TEST(AudioSource, VolumeIsClampedAndMuteSilences) {
    struct Case {
        float set;
        bool mute;
        float volume;    // what the source keeps
        float effective; // what the device is told
    };
    const Case cases[] = {
        {-1, false, 0, 0},     {0.3f, false, 0.3f, 0.3f},
        {2, false, 1, 1},      {std::numeric_limits<float>::quiet_NaN(), false, 0, 0},
        {0.8f, true, 0.8f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << (c.mute ? " muted" : ""));
        RecordingDevice device;
        DeviceScope scope(&device);
        testkit::TestWorld t(kStep);
        auto& src = t.world().createObject("o").addComponent<AudioSource>();
        src.setMute(c.mute);
        src.setVolume(c.set);
        EXPECT_FLOAT_EQ(src.volume(), c.volume);
        EXPECT_FLOAT_EQ(src.effectiveVolume(), c.effective);
        if (!device.volumes.empty()) {
            EXPECT_FLOAT_EQ(device.volumes.back(), c.effective);
        }
    }
}

TEST(AudioSource, PlayOnAwakeStartsTheClipWhenFirstEnabled) {
    struct Case {
        bool playOnAwake;
        bool playing;
    };
    const Case cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playOnAwake);
        testkit::TestWorld t(kStep);
        auto& clip = t.world().createAsset<AudioClip>("title", 3.0f);
        AudioSource* src = nullptr;
        // The clip and the flag are set inside build so that both are in place when the source is
        // first enabled; no play() is called here, so the flag alone decides.
        t.world().build([&] {
            src = &t.world().createObject("o").addComponent<AudioSource>();
            src->setClip(clip);
            src->setPlayOnAwake(c.playOnAwake);
        });
        t.step();
        EXPECT_EQ(src->isPlaying(), c.playing);
    }
}

// The refused play() leaves the source usable: the same one plays once it has a clip. It loops and
// no step is taken, so only the disabling can have ended it.
TEST(AudioSource, DisablingStopsAndPlayWithoutAClipWarns) {
    testkit::TestWorld t(kStep);
    auto& clip = t.world().createAsset<AudioClip>("loop", 1.0f);
    auto& src = t.world().createObject("o").addComponent<AudioSource>();
    src.play();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(t.loggedProblem("no clip"));
    src.setClip(clip);
    src.setLoop(true);
    src.play();
    src.setEnabled(false);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioClip, NamedAfterTheLastSegmentOfItsPath) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"sound/title", "title"}, {"title", "title"}, {"a/b/heartbeat", "heartbeat"},
        {"sound/ok/", "ok"},      {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        World world;
        // The name given at creation is replaced by the path's last segment, and a closing slash
        // doesn't count as an empty segment. Lookup still takes the whole path as it was
        // registered.
        AudioClip& clip = addAudioClip(world, c.path, std::make_unique<AudioClip>("unnamed", 1.0f));
        EXPECT_EQ(clip.name(), c.name);
        EXPECT_EQ(world.load<AudioClip>(c.path), &clip);
    }
}

// Length is samples / channels / rate. The samples are counted over all channels: 44100 of them in
// two channels are 22050 frames, so 0.5 s at 44100 Hz. No samples give length 0.
TEST(AudioClip, LengthFollowsTheSamples) {
    struct Case {
        std::size_t samples;
        int channels;
        int sampleRate;
        float length;
    };
    const Case cases[] = {
        {44100, 1, 44100, 1}, {44100, 2, 44100, 0.5f}, {8000, 1, 16000, 0.5f}, {0, 1, 44100, 0}};
    for (const Case& c : cases) {
        auto clip =
            AudioClip::fromSamples("pcm", std::vector<float>(c.samples, 0.0f), c.channels, c.sampleRate);
        EXPECT_FLOAT_EQ(clip->length(), c.length);
        EXPECT_EQ(clip->samples().size(), c.samples);
    }
}

// A 16-bit WAVE file of `frames` frames in `dir`.
std::filesystem::path writeTone(const testkit::TempDir& dir, const std::string& name, std::size_t frames,
                                int channels, int sampleRate) {
    // One value per channel per frame, interleaved. Even places hold -0.25, which the reading test
    // relies on for the first sample.
    std::vector<float> samples(frames * std::size_t(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 2 ? 0.25f : -0.25f;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and can't be used
    // in a function that returns a path.
    EXPECT_TRUE(writeWav16(dir / name, samples, channels, sampleRate, error)) << error;
    return dir / name;
}

// `frames` counts per channel, so 11025 frames at 22050 Hz last 0.5 s but hold 22050 samples in
// stereo.
TEST(AudioClip, FromWavTakesLengthAndLayoutFromTheFile) {
    struct Case {
        std::size_t frames;
        int channels, sampleRate;
        float length;
    };
    const Case cases[] = {{44100, 1, 44100, 1}, {11025, 2, 22050, 0.5f}, {4800, 1, 48000, 0.1f}};
    testkit::TempDir dir("wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.sampleRate) + " Hz");
        const auto file = writeTone(dir, "tone.wav", c.frames, c.channels, c.sampleRate);
        auto clip = AudioClip::fromWav("tone", file);
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->length(), c.length);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), c.sampleRate);
        EXPECT_EQ(clip->samples().size(), c.frames * std::size_t(c.channels));
        // Not exact, since the sample went through 16 bits: one step there is 1 / 32768, about
        // 0.00003, well inside the tolerance.
        EXPECT_NEAR(clip->samples()[0], -0.25f, 1e-4);
        EXPECT_EQ(clip->file(), file);
    }
}

TEST(AudioClip, ABrokenWavLogsOneLineAndGivesNoClip) {
    struct Case {
        const char* file;
        std::string bytes;   // none: the file is missing
        const char* problem; // a part of the warning
    };
    // The last entry gives its length of 16 because the bytes contain zeros; without it the string
    // would end at the first zero, after 5 bytes. The data stops right after the name of the
    // format chunk.
    const Case cases[] = {
        {"missing.wav", "", "cannot open the file"},
        {"text.wav", "hello, not a sound", "not a RIFF/WAVE file"},
        {"cut.wav", std::string("RIFF\x40\0\0\0WAVEfmt ", 16), "cut short"},
    };
    testkit::TempDir dir("wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Made before the clip is read, so that the log line written by fromWav is captured.
        testkit::TestWorld t;
        const auto file = c.bytes.empty() ? dir / c.file : dir.write(c.file, c.bytes);
        EXPECT_FALSE(AudioClip::fromWav("broken", file));
        const std::vector<LogLine> lines = t.logs();
        // Fatal, because the checks below read the first line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.problem), std::string::npos) << lines[0].text;
    }
}

// Only WAVE files directly in the folder count, each registered as "sound/" and the file name
// without its ending. The broken one is left out with a warning and doesn't stop the rest; the
// text file and the subfolder are passed over.
TEST(AudioClip, AFolderRegistersEveryWavAsASound) {
    testkit::TempDir dir("sounds");
    writeTone(dir, "ok.wav", 4410, 1, 44100);
    writeTone(dir, "title.wav", 88200, 2, 44100);
    dir.write("broken.wav", "RIFF");
    dir.write("notes.txt", "not a sound");
    std::filesystem::create_directory(dir / "sub");
    writeTone(dir, "sub/nested.wav", 100, 1, 44100);
    testkit::TestWorld t;
    EXPECT_EQ(registerSoundFolder(t.world(), dir.path()), 2);
    AudioClip* ok = t.world().load<AudioClip>("sound/ok");
    AudioClip* title = t.world().load<AudioClip>("sound/title");
    ASSERT_TRUE(ok && title);
    EXPECT_EQ(ok->name(), "ok");
    // 4410 frames at 44100 Hz are 0.1 s; the title's 88200 frames are 2 s, whatever its channels.
    EXPECT_FLOAT_EQ(ok->length(), 0.1f);
    EXPECT_FLOAT_EQ(title->length(), 2);
    EXPECT_EQ(title->channels(), 2);
    EXPECT_FALSE(t.world().load<AudioClip>("sound/broken"));
    EXPECT_FALSE(t.world().load<AudioClip>("sound/notes"));
    EXPECT_FALSE(t.world().load<AudioClip>("sound/nested"));
    EXPECT_TRUE(t.loggedProblem("broken.wav: not a RIFF/WAVE file"));
    // The single line belongs to broken.wav, so skipping the other entries logs nothing.
    EXPECT_EQ(t.logs().size(), 1u);
}

// A folder that can't be listed counts as one without sounds: the result is 0 and the caller goes
// on.
TEST(AudioClip, AMissingSoundFolderIsOneWarning) {
    testkit::TestWorld t;
    EXPECT_EQ(registerSoundFolder(t.world(), "/nonexistent/sounds"), 0);
    EXPECT_TRUE(t.loggedProblem("Cannot list sounds in /nonexistent/sounds"));
    EXPECT_EQ(t.logs().size(), 1u);
}

} // namespace
} // namespace engine
