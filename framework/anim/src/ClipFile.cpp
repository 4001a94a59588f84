// ClipFile.cpp — reading and writing frame animation clips as JSON.
//
// A malformed value is reported by throwing Malformed inside this file; every entry point catches it,
// logs it and returns nothing, so no exception leaves the loader.
#include "anim/ClipFile.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "render/qzAtlas.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace qz2D {
namespace {

using Json = nlohmann::ordered_json;
using Clip = qzSpriteAnimationClip;

constexpr const char* kClipKind = "qzSpriteAnimationClip";

struct Malformed {
    std::string field;   // path of the field, e.g. eventInfos[2].frame
    std::string problem; // what is wrong with it
};

std::string typeName(const Json& v) {
    if (v.is_number_integer())
        return "an integer";
    if (v.is_number())
        return "a number";
    return std::string("a ") + v.type_name();
}

// Stored names and numbers of the enumerations; the first name of a number is the one written.
struct EnumEntry {
    const char* name;
    int value;
};
template <class E> struct EnumTable;
template <> struct EnumTable<engine::WrapMode> {
    static constexpr std::array<EnumEntry, 6> entries{
        {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}, {"Clamp", 1}}};
};
template <> struct EnumTable<Clip::StopAction> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"DoNothing", 0}, {"DefaultSprite", 1}, {"Hide", 2}, {"Destroy", 3}}};
};
template <> struct EnumTable<Clip::ParamType> {
    static constexpr std::array<EnumEntry, 6> entries{
        {{"None", 0}, {"String", 1}, {"Float", 2}, {"Int", 3}, {"Bool", 4}, {"Object", 5}}};
};
template <> struct EnumTable<engine::SendOptions> {
    static constexpr std::array<EnumEntry, 2> entries{{{"RequireReceiver", 0}, {"DontRequireReceiver", 1}}};
};

// The keys of one JSON object, read by name; finish() rejects the keys nobody read.
class Fields {
public:
    Fields(const Json& object, std::string prefix) : object_(object), prefix_(std::move(prefix)) {
        if (!object.is_object())
            throw Malformed{prefix_.empty() ? "(top level)" : prefix_,
                            "expected an object, got " + typeName(object)};
    }

    std::string path(std::string_view key) const {
        return prefix_.empty() ? std::string(key) : prefix_ + "." + std::string(key);
    }

    const Json* find(const char* key) {
        const auto it = object_.find(key);
        if (it == object_.end())
            return nullptr;
        read_.insert(key);
        return &*it;
    }

    void integer(const char* key, int& out, long long lo = std::numeric_limits<int>::min()) {
        if (const Json* v = find(key))
            out = toInt(*v, path(key), lo);
    }
    void text(const char* key, std::string& out) {
        if (const Json* v = find(key)) {
            if (!v->is_string())
                throw Malformed{path(key), "expected a string, got " + typeName(*v)};
            out = v->get<std::string>();
        }
    }
    // A finite number of at least `lo`.
    void number(const char* key, float& out, float lo = -std::numeric_limits<float>::max()) {
        if (const Json* v = find(key)) {
            if (!v->is_number())
                throw Malformed{path(key), "expected a number, got " + typeName(*v)};
            const double d = v->get<double>();
            if (!(d >= double(lo) && d <= double(std::numeric_limits<float>::max())))
                throw Malformed{path(key), "expected a number from " + shortest(lo) + " up"};
            out = float(d);
        }
    }
    template <class E> void enumeration(const char* key, E& out) {
        const Json* v = find(key);
        if (!v)
            return;
        for (const EnumEntry& e : EnumTable<E>::entries)
            if ((v->is_string() && v->get<std::string>() == e.name) ||
                (v->is_number_integer() && v->get<long long>() == e.value)) {
                out = E(e.value);
                return;
            }
        std::string allowed;
        for (const EnumEntry& e : EnumTable<E>::entries)
            allowed +=
                (allowed.empty() ? "" : ", ") + std::string(e.name) + " (" + std::to_string(e.value) + ")";
        throw Malformed{path(key), "expected one of " + allowed};
    }
    // A path or null; none when absent or null.
    std::optional<std::string> reference(const char* key) {
        const Json* v = find(key);
        if (!v || v->is_null())
            return std::nullopt;
        if (!v->is_string())
            throw Malformed{path(key), "expected a path or null, got " + typeName(*v)};
        return v->get<std::string>();
    }
    // An array, or none when absent.
    const Json* array(const char* key, const char* ofWhat) {
        const Json* v = find(key);
        if (v && !v->is_array())
            throw Malformed{path(key),
                            std::string("expected an array of ") + ofWhat + ", got " + typeName(*v)};
        return v;
    }

    void finish() const {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!read_.count(it.key()))
                throw Malformed{path(it.key()), "unknown field"};
    }

private:
    static int toInt(const Json& v, const std::string& field, long long lo) {
        if (!v.is_number_integer())
            throw Malformed{field, "expected an integer, got " + typeName(v)};
        const long long hi = std::numeric_limits<int>::max();
        const bool tooLarge = v.is_number_unsigned() && v.get<unsigned long long>() > (unsigned long long)hi;
        const long long value = tooLarge ? hi + 1 : v.get<long long>();
        if (value < lo || value > hi)
            throw Malformed{field,
                            "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi)};
        return int(value);
    }
    static std::string shortest(float f) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        return std::string(buf, r.ptr);
    }

    const Json& object_;
    std::string prefix_;
    std::set<std::string, std::less<>> read_;
};

// Where the loader is: the file for error lines and the resolver for references.
struct Context {
    std::string_view file;
    const ClipResolver& resolver;

    void unresolved(const std::string& field, const char* what, const std::string& path) const {
        engine::log::error(std::string(file) + ": field \"" + field + "\": no " + what + " at \"" + path +
                           "\"");
    }
};

void readFrameInfo(Fields& f, Clip::FrameInfo& info, const Context& ctx) {
    if (const auto path = f.reference("textureInfo")) {
        qzTextureInfo* region = ctx.resolver.textureInfo ? ctx.resolver.textureInfo(*path) : nullptr;
        if (!region)
            ctx.unresolved(f.path("textureInfo"), "texture region", *path);
        info.textureInfo = region;
    }
    f.integer("frames", info.frames, 0);
    f.finish();
}

void readEventInfo(Fields& f, Clip::EventInfo& event, const Context& ctx) {
    f.integer("frame", event.frame);
    f.text("methodName", event.methodName);
    f.enumeration("paramType", event.paramType);
    f.text("stringParam", event.stringParam);
    f.number("floatParam", event.floatParam);
    f.integer("intParam", event.intParam);
    if (const auto path = f.reference("objectParam")) {
        engine::EngineObject* object = ctx.resolver.object ? ctx.resolver.object(*path) : nullptr;
        if (!object)
            ctx.unresolved(f.path("objectParam"), "object", *path);
        event.objectParam = object;
    }
    f.enumeration("msgOptions", event.msgOptions);
    f.finish();
}

std::optional<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::log::error(file.string() + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------- writing

// The shortest decimal that reads back as the same float, so files show 0.1 rather than 0.100000001.
double readable(float f) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

template <class E> Json enumJson(E e) {
    for (const EnumEntry& entry : EnumTable<E>::entries)
        if (entry.value == int(e))
            return entry.name;
    return int(e);
}

Json regionPath(const engine::Ref<qzTextureInfo>& info, const ClipPaths& paths) {
    if (!info)
        return nullptr;
    if (paths.textureInfo)
        return paths.textureInfo(*info);
    return info->atlas ? info->atlas->name() + "/" + info->name() : info->name();
}

Json objectPath(const engine::Ref<engine::EngineObject>& object, const ClipPaths& paths) {
    if (!object)
        return nullptr;
    return paths.object ? paths.object(*object) : object->name();
}

} // namespace

ClipResolver ClipResolver::fromWorld(const engine::World& world) {
    ClipResolver r;
    r.textureInfo = [&world](std::string_view path) { return world.load<qzTextureInfo>(path); };
    r.object = [&world](std::string_view path) { return world.findResource(path); };
    return r;
}

std::unique_ptr<qzSpriteAnimationClip> parseClip(std::string_view text, std::string_view fileName,
                                                 const ClipResolver& resolver) {
    try {
        const Json json = Json::parse(text.begin(), text.end());
        const Context ctx{fileName, resolver};
        auto clip = std::make_unique<Clip>();
        Fields f(json, "");
        if (!f.find("kind"))
            throw Malformed{"kind", std::string("missing; expected \"") + kClipKind + "\""};
        std::string kind;
        f.text("kind", kind);
        if (kind != kClipKind)
            throw Malformed{"kind", std::string("expected \"") + kClipKind + "\", got \"" + kind + "\""};
        std::string name;
        f.text("name", name);
        clip->setName(name);
        f.enumeration("wrapMode", clip->wrapMode);
        f.enumeration("stopAction", clip->stopAction);
        float rate = clip->frameRate_;
        f.number("frameRate_", rate, 1.0f);
        clip->frameRate(rate);
        if (const Json* infos = f.array("frameInfos", "frame infos"))
            for (std::size_t i = 0; i < infos->size(); ++i) {
                Fields info((*infos)[i], "frameInfos[" + std::to_string(i) + "]");
                readFrameInfo(info, clip->frameInfos.emplace_back(), ctx);
            }
        if (const Json* events = f.array("eventInfos", "events"))
            for (std::size_t i = 0; i < events->size(); ++i) {
                Fields event((*events)[i], "eventInfos[" + std::to_string(i) + "]");
                auto e = std::make_shared<Clip::EventInfo>();
                readEventInfo(event, *e, ctx);
                clip->AddEvent(std::move(e));
            }
        f.number("speed", clip->speed);
        f.finish();
        return clip;
    } catch (const Malformed& m) {
        engine::log::error(std::string(fileName) + ": field \"" + m.field + "\": " + m.problem);
    } catch (const Json::exception& e) {
        engine::log::error(std::string(fileName) + ": not a valid clip (" + e.what() + ")");
    }
    return nullptr;
}

std::unique_ptr<qzSpriteAnimationClip> loadClipFile(const std::filesystem::path& file,
                                                    const ClipResolver& resolver) {
    const std::optional<std::string> text = readText(file);
    return text ? parseClip(*text, file.string(), resolver) : nullptr;
}

std::string clipToJson(const qzSpriteAnimationClip& clip, const ClipPaths& paths) {
    Json j;
    j["kind"] = kClipKind;
    j["name"] = clip.name();
    j["wrapMode"] = enumJson(clip.wrapMode);
    j["stopAction"] = enumJson(clip.stopAction);
    j["frameRate_"] = readable(clip.frameRate_);
    j["frameInfos"] = Json::array();
    for (const Clip::FrameInfo& info : clip.frameInfos)
        j["frameInfos"].push_back(
            {{"textureInfo", regionPath(info.textureInfo, paths)}, {"frames", info.frames}});
    j["eventInfos"] = Json::array();
    for (const auto& e : clip.eventInfos) {
        if (!e)
            continue;
        Json event;
        event["frame"] = e->frame;
        event["methodName"] = e->methodName;
        event["paramType"] = enumJson(e->paramType);
        event["stringParam"] = e->stringParam;
        event["floatParam"] = readable(e->floatParam);
        event["intParam"] = e->intParam;
        event["objectParam"] = objectPath(e->objectParam, paths);
        event["msgOptions"] = enumJson(e->msgOptions);
        j["eventInfos"].push_back(std::move(event));
    }
    j["speed"] = readable(clip.speed);
    return j.dump(2) + "\n";
}

bool saveClipFile(const qzSpriteAnimationClip& clip, const std::filesystem::path& file,
                  const ClipPaths& paths) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << clipToJson(clip, paths);
    out.close();
    if (!out) {
        engine::log::error(file.string() + ": cannot be written");
        return false;
    }
    return true;
}

} // namespace qz2D
