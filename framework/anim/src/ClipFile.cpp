// ClipFile.cpp — reading and writing frame animation clips as JSON.
//
// The fields are read and written through render/detail/JsonFields.h: a malformed value throws
// Detail::Malformed, which every entry point catches and logs, so no exception leaves the loader.
#include "framework/anim/ClipFile.h"

#include "framework/render/detail/JsonFields.h"
#include "framework/render/qzAtlas.h"
#include "platform/engine/World.h"

#include <array>
#include <optional>
#include <utility>

namespace qz2D {
namespace {

using Clip = qzSpriteAnimationClip;
using Detail::EnumEntry;
using Detail::Fields;
using Detail::Json;

// Turns JSON text into a sprite animation clip and a clip back into JSON. loadClipFile reads the
// text and hands it to parseClip, which fills a new clip field by field through the small read
// helpers; saveClipFile writes the text that clipToJson builds. References go through callbacks in
// both directions: a resolver turns paths into objects on reading, and ClipPaths may supply the
// paths on writing. Reader and writer share the key names and the enumeration tables, so a key
// changed on one side must change on the other.
constexpr const char* kClipKind = "qzSpriteAnimationClip";

} // namespace

// Stored names and numbers of the enumerations; the first name of a number is the one written.
template <> struct Detail::EnumTable<engine::WrapMode> {
    // Order matters where numbers repeat: "Once" and "Clamp" are both 1, so a clip stored as
    // "Clamp" is written back as "Once".
    static constexpr std::array<EnumEntry, 6> entries{
        {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}, {"Clamp", 1}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<Clip::StopAction> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"DoNothing", 0}, {"DefaultSprite", 1}, {"Hide", 2}, {"Destroy", 3}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<Clip::ParamType> {
    static constexpr std::array<EnumEntry, 6> entries{
        {{"None", 0}, {"String", 1}, {"Float", 2}, {"Int", 3}, {"Bool", 4}, {"Object", 5}}};
    static constexpr bool byNumber = true;
};
template <> struct Detail::EnumTable<engine::SendOptions> {
    static constexpr std::array<EnumEntry, 2> entries{{{"RequireReceiver", 0}, {"DontRequireReceiver", 1}}};
    static constexpr bool byNumber = true;
};

namespace {

// Where the loader is: the file for error lines and the resolver for references.
struct Context {
    // A view and a reference: parseClip keeps the Context on its stack, and it must not outlive
    // that call.
    std::string_view file;
    const ClipResolver& resolver;
};

void readFrameInfo(Fields& f, Clip::FrameInfo& info, const Context& ctx) {
    f.resolve("textureInfo", ctx.file, "texture region", ctx.resolver.textureInfo, info.textureInfo);
    f.integer("frames", info.frames, 0);
    f.finish();
}

// Every parameter field is read, whatever paramType selects. A Bool parameter has no key of its
// own, since it lives in intParam.
void readEventInfo(Fields& f, Clip::EventInfo& event, const Context& ctx) {
    f.integer("frame", event.frame);
    f.text("methodName", event.methodName);
    f.enumeration("paramType", event.paramType);
    f.text("stringParam", event.stringParam);
    f.numberFrom("floatParam", event.floatParam);
    f.integer("intParam", event.intParam);
    f.resolve("objectParam", ctx.file, "object", ctx.resolver.object, event.objectParam);
    f.enumeration("msgOptions", event.msgOptions);
    f.finish();
}

// ---------------------------------------------------------------- writing

Json regionPath(const engine::Ref<qzTextureInfo>& info, const ClipPaths& paths) {
    if (!info)
        return nullptr;
    // A path function from the caller wins over the default naming.
    if (paths.textureInfo)
        return paths.textureInfo(*info);
    // Region "run0" of atlas "hero" becomes "hero/run0"; without an atlas it is just "run0".
    return info->atlas ? info->atlas->name() + "/" + info->name() : info->name();
}

Json objectPath(const engine::Ref<engine::EngineObject>& object, const ClipPaths& paths) {
    if (!object)
        return nullptr;
    // Without a path function the bare object name is written, with no folder or owner in front.
    return paths.object ? paths.object(*object) : object->name();
}

} // namespace

ClipResolver ClipResolver::fromWorld(const engine::World& world) {
    ClipResolver r;
    // Both lambdas hold the world by reference, so the resolver must not be used after the world
    // is gone.
    r.textureInfo = [&world](std::string_view path) { return world.load<qzTextureInfo>(path); };
    r.object = [&world](std::string_view path) { return world.findResource(path); };
    return r;
}

std::unique_ptr<qzSpriteAnimationClip> parseClip(std::string_view text, std::string_view fileName,
                                                 const ClipResolver& resolver) {
    // A parse error is worded like any other failure of a clip.
    return Detail::readDocument(fileName, "not a valid clip", [&] {
        const Json json = Json::parse(text.begin(), text.end());
        const Context ctx{fileName, resolver};
        // Owned from the start, so a malformed field that throws halfway frees the partly filled
        // clip.
        auto clip = std::make_unique<Clip>();
        Fields f(json, "");
        Detail::checkKind(f, kClipKind);
        std::string name;
        f.text("name", name);
        clip->setName(name);
        f.enumeration("wrapMode", clip->wrapMode);
        f.enumeration("stopAction", clip->stopAction);
        float rate = clip->frameRate_;
        f.numberFrom("frameRate_", rate, 1.0f);
        // Goes through the setter, not the public field, so that the rate is stored whole: 12.5
        // becomes 12 and 13.5 becomes 14.
        clip->frameRate(rate);
        f.list("frameInfos", "frame infos", [&](const Json& v, const std::string& prefix) {
            Fields info(v, prefix);
            // Appended straight to the list, so file order is playback order. The reference from
            // emplace_back is valid only until the next one grows the vector.
            readFrameInfo(info, clip->frameInfos.emplace_back(), ctx);
        });
        f.list("eventInfos", "events", [&](const Json& v, const std::string& prefix) {
            Fields event(v, prefix);
            auto e = std::make_shared<Clip::EventInfo>();
            readEventInfo(event, *e, ctx);
            // The event is filled before it is added, because AddEvent places it by its frame.
            // Events stored at frames 5, 2, 5 end up as 2, 5, 5, the two fives in file order.
            clip->AddEvent(std::move(e));
        });
        f.numberFrom("speed", clip->speed);
        f.finish();
        return clip;
    });
}

std::unique_ptr<qzSpriteAnimationClip> loadClipFile(const std::filesystem::path& file,
                                                    const ClipResolver& resolver) {
    const std::optional<std::string> text = Detail::readFile(file);
    // The temporary from file.string() lives until parseClip returns, so the view of the name
    // stays valid. An unreadable file gives null without parsing.
    return text ? parseClip(*text, file.string(), resolver) : nullptr;
}

std::string clipToJson(const qzSpriteAnimationClip& clip, const ClipPaths& paths) {
    Json j;
    j["kind"] = kClipKind;
    j["name"] = clip.name();
    j["wrapMode"] = Detail::enumJson(clip.wrapMode);
    j["stopAction"] = Detail::enumJson(clip.stopAction);
    j["frameRate_"] = Detail::readable(clip.frameRate_);
    // Set explicitly so that a clip without frames still writes an empty list.
    j["frameInfos"] = Json::array();
    for (const Clip::FrameInfo& info : clip.frameInfos)
        j["frameInfos"].push_back(
            {{"textureInfo", regionPath(info.textureInfo, paths)}, {"frames", info.frames}});
    j["eventInfos"] = Json::array();
    for (const auto& e : clip.eventInfos) {
        // eventInfos is public, so it can hold null entries that AddEvent would have ignored; they
        // are left out of the file.
        if (!e)
            continue;
        // Parameters that paramType does not select are written too, so their values survive a
        // save and reload.
        Json event;
        event["frame"] = e->frame;
        event["methodName"] = e->methodName;
        event["paramType"] = Detail::enumJson(e->paramType);
        event["stringParam"] = e->stringParam;
        event["floatParam"] = Detail::readable(e->floatParam);
        event["intParam"] = e->intParam;
        event["objectParam"] = objectPath(e->objectParam, paths);
        event["msgOptions"] = Detail::enumJson(e->msgOptions);
        j["eventInfos"].push_back(std::move(event));
    }
    j["speed"] = Detail::readable(clip.speed);
    return j.dump(2) + "\n";
}

bool saveClipFile(const qzSpriteAnimationClip& clip, const std::filesystem::path& file,
                  const ClipPaths& paths) {
    // The whole text is built before writeFile is called.
    return Detail::writeFile(file, clipToJson(clip, paths));
}

} // namespace qz2D
