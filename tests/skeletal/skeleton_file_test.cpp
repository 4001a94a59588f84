// Skeleton files: what a good file gives, each broken rule refused with one line naming the file and the
// field, a folder registered as resources, and the game's own heart as the build copies it.
#include "framework/render/qzAtlas.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/skeletal/SkeletonFile.h"
#include "platform/sprites/Atlases.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using nlohmann::json;
using skeletal::SkeletonData;

// A small valid skeleton over the atlas "atlas/parts" (frames "a" and "b").
json goodFile() {
    // A small document that touches the main parts of the format. The broken-rule table edits it
    // by index, so the order matters: bones[1] is "arm", attachments[1] is the one without a name,
    // clips[0] is "wave" and clips[1] is "rest". Moving an entry here shifts the field paths that
    // table expects.
    return json::parse(R"({
      "kind": "Skeleton", "atlas": "atlas/parts",
      "bones": [ { "name": "root", "position": [1, 2], "rotation": 10, "scale": [2, 2] },
                 { "name": "arm", "parent": "root" } ],
      "attachments": [ { "name": "A", "bone": "arm", "frame": "a", "depth": 3, "color": [1, 0, 0, 0.5] },
                       { "bone": "root", "frame": "b" } ],
      "clips": [ { "name": "wave", "duration": 2, "loop": true,
                   "bones": { "arm": { "rotation": [ { "time": 0, "value": 0, "curve": "Smooth" },
                                                     { "time": 2, "value": 30 } ],
                                       "scale": [ { "time": 1, "value": [1, 2] } ] } },
                   "events": [ { "time": 0.5, "name": "tick" }, { "time": 1.5, "name": "tock" } ] },
                 { "name": "rest", "duration": 0.5 } ] })");
}

// The frames are linked to the atlas and the atlas lists them before a test parses, because an
// attachment's frame name is checked against that list: "a" and "b" are found, "c" is refused.
struct Files : ::testing::Test {
    Files() {
        a.atlas = &atlas;
        b.atlas = &atlas;
        atlas.textureInfos.emplace_back(&a);
        atlas.textureInfos.emplace_back(&b);
    }
    // Dumps the edited JSON back to text, so a test goes through the same text parsing as a file
    // would. The lookup plays the part of the world's resources: it knows one path and gives null
    // for others, which is how the missing-atlas case comes about.
    std::unique_ptr<SkeletonData> parse(const json& j, std::string_view name = "test.json") {
        return skeletal::parseSkeleton(j.dump(), name, [this](std::string_view path) {
            return path == "atlas/parts" ? &atlas : nullptr;
        });
    }

    // The parser is not handed this world, yet what it logs is read back through it.
    engine::testkit::TestWorld t;
    qz2D::qzAtlas atlas{"atlas/parts"};
    qz2D::qzTextureInfo a{"a"}, b{"b"};
};

TEST_F(Files, AGoodFileGivesItsBonesAttachmentsAndClips) {
    std::unique_ptr<SkeletonData> s = parse(goodFile());
    ASSERT_TRUE(s);
    EXPECT_TRUE(t.logs().empty());
    ASSERT_EQ(s->bones.size(), 2u);
    EXPECT_EQ(s->bones[0].setup, (skeletal::BonePose{{1, 2}, 10, {2, 2}}));
    // Parents are indexes into bones, with -1 for a bone that has none: "arm" names "root", which
    // is bone 0.
    EXPECT_EQ(s->parents, (std::vector<int>{-1, 0}));
    EXPECT_EQ(s->atlas.get(), &atlas);
    ASSERT_EQ(s->attachments.size(), 2u);
    // The bone named in the file has become an index: "arm" is 1.
    EXPECT_EQ(s->attachments[0].bone, 1);
    EXPECT_FLOAT_EQ(s->attachments[0].depth, 3);
    EXPECT_FLOAT_EQ(s->attachments[0].color.a, 0.5f);
    EXPECT_EQ(s->attachments[1].name, "b"); // an unnamed attachment takes its frame's name
    ASSERT_EQ(s->clips.size(), 2u);
    const skeletal::ClipData& wave = s->clips[0];
    EXPECT_TRUE(wave.loop);
    EXPECT_FLOAT_EQ(wave.duration, 2);
    // One timeline for each channel keyed on "arm". The bone "root" is not keyed in this clip, so
    // it adds none.
    ASSERT_EQ(wave.timelines.size(), 2u);
    EXPECT_EQ(wave.timelines[0].channel, skeletal::Channel::Rotation);
    EXPECT_EQ(wave.timelines[0].keys[0].curve, skeletal::KeyCurve::Smooth);
    // A rotation is a single number in the file and sits in x of the key's two-number value.
    EXPECT_FLOAT_EQ(wave.timelines[0].keys[1].value.x, 30);
    EXPECT_EQ(wave.timelines[1].channel, skeletal::Channel::Scale);
    ASSERT_EQ(wave.events.size(), 2u);
    EXPECT_EQ(wave.events[1].name, "tock");
    // "rest" leaves out loop, and a clip without it plays once.
    EXPECT_FALSE(s->clips[1].loop);
    EXPECT_EQ(s->clipIndex("rest"), 1);
    EXPECT_EQ(s->boneIndex("arm"), 1);
    // An unknown name gives -1, not an error.
    EXPECT_EQ(s->clipIndex("none"), -1);
}

// Each case makes one edit to a fresh good document, then expects no skeleton and a single error
// line. Since the unedited document parses without a log line, the refusal can come from that edit
// alone.
TEST_F(Files, EachBrokenRuleIsRefusedWithOneLineNamingTheField) {
    struct Case {
        const char* what;
        // A std::function rather than a plain function pointer, since some of the edits capture
        // the key helper.
        std::function<void(json&)> breakIt;
        const char* field; // as the error line names it
    };
    // The return type is spelled out because a plain auto would return a copy, and the edit would
    // then be lost instead of changing the document.
    auto key = [](json& j, const char* channel) -> json& { return j["clips"][0]["bones"]["arm"][channel]; };
    // Paths use an index for list entries and the bare name for bones inside a clip. The limits
    // follow from "wave" lasting 2: its rotation key at 2 is accepted in the good file, while 2.5
    // is refused. Two keys both at 0 are refused too, so key times must rise strictly.
    const Case cases[] = {
        {"another kind", [](json& j) { j["kind"] = "Atlas"; }, "kind"},
        {"no bones", [](json& j) { j["bones"] = json::array(); }, "bones"},
        {"a parent listed later", [](json& j) { j["bones"][0]["parent"] = "arm"; }, "bones[0].parent"},
        {"a bone named twice", [](json& j) { j["bones"][1]["name"] = "root"; }, "bones[1].name"},
        {"a bone without a name", [](json& j) { j["bones"][1].erase("name"); }, "bones[1].name"},
        {"an attachment on no bone", [](json& j) { j["attachments"][0]["bone"] = "leg"; },
         "attachments[0].bone"},
        {"a frame the atlas lacks", [](json& j) { j["attachments"][1]["frame"] = "c"; },
         "attachments[1].frame"},
        {"an atlas that is not there", [](json& j) { j["atlas"] = "atlas/none"; }, "atlas"},
        {"attachments without an atlas", [](json& j) { j.erase("atlas"); }, "attachments[0].frame"},
        {"a zero duration", [](json& j) { j["clips"][1]["duration"] = 0; }, "clips[1].duration"},
        {"a clip named twice", [](json& j) { j["clips"][1]["name"] = "wave"; }, "clips[1].name"},
        {"a key after the end", [&](json& j) { key(j, "rotation")[1]["time"] = 2.5; },
         "clips[0].bones.arm.rotation[1].time"},
        {"keys out of order", [&](json& j) { key(j, "rotation")[1]["time"] = 0; },
         "clips[0].bones.arm.rotation[1].time"},
        {"a key without a value", [&](json& j) { key(j, "scale")[0].erase("value"); },
         "clips[0].bones.arm.scale[0].value"},
        {"a rotation given as a pair",
         [&](json& j) {
             // A rotation key takes one number, where a scale key takes two.
             key(j, "rotation")[0]["value"] = json::array({1, 2});
         },
         "clips[0].bones.arm.rotation[0].value"},
        {"an unknown curve", [&](json& j) { key(j, "rotation")[0]["curve"] = "Bouncy"; },
         "clips[0].bones.arm.rotation[0].curve"},
        {"a channel without keys", [&](json& j) { key(j, "scale") = json::array(); },
         "clips[0].bones.arm.scale"},
        {"an unknown channel", [](json& j) { j["clips"][0]["bones"]["arm"]["shear"] = json::array(); },
         "clips[0].bones.arm.shear"},
        {"a keyed bone that is not there", [](json& j) { j["clips"][0]["bones"]["leg"] = json::object(); },
         "clips[0].bones.leg"},
        {"an event after the end", [](json& j) { j["clips"][0]["events"][1]["time"] = 3; },
         "clips[0].events[1].time"},
        {"events out of order", [](json& j) { j["clips"][0]["events"][1]["time"] = 0.1; },
         "clips[0].events[1].time"},
        {"an unknown field", [](json& j) { j["clips"][0]["speed"] = 2; }, "clips[0].speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json j = goodFile();
        c.breakIt(j);
        // Without this the count below would include the lines of earlier cases.
        t.clearLogs();
        EXPECT_FALSE(parse(j, "bad.json"));
        const std::vector<engine::LogLine> lines = t.logs();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        // Searching backwards from position 0 can match at the start alone, so this is a test for
        // a prefix, such as: bad.json: field "kind": . The closing quote keeps a longer path from
        // passing for a shorter one.
        EXPECT_EQ(lines[0].text.rfind(std::string("bad.json: field \"") + c.field + "\": ", 0), 0u)
            << lines[0].text;
    }

    // Not JSON at all.
    t.clearLogs();
    // The text breaks off before it names an atlas, so an empty lookup is enough.
    EXPECT_FALSE(skeletal::parseSkeleton("{ \"kind\": ", "bad.json", {}));
    ASSERT_EQ(t.logs().size(), 1u);
    EXPECT_EQ(t.logs()[0].text.rfind("bad.json: not a valid skeleton (", 0), 0u) << t.logs()[0].text;
}

TEST_F(Files, AFolderRegistersItsGoodFilesAndSkipsTheRest) {
    engine::testkit::TempDir dir;
    std::filesystem::create_directories(dir / "people");
    // The fixture's atlas is not a resource of this world, so the file must do without one. Both
    // fields go, because attachments without an atlas are refused.
    json noAttachments = goodFile();
    noAttachments.erase("attachments");
    noAttachments.erase("atlas");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // folder is read.
    std::ofstream(dir / "people" / "walker.json") << noAttachments.dump();
    // Valid JSON, but a list where an object belongs, so the error names the top level instead of
    // a field.
    std::ofstream(dir / "broken.json") << "[]";
    std::ofstream(dir / "notes.txt") << "not a skeleton";

    // The count covers what was registered: the broken file and the text file add nothing. The
    // subfolder becomes part of the resource path.
    EXPECT_EQ(skeletal::registerSkeletonFolder(t.world(), dir.path()), 1);
    auto* walker = t.world().load<SkeletonData>("skeletal/people/walker");
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->name(), "skeletal/people/walker");
    EXPECT_EQ(walker->clips.size(), 2u);
    EXPECT_TRUE(t.loggedProblem("broken.json: field \"(top level)\""));

    t.clearLogs();
    EXPECT_EQ(skeletal::registerSkeletonFolder(t.world(), dir / "missing"), 0);
    EXPECT_TRUE(t.loggedProblem("skeletal: no skeleton folder"));
}

TEST_F(Files, TheHeartBeatsCalmlyInClipZeroAndFastInClipOne) {
    // Atlases go first, because the heart's attachments name frames that must be there when its
    // file is read.
    ASSERT_GT(sprites::registerAtlases(t.world(), ZEL_BUILT_ATLAS_DIR), 0);
    EXPECT_GE(skeletal::registerSkeletonFolder(t.world(), ZEL_BUILT_SKELETONS_DIR), 1);
    for (const engine::LogLine& line : t.logs())
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    auto* heart = t.world().load<SkeletonData>("skeletal/heart");
    ASSERT_NE(heart, nullptr);
    ASSERT_GE(heart->clips.size(), 2u);
    EXPECT_GE(heart->attachments.size(), 3u);
    // Beats a second: calm about one, fast about two and a half; every beat an event.
    const float rates[] = {1.0f, 2.5f};
    for (int i = 0; i < 2; ++i) {
        const skeletal::ClipData& clip = heart->clips[std::size_t(i)];
        SCOPED_TRACE(clip.name);
        ASSERT_EQ(clip.events.size(), 1u);
        EXPECT_EQ(clip.events[0].name, "beat");
        // With one event the rate is 1 / duration. Clip 0 passes at 0.8 to 1.2 beats a second,
        // about 0.83 to 1.25 s long; clip 1 at 2.3 to 2.7, about 0.37 to 0.43 s.
        EXPECT_NEAR(float(clip.events.size()) / clip.duration, rates[i], 0.2f);
        // One-shot: whoever plays it chooses the next beat.
        EXPECT_FALSE(clip.loop);
        // The events alone would satisfy the checks above; this makes sure the clip also moves
        // something.
        EXPECT_FALSE(clip.timelines.empty());
    }
}

} // namespace
