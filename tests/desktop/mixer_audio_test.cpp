// The SDL2_mixer device behind AudioSource, on SDL's dummy audio driver: one channel per source, one-shots
// on channels of their own, stop silencing everything a source plays, clips that cannot load staying silent.
// Clips last ten seconds so none ends by itself while a case runs.
#include "platform/desktop/MixerAudio.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Wav.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Checks the device by counting: cases drive sources through play, playOneShot and stop, then read
// back how many channels sound and at what volume. The fixture opens the device, installs it for
// AudioSource and offers helpers that make clips and sources in a test world. The installed device
// is static state shared by the whole process, so each case has to leave it cleared, which the
// teardown checks.
constexpr float kClipSeconds = 10;

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the driver name when its audio starts, so it must be set before open; the 1
        // overwrites a value already present.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio_ = desktop::MixerAudio::open("/nonexistent-assets");
        ASSERT_TRUE(audio_) << "the dummy audio driver should always open";
        AudioSource::setDevice(audio_.get());
    }
    void TearDown() override {
        // The world goes first, so its sources are destroyed while the device still exists. Left
        // to member destruction the order would be the reverse, since audio_ is declared last.
        kit_.reset();
        audio_.reset(); // uninstalls itself
        EXPECT_EQ(AudioSource::device(), nullptr);
    }

    engine::World& world() { return kit_->world(); }

    // The sample count covers all channels together: 10 s of stereo at 48000 Hz is 960000 floats.
    // The name also forms the key "sound/NAME", so a case that makes several clips gives each its
    // own.
    AudioClip& toneClip(const std::string& name, int channels = 1, int rate = AudioClip::kDefaultSampleRate) {
        std::vector<float> samples(std::size_t(kClipSeconds * float(rate * channels)), 0.25f);
        return engine::addAudioClip(world(), "sound/" + name,
                                    AudioClip::fromSamples(name, std::move(samples), channels, rate));
    }

    AudioSource& source(AudioClip& clip, bool loop = false) {
        AudioSource& s = world().createObject("speaker").addComponent<AudioSource>();
        s.setClip(&clip);
        s.setLoop(loop);
        return s;
    }

    std::unique_ptr<engine::testkit::TestWorld> kit_ = std::make_unique<engine::testkit::TestWorld>();
    std::unique_ptr<desktop::MixerAudio> audio_;
};

// The expected counts run 1, 1, 2, 0: a second play adds nothing, the one-shot adds one, and stop
// ends both.
TEST_F(MixerAudioTest, PlayRestartOneShotAndStop) {
    AudioSource& a = source(toneClip("music"), true);
    a.play();
    EXPECT_EQ(audio_->soundingChannels(), 1);
    a.play(); // a restart reuses the source's channel
    EXPECT_EQ(audio_->soundingChannels(), 1);
    a.playOneShot(toneClip("hit"), 0.5f);
    EXPECT_EQ(audio_->soundingChannels(), 2);
    a.stop();
    EXPECT_EQ(audio_->soundingChannels(), 0);
}

// Both sources share one clip, so the counts show that channels belong to sources and not to
// clips: 1 + 1 + 1 = 3, then 2 once a stops.
TEST_F(MixerAudioTest, StoppingOneSourceLeavesTheOthers) {
    AudioClip& clip = toneClip("tone");
    AudioSource& a = source(clip);
    AudioSource& b = source(clip);
    a.play();
    b.play();
    b.playOneShot(clip);
    EXPECT_EQ(audio_->soundingChannels(), 3);
    a.stop();
    EXPECT_EQ(audio_->soundingChannels(), 2);
    EXPECT_FALSE(audio_->mainVolume(a));
    EXPECT_TRUE(audio_->mainVolume(b));
    // b is destroyed without a stop, and both its channels must fall silent. The reference b
    // dangles afterwards, so only the device is asked.
    world().destroyImmediate(b.object());
    EXPECT_EQ(audio_->soundingChannels(), 0);
}

TEST_F(MixerAudioTest, ThePoolGrowsWhenEveryChannelSounds) {
    AudioClip& clip = toneClip("crowd");
    AudioSource& a = source(clip);
    a.play();
    const int shots = 40; // more than the pool starts with
    for (int i = 0; i < shots; ++i)
        a.playOneShot(clip);
    EXPECT_EQ(audio_->soundingChannels(), shots + 1);
    a.stop();
    EXPECT_EQ(audio_->soundingChannels(), 0);
}

TEST_F(MixerAudioTest, VolumeAndMuteReachTheMainChannel) {
    struct Case {
        float volume;
        bool mute;
        float want;
    };
    // One source goes through all the cases while it plays, so each case sets both volume and
    // mute; otherwise the mute of the third would carry into the fourth.
    const Case cases[] = {{1, false, 1}, {0.5f, false, 0.5f}, {0.5f, true, 0}, {0, false, 0}};
    AudioSource& a = source(toneClip("level"), true);
    a.play();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + (c.mute ? " muted" : ""));
        a.setVolume(c.volume);
        a.setMute(c.mute);
        auto volume = audio_->mainVolume(a);
        ASSERT_TRUE(volume);
        // SDL_mixer keeps volume as a whole number from 0 to 128, so a result may be one step off.
        EXPECT_NEAR(*volume, c.want, 1.0f / 128);
    }
}

TEST_F(MixerAudioTest, SamplesOfAnyRateAndLayoutPlay) {
    struct Case {
        int channels, rate;
    };
    const Case cases[] = {{1, 44100}, {2, 44100}, {1, 22050}, {2, 48000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.rate) + " Hz");
        AudioSource& a = source(
            toneClip("pcm" + std::to_string(c.channels) + "_" + std::to_string(c.rate), c.channels, c.rate));
        a.play();
        EXPECT_TRUE(audio_->mainVolume(a));
        a.stop();
    }
}

TEST_F(MixerAudioTest, AWavClipPlaysTheSamplesTheEngineRead) {
    engine::testkit::TempDir dir("mixer");
    const std::vector<float> samples(std::size_t(kClipSeconds * AudioClip::kDefaultSampleRate), 0.25f);
    std::string error;
    ASSERT_TRUE(engine::writeWav16(dir / "tone.wav", samples, 1, AudioClip::kDefaultSampleRate, error))
        << error;
    std::unique_ptr<AudioClip> loaded = AudioClip::fromWav("tone", dir / "tone.wav");
    ASSERT_TRUE(loaded);
    std::filesystem::remove(dir / "tone.wav"); // the mixer must not read the file a second time
    AudioSource& a = source(engine::addAudioClip(world(), "sound/tone", std::move(loaded)));
    a.play();
    EXPECT_EQ(audio_->soundingChannels(), 1);
    EXPECT_FALSE(kit_->loggedProblem("Cannot load sound"));
}

// Three attempts, two by play and one by playOneShot, must leave one warning between them.
TEST_F(MixerAudioTest, AClipThatCannotLoadIsLoggedOnceAndStaysSilent) {
    AudioClip& missing = engine::addAudioClip(
        world(), "sound/missing", AudioClip::fromFile("missing", "sound/missing.wav", kClipSeconds));
    AudioSource& a = source(missing);
    a.play();
    a.play();
    a.playOneShot(missing);
    EXPECT_EQ(audio_->soundingChannels(), 0);
    std::size_t warnings = 0;
    for (const engine::LogLine& line : kit_->logs())
        warnings +=
            line.text.find("Cannot load sound /nonexistent-assets/sound/missing.wav") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

} // namespace
