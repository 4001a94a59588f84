// ClipFile: clips written and read back, hand-written files with stored numbers, unresolved references,
// and the files that are refused with one line naming the field.
#include "framework/anim/ClipFile.h"
#include "framework/anim/qzSpriteAnimationClip.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Log.h"
#include "platform/engine/testkit/TestKit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using Clip = qzSpriteAnimationClip;

// Parsing here runs on objects held in memory: the resolver turns a path in the JSON into a
// pointer to one of the members below, so a test can compare references by address. GoogleTest
// builds a new fixture for each test, so neither log lines nor regions carry over from one test to
// the next.
class ClipFileTest : public ::testing::Test {
protected:
    ClipFileTest() {
        // Both regions need their atlas before a clip is written, because the text expected for
        // walk0 is "hero/walk0", the atlas name followed by the region name.
        walk0.atlas = &hero;
        walk1.atlas = &hero;
        // A path that is not in the map gives null, which is how a test gets an unresolved region.
        // The string_view is turned into a std::string because this map's default ordering takes
        // no other key type in find.
        resolver.textureInfo = [this](std::string_view path) -> qzTextureInfo* {
            const auto it = regions.find(std::string(path));
            return it == regions.end() ? nullptr : it->second;
        };
        // One path resolves and every other gives null. The spark is a qzTextureInfo handed out as
        // a plain EngineObject, since an event may refer to an object of any such type.
        resolver.object = [this](std::string_view path) -> engine::EngineObject* {
            return path == "fx/spark" ? &spark : nullptr;
        };
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    engine::testkit::LogCapture log;
    qzAtlas hero{"hero"};
    qzTextureInfo walk0{"walk0"}, walk1{"walk1"}, spark{"spark"};
    // The values point at walk0 and walk1 above, and the keys have to match the paths that the
    // writer produces, or the round trip would lose its frames.
    std::map<std::string, qzTextureInfo*> regions{{"hero/walk0", &walk0}, {"hero/walk1", &walk1}};
    ClipResolver resolver;
};

// Fills a clip with values that mostly differ from the defaults, writes it, reads the text back
// and compares field by field. A value equal to its default would prove little, as a reader that
// skipped the field would pass too.
TEST_F(ClipFileTest, AClipReadsBackAsItWasWritten) {
    Clip clip("walk");
    clip.wrapMode = engine::WrapMode::PingPong;
    clip.stopAction = Clip::StopAction::Hide;
    clip.frameRate(12);
    clip.AddFrame(&walk0, 2);
    clip.AddFrame(&walk1, 1);
    // A frame without a picture is legal and must keep its place and its length of 3.
    clip.AddFrame(nullptr, 3);
    // The event at frame 3 is added before the one at frame 1, so the order checked after reading
    // (1, then 3) shows that events are kept by frame and not by insertion.
    Clip::EventInfo& step = clip.AddEmptyEvent(3);
    step.methodName = "OnStep";
    step.paramType = Clip::ParamType::Float;
    step.floatParam = 0.1f;
    step.stringParam = "left";
    step.msgOptions = engine::SendOptions::DontRequireReceiver;
    Clip::EventInfo& burst = clip.AddEmptyEvent(1);
    burst.methodName = "Burst";
    burst.paramType = Clip::ParamType::Object;
    burst.objectParam = &spark;
    clip.speed = -1.5f;

    ClipPaths paths;
    // Objects have no path of their own here, so the writer asks this callback. For the spark it
    // gives "fx/spark", the one path that resolver.object knows.
    paths.object = [](const engine::EngineObject& o) { return "fx/" + o.name(); };
    const std::string json = clipToJson(clip, paths);
    // The comma in the searched text marks the end of the number, so a longer form such as
    // 0.100000001 would not match.
    EXPECT_NE(json.find("\"floatParam\": 0.1,"), std::string::npos) << json; // the shortest decimal
    EXPECT_NE(json.find("\"textureInfo\": \"hero/walk0\""), std::string::npos) << json;

    const auto back = parseClip(json, "walk.json", resolver);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "walk");
    EXPECT_EQ(back->wrapMode, engine::WrapMode::PingPong);
    EXPECT_EQ(back->stopAction, Clip::StopAction::Hide);
    EXPECT_EQ(back->frameRate(), 12.0f);
    EXPECT_EQ(back->frameInfos, clip.frameInfos);
    ASSERT_EQ(back->eventInfos.size(), 2u);
    const Clip::EventInfo& first = *back->eventInfos[0];
    EXPECT_EQ(first.frame, 1);
    EXPECT_EQ(first.methodName, "Burst");
    EXPECT_EQ(first.objectParam.get(), &spark);
    const Clip::EventInfo& second = *back->eventInfos[1];
    EXPECT_EQ(second.frame, 3);
    EXPECT_EQ(second.paramType, Clip::ParamType::Float);
    EXPECT_EQ(second.floatParam, 0.1f);
    EXPECT_EQ(second.stringParam, "left");
    // Nothing above set intParam on this event, so -1 is its default coming through the round trip
    // unchanged.
    EXPECT_EQ(second.intParam, -1);
    EXPECT_EQ(second.msgOptions, engine::SendOptions::DontRequireReceiver);
    EXPECT_EQ(back->speed, -1.5f);
    // Writing the copy again must give the same text, which also covers written fields that have
    // no check of their own above, such as those left untouched on the Burst event.
    EXPECT_EQ(clipToJson(*back, paths), json);
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 0u);
}

// Covers input that the writer would not produce itself: enumerations given as numbers next to one
// given by name, left-out fields, and events out of order.
TEST_F(ClipFileTest, StoredNumbersDefaultsAndUnsortedEventsAreRead) {
    const auto clip = parseClip(R"({ "kind": "qzSpriteAnimationClip", "name": "swing", "wrapMode": 4,
        "stopAction": 3, "frameRate_": 29.6,
        "frameInfos": [ { "textureInfo": "hero/walk1" }, { "frames": 0 } ],
        "eventInfos": [ { "frame": 9, "paramType": 3, "intParam": 5, "msgOptions": 1 },
                        { "frame": 2, "methodName": "A", "paramType": "Bool" } ] })",
                                "swing.json", resolver);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->wrapMode, engine::WrapMode::PingPong);
    EXPECT_EQ(clip->stopAction, Clip::StopAction::Destroy);
    // The stored 29.6 comes out as 30, so the rate is rounded to a whole number and not cut down
    // to 29.
    EXPECT_EQ(clip->frameRate(), 30.0f);
    // A left-out "frames" means 1, while a stored 0 stays 0. A left-out "textureInfo" gives a
    // frame without a picture.
    EXPECT_EQ(clip->frameInfos, (std::vector<Clip::FrameInfo>{{&walk1, 1}, {nullptr, 0}}));
    ASSERT_EQ(clip->eventInfos.size(), 2u);
    // The file lists frame 9 before frame 2, so index 0 holding frame 2 shows that reading sorts
    // the events.
    EXPECT_EQ(clip->eventInfos[0]->frame, 2);
    // This event stores a type but no value, so the check is on what boolParam() gives for an
    // untouched event.
    EXPECT_TRUE(clip->eventInfos[0]->boolParam());
    EXPECT_EQ(clip->eventInfos[1]->intParam, 5);
    EXPECT_EQ(clip->eventInfos[1]->msgOptions, engine::SendOptions::DontRequireReceiver);
    EXPECT_EQ(clip->speed, 1.0f);

    // "kind" alone is enough for a valid clip, and everything else falls back to a default.
    const auto empty = parseClip(R"({"kind": "qzSpriteAnimationClip"})", "empty.json", resolver);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->wrapMode, engine::WrapMode::Once);
    EXPECT_EQ(empty->frameRate(), 60.0f);
}

// A reference that cannot be found is a softer failure than a malformed field: the clip is still
// returned, and the log names the file, the field with its index, and the path.
TEST_F(ClipFileTest, AnUnresolvedReferenceStaysNoneAndTheRestLoads) {
    const auto clip = parseClip(R"({ "kind": "qzSpriteAnimationClip",
        "frameInfos": [ { "textureInfo": "hero/run0", "frames": 2 }, { "textureInfo": "hero/walk0" } ],
        "eventInfos": [ { "frame": 1, "paramType": "Object", "objectParam": "fx/none" } ] })",
                                "run.json", resolver);
    ASSERT_NE(clip, nullptr);
    // The unresolved frame keeps its slot and its length of 2, so the frames after it do not move
    // to an earlier time.
    EXPECT_EQ(clip->frameInfos, (std::vector<Clip::FrameInfo>{{nullptr, 2}, {&walk0, 1}}));
    EXPECT_FALSE(clip->eventInfos[0]->objectParam);
    EXPECT_TRUE(engine::log::wasCaptured(
        "run.json: field \"frameInfos[0].textureInfo\": no texture region at \"hero/run0\""));
    EXPECT_TRUE(
        engine::log::wasCaptured("run.json: field \"eventInfos[0].objectParam\": no object at \"fx/none\""));
}

// Each case must give null and exactly one error line. A reader that went on after the first fault
// and reported a second one would fail here.
TEST_F(ClipFileTest, MalformedFilesAreRefusedNamingTheField) {
    struct Case {
        const char* json;
        const char* line; // start of the one error line
    };
    // Some values sit close to accepted ones: wrapMode 4 and msgOptions 1 are read in the test
    // above, while 3 and 2 are refused. A fractional event frame such as 1.5 is refused too,
    // although a fractional frame rate is rounded.
    const std::vector<Case> cases{
        {R"({"name": "x"})", "bad.json: field \"kind\": missing"},
        {R"({"kind": "qzAtlas"})", "bad.json: field \"kind\": expected \"qzSpriteAnimationClip\""},
        {R"({"kind": "qzSpriteAnimationClip", "loop": true})", "bad.json: field \"loop\": unknown field"},
        {R"({"kind": "qzSpriteAnimationClip", "wrapMode": 3})",
         "bad.json: field \"wrapMode\": expected one of"},
        {R"({"kind": "qzSpriteAnimationClip", "stopAction": "Vanish"})",
         "bad.json: field \"stopAction\": expected one of"},
        {R"({"kind": "qzSpriteAnimationClip", "frameRate_": 0})",
         "bad.json: field \"frameRate_\": expected a number"},
        {R"({"kind": "qzSpriteAnimationClip", "frameInfos": [{"frames": -1}]})",
         "bad.json: field \"frameInfos[0].frames\": expected an integer from 0"},
        {R"({"kind": "qzSpriteAnimationClip", "frameInfos": {}})",
         "bad.json: field \"frameInfos\": expected an array"},
        {R"({"kind": "qzSpriteAnimationClip", "eventInfos": [{"frame": 1.5}]})",
         "bad.json: field \"eventInfos[0].frame\": expected an integer"},
        {R"({"kind": "qzSpriteAnimationClip", "eventInfos": [{"msgOptions": 2}]})",
         "bad.json: field \"eventInfos[0].msgOptions\": expected one of"},
        {R"({"kind": "qzSpriteAnimationClip", "eventInfos": [{"method": "A"}]})",
         "bad.json: field \"eventInfos[0].method\": unknown field"},
        {R"({"kind": "qzSpriteAnimationClip", "speed": "fast"})",
         "bad.json: field \"speed\": expected a number"},
        {R"({"kind": "qzSpriteAnimationClip", )", "bad.json: not a valid clip"},
        {R"([1, 2])", "bad.json: field \"(top level)\": expected an object"},
    };
    for (const Case& c : cases) {
        // Without this the lines of earlier cases would still be there and the count of one below
        // would fail from the second case on.
        engine::log::clearCaptured();
        EXPECT_EQ(parseClip(c.json, "bad.json", resolver), nullptr) << c.json;
        const auto lines = engine::log::captured();
        // An assertion and not an expectation, because lines[0] is read next and must exist.
        ASSERT_EQ(lines.size(), 1u) << c.json;
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        // A reverse search that starts at position 0 can match nowhere but at the start, so this
        // is a "starts with" test. The rest of the message, such as the list of accepted names,
        // stays free to change.
        EXPECT_EQ(lines[0].text.rfind(c.line, 0), 0u) << lines[0].text;
    }
}

TEST_F(ClipFileTest, FilesOnDisk) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "zel_clip_file_test";
    std::filesystem::create_directories(dir);
    Clip clip("walk");
    clip.AddFrame(&walk0, 4);
    // The load below needs this file, so a failed save ends the test here.
    ASSERT_TRUE(saveClipFile(clip, dir / "walk.json"));
    const auto back = loadClipFile(dir / "walk.json", resolver);
    ASSERT_NE(back, nullptr);
    // No paths were passed to the save, so this also shows that the default region path is one the
    // resolver understands.
    EXPECT_EQ(back->frameInfos, clip.frameInfos);

    EXPECT_EQ(loadClipFile(dir / "missing.json", resolver), nullptr);
    const auto lines = engine::log::captured();
    // Guards back() on the next line, which is undefined on an empty container.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("missing.json: cannot be read"), std::string::npos) << lines.back().text;
    // The parent folders do not exist. Saving reports failure and does not create them.
    EXPECT_FALSE(saveClipFile(clip, dir / "no" / "such" / "dir.json"));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace qz2D
