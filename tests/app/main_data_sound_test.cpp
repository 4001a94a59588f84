// Effects and music through MainData: the effects switch silences one-shots only, the volume forms
// restart or leave a playing source, and asking for the music that plays keeps it going.
#include "app/MainData.h"
#include "platform/engine/Audio.h"
#include "platform/engine/World.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioSource;

// The application object with its music source and the game's clips (one second of silence each).
struct Sound : ::testing::Test {
    Sound() {
        for (const char* name : {"ok", "select", "title", "gm01"})
            f.world().addResource(
                std::string("sound/") + name,
                AudioClip::fromSamples(name, std::vector<float>(AudioClip::kDefaultSampleRate)));
        main = &f.start();
        engine::Object& bgm = f.world().createObject("bgm", &main->object().transform());
        music = &bgm.addComponent<AudioSource>();
        main->bgm_system = music;
        f.kit.step(); // the title screen loads; what is made from here on stays
        snd = main->snd.get();
    }

    support::MainDataFixture f;
    MainData* main = nullptr;
    AudioSource* snd = nullptr;
    AudioSource* music = nullptr;
};

const std::string& clipName(const AudioSource& s) {
    static const std::string none = "-";
    return s.clip() ? s.clip()->name() : none;
}

TEST_F(Sound, OneShotsObeyTheEffectsSwitchAndTheVolumeFormDoesNot) {
    for (int effect : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "sv_effect " << effect);
        main->StopClip(nullptr);
        main->sv_effect = effect;
        main->PlayClip(nullptr, "sound/gm01", true, 0.25f);
        main->PlayClip(nullptr, "sound/ok");
        main->PlayClip(nullptr, "sound/select", engine::Vec3(5, 6, 0));
        EXPECT_EQ(snd->activeOneShots(), effect == 1 ? 2u : 0u);
        EXPECT_EQ(snd->transform().position(), effect == 1 ? engine::Vec3(5, 6, 0) : engine::Vec3(0, 0, 0));
        // The looping source plays on under the one-shots, switch or not.
        EXPECT_TRUE(snd->isPlaying());
        EXPECT_EQ(clipName(*snd), "gm01");
        EXPECT_TRUE(snd->loop());
        EXPECT_FLOAT_EQ(snd->volume(), 0.25f);
        snd->transform().setPosition({0, 0, 0});
        f.kit.stepSeconds(2); // the one-shots play out
    }
}

TEST_F(Sound, TheVolumeFormRestartsAndTheNoStopFormWaitsForSilence) {
    main->PlayClip(nullptr, "sound/ok", false, 0.5f);
    f.kit.stepSeconds(0.5);
    ASSERT_GT(snd->time(), 0.4f);
    main->PlayClip(nullptr, "sound/ok", false, 0.75f);
    EXPECT_EQ(snd->time(), 0) << "restarted";
    EXPECT_FLOAT_EQ(snd->volume(), 0.75f);

    f.kit.stepSeconds(0.5);
    main->PlayClipNoStop(nullptr, "sound/select", true, 1);
    EXPECT_EQ(clipName(*snd), "ok") << "a playing source is left alone";
    EXPECT_GT(snd->time(), 0.4f);
    f.kit.stepSeconds(1); // the clip ends
    ASSERT_FALSE(snd->isPlaying());
    main->PlayClipNoStop(nullptr, "sound/select", true, 1);
    EXPECT_TRUE(snd->isPlaying());
    EXPECT_EQ(clipName(*snd), "select");
    EXPECT_TRUE(snd->loop());

    main->StopClip(nullptr);
    EXPECT_FALSE(snd->isPlaying());
    EXPECT_EQ(snd->clip(), nullptr);
}

TEST_F(Sound, AnObjectPlaysOnItsOwnSource) {
    engine::Object& speaker = f.world().createObject("speaker");
    AudioSource& own = speaker.addComponent<AudioSource>();
    main->PlayClip(&speaker, "sound/ok");
    main->PlayClip(&speaker, "sound/title", true, 1);
    EXPECT_EQ(own.activeOneShots(), 1u);
    EXPECT_EQ(clipName(own), "title");
    EXPECT_EQ(snd->activeOneShots(), 0u);
    EXPECT_FALSE(snd->isPlaying());
    main->StopClip(&speaker);
    EXPECT_EQ(own.clip(), nullptr);

    // No source, or no clip: a warning and nothing plays.
    engine::Object& mute = f.world().createObject("mute");
    main->PlayClip(&mute, "sound/ok", true, 1);
    EXPECT_TRUE(f.kit.loggedProblem("no audio source on mute"));
    main->PlayClip(&speaker, "sound/none", true, 1);
    EXPECT_TRUE(f.kit.loggedProblem("no audio clip sound/none"));
    EXPECT_FALSE(own.isPlaying());
}

TEST_F(Sound, MusicAlreadyPlayingGoesOn) {
    main->PlayClipBGM("sound/title", true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(clipName(*music), "title");
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    f.kit.stepSeconds(0.5);
    // Asked by the name after the first "/": the same music, not restarted.
    for (const char* again : {"sound/title", "other/title"}) {
        main->PlayClipBGM(again, false);
        EXPECT_GT(music->time(), 0.4f) << again;
        EXPECT_TRUE(music->loop()) << again;
    }
    main->SetBGMVol(0.2f);
    EXPECT_FLOAT_EQ(music->volume(), 0.2f);

    main->PlayClipBGM("sound/gm01", false);
    EXPECT_EQ(clipName(*music), "gm01");
    EXPECT_EQ(music->time(), 0);
    EXPECT_FALSE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);

    main->StopBGM();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->clip(), nullptr);
}

TEST_F(Sound, MusicSwitchedOffPlaysAtVolumeZero) {
    main->sv_bgm = 0;
    main->PlayClipBGM("sound/title", true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(clipName(*music), "title");
    EXPECT_EQ(music->volume(), 0);
}

} // namespace
