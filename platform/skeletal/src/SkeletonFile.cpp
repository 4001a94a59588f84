// SkeletonFile.cpp — reading skeleton files.
//
// The fields are read through render/detail/JsonFields.h, so the errors read like those of clips and
// atlases: a rule broken throws Detail::Malformed, which parseSkeleton catches and logs as one line.
#include "platform/skeletal/SkeletonFile.h"

#include "framework/render/detail/JsonFields.h"
#include "framework/render/qzAtlas.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// Builds a SkeletonData from JSON text, checking each rule as the fields are read. Loading a
// folder passes each file's text to parseSkeleton, which reads bones first, then attachments and
// clips, because those two look bones up by name in the list built so far. Items are appended only
// after their own checks, so a duplicate test compares with earlier items alone. Finished
// skeletons are named by resource path and moved into the world.
template <> struct qz2D::Detail::EnumTable<skeletal::KeyCurve> {
    static constexpr std::array<EnumEntry, 2> entries{{{"Linear", 0}, {"Smooth", 1}}};
    static constexpr bool byNumber = false;
};

namespace skeletal {

namespace {

using qz2D::Detail::Fields;
using qz2D::Detail::Json;
using qz2D::Detail::Malformed;

constexpr const char* kSkeletonKind = "Skeleton";
// Passed as a bound where a number has no limit of its own.
constexpr float kHuge = std::numeric_limits<float>::max();

// Shared by bones and attachment offsets; a key left out leaves the value the pose already holds.
void readPose(Fields& f, BonePose& pose) {
    f.vec2("position", pose.position);
    f.numberFrom("rotation", pose.rotation);
    f.vec2("scale", pose.scale);
}

// The index of the bone named by the text at `key`; Malformed when it names none.
int boneAt(Fields& f, const char* key, const SkeletonData& skeleton, int missing) {
    std::string name;
    f.text(key, name);
    // An absent key is told apart from a name that matches nothing. The caller's fallback is -1
    // for a parent, which makes a root, and 0 for an attachment, which puts it on the first bone.
    if (!f.find(key))
        return missing;
    const int index = skeleton.boneIndex(name);
    if (index < 0)
        throw Malformed{f.path(key), "no bone \"" + name + "\""};
    return index;
}

void readBone(Fields& f, SkeletonData& skeleton) {
    BoneData bone;
    f.text("name", bone.name);
    // Parents, attachments and clips refer to bones by name, so an unnamed bone could not be
    // referred to clearly.
    if (bone.name.empty())
        throw Malformed{f.path("name"), "a bone needs a name"};
    if (skeleton.boneIndex(bone.name) >= 0)
        throw Malformed{f.path("name"), "a second bone \"" + bone.name + "\""};
    // Only bones listed before can be parents, so the tree composes in list order.
    bone.parent = boneAt(f, "parent", skeleton, -1);
    readPose(f, bone.setup);
    f.finish();
    // The bone joins the list only now, so one that names itself as parent is refused as unknown.
    skeleton.bones.push_back(std::move(bone));
}

void readAttachment(Fields& f, SkeletonData& skeleton) {
    AttachmentData a;
    f.text("name", a.name);
    // Falling back to bone 0 is valid because parseSkeleton refuses an empty bone list before it
    // reads attachments.
    a.bone = boneAt(f, "bone", skeleton, 0);
    f.text("frame", a.frame);
    readPose(f, a.offset);
    f.color("color", a.color);
    f.numberFrom("depth", a.depth);
    f.finish();
    // The name becomes the child object's name in SkeletonPlayer::attach, so an unnamed attachment
    // goes by its frame.
    if (a.name.empty())
        a.name = a.frame;
    // Must come before the frame lookup, which goes through the atlas pointer.
    if (!skeleton.atlas)
        throw Malformed{f.path("frame"), "attachments need the skeleton's \"atlas\""};
    if (!skeleton.atlas->GetTextureInfoByName(a.frame))
        throw Malformed{f.path("frame"), "no frame \"" + a.frame + "\" in " + skeleton.atlas->name()};
    skeleton.attachments.push_back(std::move(a));
}

void readKeys(const Json& list, const std::string& path, Channel channel, float duration, Timeline& line) {
    // An empty list is refused here, since sampleKeys would answer (0, 0) for it and a scale
    // channel would then shrink the bone to nothing.
    if (!list.is_array() || list.empty())
        throw Malformed{path, "expected a list of at least one key"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        Fields k(list[i], path + "[" + std::to_string(i) + "]");
        Key key;
        k.number("time", key.time, 0, duration);
        // Without this a key lacking a time would quietly keep the default one.
        if (!k.find("time"))
            throw Malformed{k.path("time"), "a key needs a time"};
        // Equal times are refused too: sampleKeys divides by the gap between neighbouring keys, so
        // times 0, 0.5, 0.5 would leave a segment of length 0.
        if (!line.keys.empty() && key.time <= line.keys.back().time)
            throw Malformed{k.path("time"), "keys must come in increasing time"};
        // Rotation is a single number kept in x, the part ClipData::pose reads; y is unused for
        // this channel.
        if (channel == Channel::Rotation)
            k.number("value", key.value.x, -kHuge, kHuge);
        else
            k.vec2("value", key.value);
        if (!k.find("value"))
            throw Malformed{k.path("value"), "a key needs a value"};
        k.enumeration("curve", key.curve);
        k.finish();
        line.keys.push_back(key);
    }
}

void readClipBones(const Json& bones, const std::string& path, const SkeletonData& skeleton, ClipData& clip) {
    if (!bones.is_object())
        throw Malformed{path, "expected an object of bone names, got " + qz2D::Detail::typeName(bones)};
    for (const auto& [name, channels] : bones.items()) {
        const std::string bonePath = path + "." + name;
        const int bone = skeleton.boneIndex(name);
        if (bone < 0)
            throw Malformed{bonePath, "no bone \"" + name + "\""};
        Fields f(channels, bonePath);
        // This order, not the file's, decides the order of a bone's timelines.
        constexpr std::array<std::pair<const char*, Channel>, 3> kChannels{
            {{"rotation", Channel::Rotation},
             {"translation", Channel::Translation},
             {"scale", Channel::Scale}}};
        for (const auto& [key, channel] : kChannels) {
            // A channel left out makes no timeline, so the bone keeps its setup value there.
            if (const Json* keys = f.find(key)) {
                Timeline line{bone, channel, {}};
                readKeys(*keys, f.path(key), channel, clip.duration, line);
                clip.timelines.push_back(std::move(line));
            }
        }
        // Comes after the known channels have been looked up, so that a misspelt one is refused as
        // an unknown key.
        f.finish();
    }
}

void readClip(Fields& f, SkeletonData& skeleton) {
    ClipData clip;
    f.text("name", clip.name);
    // Only given names must be unique; several clips may be unnamed and are then told apart by
    // index.
    if (!clip.name.empty() && skeleton.clipIndex(clip.name) >= 0)
        throw Malformed{f.path("name"), "a second clip \"" + clip.name + "\""};
    f.number("duration", clip.duration, 0, kHuge);
    // The range check above lets 0 through, so it is refused here. The duration has to be settled
    // before bones and events are read, as it bounds their times.
    if (!(clip.duration > 0))
        throw Malformed{f.path("duration"), "expected a duration above 0"};
    f.boolean("loop", clip.loop);
    if (const Json* bones = f.find("bones"))
        readClipBones(*bones, f.path("bones"), skeleton, clip);
    f.list("events", "events", [&](const Json& v, const std::string& prefix) {
        Fields e(v, prefix);
        ClipEvent event;
        e.number("time", event.time, 0, clip.duration);
        e.text("name", event.name);
        e.finish();
        // Unlike keys, events may share a time; they then stay in the file's order.
        if (!clip.events.empty() && event.time < clip.events.back().time)
            throw Malformed{e.path("time"), "events must come in time order"};
        clip.events.push_back(std::move(event));
    });
    f.finish();
    skeleton.clips.push_back(std::move(clip));
}

} // namespace

AtlasResolver atlasesOf(const engine::World& world) {
    // The resolver holds a reference to the world, so it must not outlive it.
    return [&world](std::string_view path) { return world.load<qz2D::qzAtlas>(path); };
}

std::unique_ptr<SkeletonData> parseSkeleton(std::string_view text, std::string_view fileName,
                                            const AtlasResolver& atlases) {
    return qz2D::Detail::readDocument(fileName, "not a valid skeleton", [&] {
        const Json json = Json::parse(text.begin(), text.end());
        auto skeleton = std::make_unique<SkeletonData>();
        Fields f(json, "");
        qz2D::Detail::checkKind(f, kSkeletonKind);
        if (const std::optional<std::string> atlas = f.reference("atlas")) {
            // An empty resolver counts as finding nothing, so a file that names an atlas is then
            // refused.
            skeleton->atlas = atlases ? atlases(*atlas) : nullptr;
            if (!skeleton->atlas)
                throw Malformed{"atlas", "no atlas at \"" + *atlas + "\""};
        }
        f.list("bones", "bones", [&](const Json& v, const std::string& prefix) {
            Fields bone(v, prefix);
            readBone(bone, *skeleton);
        });
        if (skeleton->bones.empty())
            throw Malformed{"bones", "a skeleton needs at least one bone"};
        // The parents are repeated as a plain list because composeBones takes them as a span of
        // indices, in step with the bones.
        for (const BoneData& bone : skeleton->bones)
            skeleton->parents.push_back(bone.parent);
        f.list("attachments", "attachments", [&](const Json& v, const std::string& prefix) {
            Fields a(v, prefix);
            readAttachment(a, *skeleton);
        });
        f.list("clips", "clips", [&](const Json& v, const std::string& prefix) {
            Fields clip(v, prefix);
            readClip(clip, *skeleton);
        });
        f.finish();
        return skeleton;
    });
}

std::unique_ptr<SkeletonData> loadSkeletonFile(const std::filesystem::path& file,
                                               const AtlasResolver& atlases) {
    const std::optional<std::string> text = qz2D::Detail::readFile(file);
    // An unreadable file gives null just as a refused one does, so callers test one result.
    return text ? parseSkeleton(*text, file.string(), atlases) : nullptr;
}

int registerSkeletonFolder(engine::World& world, const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        engine::log::error("skeletal: no skeleton folder " + folder.string());
        return 0;
    }
    const std::vector<std::filesystem::path> files = engine::files::filesIn(folder, ".json", true, ec);
    // A listing error is logged but does not end the call; whatever files were returned are still
    // loaded.
    if (ec)
        engine::log::error("skeletal: cannot read " + folder.string() + ": " + ec.message());
    const AtlasResolver atlases = atlasesOf(world);
    int registered = 0;
    for (const std::filesystem::path& file : files) {
        std::unique_ptr<SkeletonData> skeleton = loadSkeletonFile(file, atlases);
        if (!skeleton)
            continue; // the loader logged why
        // For folder assets/skeletal, the file assets/skeletal/heroes/runner.json becomes
        // heroes/runner and then skeletal/heroes/runner. generic_string keeps forward slashes on
        // every platform.
        std::filesystem::path relative = file.lexically_relative(folder);
        relative.replace_extension();
        const std::string path = std::string(kSkeletonPathPrefix) + relative.generic_string();
        // Has to precede the move below, which leaves the pointer null. Players show this name in
        // their warnings.
        skeleton->setName(path);
        world.addResource(path, std::move(skeleton));
        ++registered;
    }
    return registered;
}

} // namespace skeletal
