// registerClipFolder with the game's clips: every built clip loads against the built atlases, names frames
// that exist, has the frame count and rate the game expects, and shows the expected frame after playing
// for a while on a sprite; a folder with a bad file or no folder at all.
#include "framework/anim/ClipFolder.h"
#include "framework/anim/qzSpriteAnimation.h"
#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/BuiltAtlases.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz2D {
namespace {

namespace fs = std::filesystem;
using engine::WrapMode;
using StopAction = qzSpriteAnimationClip::StopAction;

// The build supplies these three folders as macros. The first two are registered in a world, while
// the source folder is only walked to count its files.
const fs::path kBuiltAtlases = ZEL_BUILT_ATLAS_DIR;
const fs::path kBuiltClips = ZEL_BUILT_CLIPS_DIR;
const fs::path kSourceClips = ZEL_CLIPS_DIR;

// Step of the test world: a whole number of steps per frame of every rate below (8, 10, 12, 15 fps).
constexpr float kStep = 1.0f / 240.0f;

// One row of what the game relies on for a clip. The tests split "frames" in two ways: the part
// before the last slash is the atlas name, and the whole string with a number added is the path of
// a region.
struct Expected {
    const char* path;   // resource path
    const char* name;   // the clip's (and the player's state's) name
    const char* frames; // "atlas/<atlas>/<prefix>", frame n is prefix + "_0n"
    // Compared both with the number of frameInfos entries and with GetTotalFrames(), so the two
    // have to agree for each clip listed.
    int count;
    // Compared with exact equality, which works because the rates in the table are small whole
    // numbers that a float holds exactly.
    float rate;
    WrapMode wrap;
    StopAction stop;
    float speed;
};

// The list has to be complete: its size is compared with the number of registered clips and with
// the number of source files, so a new clip file needs a row here. In each row the name is the
// last part of the path. The an_ballplay numbers go from 6 to 8, so the rows cannot be replaced by
// a plain loop.
const std::vector<Expected> kClips{
    {"clip/skell/idle", "idle", "atlas/title/skell_idle", 6, 8, WrapMode::Loop, StopAction::DoNothing, 1},
    {"clip/runner", "runner", "atlas/runner/runner", 6, 12, WrapMode::Loop, StopAction::DoNothing, 1},
    {"clip/enemy/appear", "appear", "atlas/enemy/appear", 6, 10, WrapMode::Once, StopAction::DoNothing, 1},
    {"clip/enemy/run", "run", "atlas/enemy/run", 6, 12, WrapMode::Loop, StopAction::DoNothing, 1},
    {"clip/enemy/attack", "attack", "atlas/enemy/attack", 4, 10, WrapMode::Once, StopAction::DoNothing, 1},
    {"clip/enemy/die", "die", "atlas/enemy/die", 6, 10, WrapMode::Once, StopAction::Hide, 1},
    {"clip/an_gitems", "an_gitems", "atlas/runner/an_gitems", 11, 1, WrapMode::Once, StopAction::DoNothing,
     1},
    {"clip/an_gameover", "an_gameover", "atlas/gameover/an_gameover", 8, 10, WrapMode::Once,
     StopAction::DoNothing, 1},
    {"clip/ani_gbutton", "ani_gbutton", "atlas/testgame/ani_gbutton", 4, 1, WrapMode::Once,
     StopAction::DoNothing, 1},
    // Its speed is for a one-second timer: the timer divides it by its seconds.
    {"clip/an_timecount", "an_timecount", "atlas/testgame/an_timecount", 8, 8, WrapMode::Loop,
     StopAction::DoNothing, 10},
    {"clip/an_ballplay_0", "an_ballplay_0", "atlas/bubbles/an_ballplay_0", 4, 8, WrapMode::Loop,
     StopAction::DoNothing, 1},
    {"clip/an_ballplay_1", "an_ballplay_1", "atlas/bubbles/an_ballplay_1", 4, 8, WrapMode::Loop,
     StopAction::DoNothing, 1},
    {"clip/an_ballplay_2", "an_ballplay_2", "atlas/bubbles/an_ballplay_2", 4, 8, WrapMode::Loop,
     StopAction::DoNothing, 1},
    {"clip/an_ballplay_3", "an_ballplay_3", "atlas/bubbles/an_ballplay_3", 4, 8, WrapMode::Loop,
     StopAction::DoNothing, 1},
    {"clip/an_ballplay_4", "an_ballplay_4", "atlas/bubbles/an_ballplay_4", 4, 8, WrapMode::Loop,
     StopAction::DoNothing, 1},
    {"clip/an_ballplay_5", "an_ballplay_5", "atlas/bubbles/an_ballplay_5", 4, 8, WrapMode::Loop,
     StopAction::DoNothing, 1},
    {"clip/an_ballplay_6", "an_ballplay_6", "atlas/bubbles/an_ballplay_6", 4, 8, WrapMode::Loop,
     StopAction::DoNothing, 1},
    {"clip/an_ballplay_8", "an_ballplay_8", "atlas/bubbles/an_ballplay_8", 4, 8, WrapMode::Loop,
     StopAction::DoNothing, 1},
    {"clip/an_ballend", "an_ballend", "atlas/bubbles/an_ballend", 6, 15, WrapMode::Once, StopAction::Destroy,
     1},
    {"clip/ball_del", "ball_del", "atlas/bubbles/ball_del", 6, 15, WrapMode::Once, StopAction::Destroy, 1},
};

// Pads to two digits: 3 gives "_03" and 10 gives "_10". The second form is needed by an_gitems,
// whose 11 frames run from 0 to 10.
std::string frameName(const char* prefix, int n) {
    return std::string(prefix) + (n < 10 ? "_0" : "_") + std::to_string(n);
}

// A world holding every built atlas (with its page) and then every built clip.
class GameClipsTest : public ::testing::Test {
protected:
    // Atlases go in before the clips because the clips name their frames by paths into them. The
    // check is an EXPECT since GoogleTest's ASSERT macros contain a return and cannot be used in a
    // constructor. The number of registered clips is kept for a test to compare.
    GameClipsTest() {
        EXPECT_GT(testsupport::addBuiltAtlases(t.world(), kBuiltAtlases), 0);
        registered = registerClipFolder(t.world(), kBuiltClips);
    }

    // Gives null when the world cannot supply the clip, so callers assert on the result before
    // they use it.
    qzSpriteAnimationClip* clip(const char* path) { return t.world().load<qzSpriteAnimationClip>(path); }

    // Stands before the world so that it is already capturing when the constructor body registers
    // the folders, and is destroyed after the world.
    engine::testkit::LogCapture log;
    engine::testkit::TestWorld t{kStep};
    int registered = 0;
};

// Checks the built data itself: a renamed region, a dropped frame or a changed rate in a clip file
// shows up here under the path of that clip.
TEST_F(GameClipsTest, EveryClipLoadsWithItsFramesRateAndModes) {
    // Whatever was logged while the atlases and clips were registered counts as a failure, with
    // its text shown. This has to come before the loads below, so that it reports on the setup
    // alone.
    for (const engine::LogLine& line : engine::log::captured())
        ADD_FAILURE() << "logged: " << line.text;
    EXPECT_EQ(registered, int(kClips.size()));
    int sources = 0;
    // Counting the source files as well closes a gap: a clip that was never built would be missing
    // from the registered count but is still found here.
    for (const auto& entry : fs::recursive_directory_iterator(kSourceClips))
        sources += entry.path().extension() == ".json" ? 1 : 0;
    EXPECT_EQ(sources, int(kClips.size())) << "every clip file is listed here";

    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.path);
        const qzSpriteAnimationClip* c = clip(e.path);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name(), e.name);
        EXPECT_EQ(c->frameRate(), e.rate);
        EXPECT_EQ(c->wrapMode, e.wrap);
        EXPECT_EQ(c->stopAction, e.stop);
        EXPECT_EQ(c->speed, e.speed);
        EXPECT_EQ(c->GetTotalFrames(), e.count);
        ASSERT_EQ(int(c->frameInfos.size()), e.count);
        // Cuts at the last slash: "atlas/title/skell_idle" becomes "atlas/title". An atlas is
        // expected to carry that whole path as its name.
        const std::string atlas = std::string(e.frames).substr(0, std::string(e.frames).rfind('/'));
        for (int i = 0; i < e.count; ++i) {
            // A reference that did not resolve would be null here, so each one is asserted before
            // it is used.
            const qzTextureInfo* info = c->frameInfos[std::size_t(i)].textureInfo.get();
            ASSERT_NE(info, nullptr) << "frame " << i;
            // Compares addresses, so the clip must refer to the very region the world hands out
            // for that path, and in the right position. A copy with the same name would not pass.
            EXPECT_EQ(info, t.world().load<qzTextureInfo>(frameName(e.frames, i))) << "frame " << i;
            ASSERT_NE(info->atlas.get(), nullptr);
            EXPECT_EQ(info->atlas->name(), atlas);
            EXPECT_NE(info->texture.get(), nullptr) << "frame " << i << " has its page";
        }
    }
}

// Plays each clip for a set time on a new object and checks picture, playing state, sprite and
// object. Together the cases cover looping, a one-shot that holds its last frame, and the Hide and
// Destroy stop actions.
TEST_F(GameClipsTest, APlayedClipShowsTheFrameOfItsRate) {
    struct Case {
        const char* path;
        double seconds;
        const char* shown; // region name after that long
        bool playing, spriteEnabled, objectAlive;
    };
    // The expected frame is seconds times rate times speed, rounded down, then wrapped for a loop.
    // For idle, 1.07 s at 8 fps is 8.56, so frame 8, and 8 modulo 6 is 2. Cases that are still
    // playing stop between two frame changes and not on one, so a small error in the summed steps
    // cannot shift the result.
    const Case cases[] = {
        {"clip/skell/idle", 1.07, "skell_idle_02", true, true, true},     // frame 8 of a 6-frame loop
        {"clip/runner", 0.3, "runner_03", true, true, true},              // 3.6 frames in
        {"clip/enemy/appear", 1.0, "appear_05", false, true, true},       // over after 0.6 s, holds the last
        {"clip/enemy/run", 0.55, "run_00", true, true, true},             // frame 6.6 wraps to 0
        {"clip/enemy/attack", 0.25, "attack_02", true, true, true},       // 2.5 frames in
        {"clip/enemy/die", 1.0, "die_05", false, false, true},            // hides the sprite when over
        {"clip/an_gameover", 0.55, "an_gameover_05", true, true, true},   // letters still falling
        {"clip/an_timecount", 0.16, "an_timecount_04", true, true, true}, // 80 fps unslowed: frame 12.8
        {"clip/an_ballplay_3", 0.4, "an_ballplay_3_03", true, true, true},
        {"clip/an_ballplay_8", 0.65, "an_ballplay_8_01", true, true, true}, // frame 5.2 of 4
        {"clip/an_ballend", 0.5, "", false, false, false},                  // gone after 0.4 s
        {"clip/ball_del", 0.23, "ball_del_03", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        qzSpriteAnimationClip* played = clip(c.path);
        ASSERT_NE(played, nullptr);
        engine::Object& object = t.world().createObject("animated");
        qzSprite* sprite = nullptr;
        // The clip and the play flag are set in the same callback that adds the player, so they
        // are in place before the world is stepped. The sprite pointer is read afterwards, which
        // relies on build running the callback before it returns.
        t.world().build([&] {
            sprite = &object.addComponent<qzSprite>();
            auto& player = object.addComponent<qzSpriteAnimation>();
            player.animations.emplace_back(played);
            player.defaultAnimation = played;
            player.playAutomatically = true;
        });
        // The Destroy stop action can remove the object during the steps, and a plain C++
        // reference could not tell. This handle still answers alive() afterwards.
        engine::Ref<engine::Object> alive(&object);
        t.stepSeconds(c.seconds);
        EXPECT_EQ(alive.alive(), c.objectAlive);
        // Once the object is gone, both sprite and object refer to something destroyed, so nothing
        // below may touch them. A case that expects this has no picture to compare either.
        if (!alive.alive() || !c.objectAlive)
            continue;
        ASSERT_NE(sprite->textureInfo(), nullptr);
        EXPECT_EQ(sprite->textureInfo()->name(), c.shown);
        EXPECT_EQ(object.getComponent<qzSpriteAnimation>()->IsPlaying(), c.playing);
        EXPECT_EQ(sprite->enabled(), c.spriteEnabled);
        // Removes the object before the next case, so that later steps do not go on playing it.
        t.world().destroyImmediate(object);
    }
}

// These clips serve as sets of pictures: the player is told which frame to show and must stay on
// it.
TEST_F(GameClipsTest, FrameSetsShowTheFrameAskedForAndHoldIt) {
    struct Case {
        const char* path;
        int index;
        const char* shown;
    };
    // The first, a middle and the last of the 11 frames of an_gitems, then two of the 4 frames of
    // ani_gbutton.
    const Case cases[] = {
        {"clip/an_gitems", 0, "an_gitems_00"},     {"clip/an_gitems", 5, "an_gitems_05"},
        {"clip/an_gitems", 10, "an_gitems_10"},    {"clip/ani_gbutton", 2, "ani_gbutton_02"},
        {"clip/ani_gbutton", 3, "ani_gbutton_03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " #" + std::to_string(c.index));
        qzSpriteAnimationClip* set = clip(c.path);
        ASSERT_NE(set, nullptr);
        engine::Object& object = t.world().createObject("item");
        qzSprite* sprite = nullptr;
        qzSpriteAnimation* player = nullptr;
        t.world().build([&] {
            sprite = &object.addComponent<qzSprite>();
            player = &object.addComponent<qzSpriteAnimation>();
            player->animations.emplace_back(set);
            // With automatic playing on, the player could start the clip by itself and move away
            // from the chosen frame.
            player->playAutomatically = false;
        });
        // The clip is picked by its own name, such as "an_gitems", and not by its resource path.
        player->SetFrame(set->name(), c.index);
        // Both sets run at 1 fps, so two seconds are enough to expose a player that keeps going:
        // frame 5 of an_gitems would have become frame 7.
        t.stepSeconds(2.0);
        ASSERT_NE(sprite->textureInfo(), nullptr);
        EXPECT_EQ(sprite->textureInfo()->name(), c.shown);
        t.world().destroyImmediate(object);
    }
}

// Works on a folder written here, not on the game's data, so it uses its own world in place of the
// fixture above.
TEST(ClipFolderTest, ABadFileIsSkippedAndAMissingFolderRegistersNothing) {
    engine::testkit::LogCapture log;
    engine::testkit::TestWorld t;
    engine::testkit::TempDir dir;
    // The subfolder shows that the search goes into folders and that the folder becomes part of
    // the path: enemy/walk.json is found as "clip/enemy/walk".
    fs::create_directories(dir.path() / "enemy");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the folder is read.
    std::ofstream(dir.path() / "enemy" / "walk.json")
        << R"({"kind": "qzSpriteAnimationClip", "name": "walk"})";
    std::ofstream(dir.path() / "broken.json") << R"({"kind": "qzSpriteAnimationClip", "frameRate_": "fast"})";
    // A file with another extension is passed over without a word, as the single log line checked
    // below proves.
    std::ofstream(dir.path() / "notes.txt") << "not a clip";

    // Only walk.json counts. The refused file does not stop the rest of the folder from being
    // registered.
    EXPECT_EQ(registerClipFolder(t.world(), dir.path()), 1);
    const auto* walk = t.world().load<qzSpriteAnimationClip>("clip/enemy/walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->name(), "walk");
    // The refused file leaves no entry behind, not even an empty one.
    EXPECT_EQ(t.world().findResource("clip/broken"), nullptr);
    ASSERT_EQ(engine::log::captured().size(), 1u);
    EXPECT_NE(engine::log::captured()[0].text.find("broken.json"), std::string::npos)
        << engine::log::captured()[0].text;

    // Clears the line about broken.json so that the count below belongs to the missing folder
    // alone.
    engine::log::clearCaptured();
    EXPECT_EQ(registerClipFolder(t.world(), dir.path() / "missing"), 0);
    EXPECT_EQ(engine::log::captured().size(), 1u);
}

} // namespace
} // namespace qz2D
