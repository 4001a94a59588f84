// AssetFile.cpp — reading and writing texture regions and atlases as JSON.
//
// A malformed value is reported by throwing Malformed inside this file; every entry point catches it,
// logs it and returns nothing, so no exception leaves the loader.
#include "render/AssetFile.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

namespace qz2D {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kAtlasKind = "qzAtlas";
constexpr const char* kTextureInfoKind = "qzTextureInfo";

struct Malformed {
    std::string field;   // path of the field, e.g. textureInfos[2].width
    std::string problem; // what is wrong with it
};

std::string typeName(const Json& v) {
    if (v.is_number_integer())
        return "an integer";
    if (v.is_number())
        return "a number";
    return std::string("a ") + v.type_name();
}

// The enumerations' stored names, in value order.
template <class E> struct EnumNames;
template <> struct EnumNames<qzAtlas::Algorithm> {
    static constexpr std::array<const char*, 3> names{"Basic", "Tree", "MaxRect"};
};
template <> struct EnumNames<qzAtlas::SortBy> {
    static constexpr std::array<const char*, 5> names{"UseBest", "Width", "Height", "Area", "Name"};
};
template <> struct EnumNames<qzAtlas::SortOrder> {
    static constexpr std::array<const char*, 3> names{"UseBest", "Ascending", "Descending"};
};
template <> struct EnumNames<qzAtlas::PaddingMode> {
    static constexpr std::array<const char*, 3> names{"None", "Auto", "Custom"};
};

// Where the loader is: the file for error lines and the resolver for references.
struct Context {
    std::string_view file;
    const AssetResolver& resolver;

    void unresolved(const std::string& field, const std::string& what, const std::string& path) const {
        engine::log::error(std::string(file) + ": field \"" + field + "\": no " + what + " at \"" + path +
                           "\"");
    }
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

    // The value at `key`, or none when the key is absent.
    const Json* find(const char* key) {
        auto it = object_.find(key);
        if (it == object_.end())
            return nullptr;
        read_.insert(key);
        return &*it;
    }

    void integer(const char* key, int& out, long long lo = std::numeric_limits<int>::min(),
                 long long hi = std::numeric_limits<int>::max()) {
        if (const Json* v = find(key))
            out = toInt(*v, path(key), lo, hi);
    }
    void boolean(const char* key, bool& out) {
        if (const Json* v = find(key)) {
            if (!v->is_boolean())
                throw Malformed{path(key), "expected true or false, got " + typeName(*v)};
            out = v->get<bool>();
        }
    }
    void text(const char* key, std::string& out) {
        if (const Json* v = find(key)) {
            if (!v->is_string())
                throw Malformed{path(key), "expected a string, got " + typeName(*v)};
            out = v->get<std::string>();
        }
    }
    void number(const char* key, float& out, float lo, float hi) {
        if (const Json* v = find(key)) {
            out = toFloat(*v, path(key));
            if (!(out >= lo && out <= hi))
                throw Malformed{path(key), "expected a number from " + shortest(lo) + " to " + shortest(hi)};
        }
    }
    void color(const char* key, engine::Color& out) {
        if (const Json* v = find(key)) {
            const auto c = floats<4>(*v, path(key), "[r, g, b, a]");
            out = {c[0], c[1], c[2], c[3]};
        }
    }
    void vec2(const char* key, engine::Vec2& out) {
        if (const Json* v = find(key)) {
            const auto c = floats<2>(*v, path(key), "[x, y]");
            out = {c[0], c[1]};
        }
    }
    template <class E> void enumeration(const char* key, E& out) {
        if (const Json* v = find(key)) {
            const auto& names = EnumNames<E>::names;
            if (v->is_string())
                for (std::size_t i = 0; i < names.size(); ++i)
                    if (v->get<std::string>() == names[i]) {
                        out = E(int(i));
                        return;
                    }
            std::string allowed;
            for (const char* n : names)
                allowed += (allowed.empty() ? "" : ", ") + std::string(n);
            throw Malformed{path(key), "expected one of " + allowed};
        }
    }
    // A path or null; absent keys leave `out` unchanged.
    std::optional<std::string> reference(const char* key) {
        const Json* v = find(key);
        if (!v || v->is_null())
            return std::nullopt;
        if (!v->is_string())
            throw Malformed{path(key), "expected a path or null, got " + typeName(*v)};
        return v->get<std::string>();
    }

    void finish() const {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!read_.count(it.key()))
                throw Malformed{path(it.key()), "unknown field"};
    }

    static int toInt(const Json& v, const std::string& field, long long lo, long long hi) {
        if (!v.is_number_integer())
            throw Malformed{field, "expected an integer, got " + typeName(v)};
        const bool isUnsigned = v.is_number_unsigned();
        const long long value =
            isUnsigned ? (long long)std::min<unsigned long long>(v.get<unsigned long long>(),
                                                                 std::numeric_limits<long long>::max())
                       : v.get<long long>();
        if (value < lo || value > hi)
            throw Malformed{field, "expected an integer from " + std::to_string(lo) + " to " +
                                       std::to_string(hi) + ", got " + std::to_string(value)};
        return int(value);
    }
    static float toFloat(const Json& v, const std::string& field) {
        if (!v.is_number())
            throw Malformed{field, "expected a number, got " + typeName(v)};
        const double d = v.get<double>();
        if (!(std::abs(d) <= double(std::numeric_limits<float>::max())))
            throw Malformed{field, "the number is out of range"};
        return float(d);
    }
    static std::string shortest(float f) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, f);
        return std::string(buf, r.ptr);
    }

private:
    template <std::size_t N>
    static std::array<float, N> floats(const Json& v, const std::string& field, const char* shape) {
        if (!v.is_array() || v.size() != N)
            throw Malformed{field, std::string("expected ") + shape};
        std::array<float, N> out{};
        for (std::size_t i = 0; i < N; ++i)
            out[i] = toFloat(v[i], field + "[" + std::to_string(i) + "]");
        return out;
    }

    const Json& object_;
    std::string prefix_;
    std::set<std::string, std::less<>> read_;
};

// A dice list must hold its two cell sizes and whole entries.
void checkDiceData(const std::vector<int>& dice, const std::string& field) {
    if (dice.empty())
        return;
    if (dice.size() < 2)
        throw Malformed{field, "a dice list starts with the cell width and height"};
    if (dice[0] <= 0 || dice[1] <= 0)
        throw Malformed{field, "the dice cell size must be positive"};
    for (std::size_t i = 2; i < dice.size();) {
        const int first = dice[i];
        const std::size_t length = first >= 0 ? 6 : (first == -2 || first == -3) ? 3 : first == -1 ? 1 : 0;
        if (length == 0)
            throw Malformed{field + "[" + std::to_string(i) + "]",
                            "not a dice entry: " + std::to_string(first)};
        if (i + length > dice.size())
            throw Malformed{field + "[" + std::to_string(i) + "]", "the dice entry is cut short"};
        i += length;
    }
}

constexpr long long kNonNegative = 0;
constexpr long long kIntMax = std::numeric_limits<int>::max();

// Reads the fields of a region; `standalone` regions may name their atlas.
void readTextureInfo(Fields& f, qzTextureInfo& info, const Context& ctx, bool standalone) {
    std::string name;
    f.text("name", name);
    info.setName(name);
    f.text("rawTextureGUID", info.rawTextureGUID);
    f.text("rawAtlasGUID", info.rawAtlasGUID);
    if (auto path = f.reference("texture")) {
        engine::Texture2D* t = ctx.resolver.texture ? ctx.resolver.texture(*path) : nullptr;
        if (!t)
            ctx.unresolved(f.path("texture"), "texture", *path);
        info.texture = t;
    }
    f.boolean("rotated", info.rotated);
    f.boolean("trim", info.trim);
    f.integer("trimThreshold", info.trimThreshold, 0, 255);
    f.integer("trim_x", info.trim_x, kNonNegative, kIntMax);
    f.integer("trim_y", info.trim_y, kNonNegative, kIntMax);
    f.integer("rawWidth", info.rawWidth, kNonNegative, kIntMax);
    f.integer("rawHeight", info.rawHeight, kNonNegative, kIntMax);
    f.integer("x", info.x, kNonNegative, kIntMax);
    f.integer("y", info.y, kNonNegative, kIntMax);
    f.integer("width", info.width, kNonNegative, kIntMax);
    f.integer("height", info.height, kNonNegative, kIntMax);
    f.vec2("center", info.center);
    f.integer("borderLeft", info.borderLeft, kNonNegative, kIntMax);
    f.integer("borderRight", info.borderRight, kNonNegative, kIntMax);
    f.integer("borderTop", info.borderTop, kNonNegative, kIntMax);
    f.integer("borderBottom", info.borderBottom, kNonNegative, kIntMax);
    if (standalone) {
        if (auto path = f.reference("atlas")) {
            qzAtlas* a = ctx.resolver.atlas ? ctx.resolver.atlas(*path) : nullptr;
            if (!a)
                ctx.unresolved(f.path("atlas"), "atlas", *path);
            info.atlas = a;
        }
    }
    if (const Json* dice = f.find("diceData")) {
        const std::string field = f.path("diceData");
        if (!dice->is_array())
            throw Malformed{field, "expected an array of integers, got " + typeName(*dice)};
        info.diceData.clear();
        for (std::size_t i = 0; i < dice->size(); ++i)
            info.diceData.push_back(Fields::toInt((*dice)[i], field + "[" + std::to_string(i) + "]",
                                                  std::numeric_limits<int>::min(), kIntMax));
        checkDiceData(info.diceData, field);
    }
    f.finish();
}

void checkKind(Fields& f, const char* kind) {
    std::string found;
    if (!f.find("kind"))
        throw Malformed{"kind", std::string("missing; expected \"") + kind + "\""};
    f.text("kind", found);
    if (found != kind)
        throw Malformed{"kind", std::string("expected \"") + kind + "\", got \"" + found + "\""};
}

std::optional<Json> parseJson(std::string_view text, std::string_view fileName) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        engine::log::error(std::string(fileName) + ": not valid JSON (" + e.what() + ")");
        return std::nullopt;
    }
}

void reportMalformed(std::string_view fileName, const Malformed& m) {
    engine::log::error(std::string(fileName) + ": field \"" + m.field + "\": " + m.problem);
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
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

Json colorJson(const engine::Color& c) {
    return Json::array({readable(c.r), readable(c.g), readable(c.b), readable(c.a)});
}

template <class E> Json enumJson(E e) {
    const auto& names = EnumNames<E>::names;
    const auto i = std::size_t(int(e));
    return i < names.size() ? Json(names[i]) : Json(int(e));
}

Json texturePath(const engine::Ref<engine::Texture2D>& t, const AssetPaths& paths) {
    if (!t)
        return nullptr;
    return paths.texture ? paths.texture(*t) : t->name();
}

Json textureInfoJson(const qzTextureInfo& info, const AssetPaths& paths, bool standalone) {
    Json j;
    if (standalone)
        j["kind"] = kTextureInfoKind;
    j["name"] = info.name();
    j["rawTextureGUID"] = info.rawTextureGUID;
    j["rawAtlasGUID"] = info.rawAtlasGUID;
    j["texture"] = texturePath(info.texture, paths);
    j["rotated"] = info.rotated;
    j["trim"] = info.trim;
    j["trimThreshold"] = info.trimThreshold;
    j["trim_x"] = info.trim_x;
    j["trim_y"] = info.trim_y;
    j["rawWidth"] = info.rawWidth;
    j["rawHeight"] = info.rawHeight;
    j["x"] = info.x;
    j["y"] = info.y;
    j["width"] = info.width;
    j["height"] = info.height;
    j["center"] = Json::array({readable(info.center.x), readable(info.center.y)});
    j["borderLeft"] = info.borderLeft;
    j["borderRight"] = info.borderRight;
    j["borderTop"] = info.borderTop;
    j["borderBottom"] = info.borderBottom;
    if (standalone) {
        if (info.atlas)
            j["atlas"] = paths.atlas ? paths.atlas(*info.atlas) : info.atlas->name();
        else
            j["atlas"] = nullptr;
    }
    j["diceData"] = info.diceData;
    return j;
}

bool writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        engine::log::error(file.string() + ": cannot be written");
        return false;
    }
    return true;
}

} // namespace

AssetResolver AssetResolver::fromWorld(const engine::World& world) {
    AssetResolver r;
    r.texture = [&world](std::string_view path) { return world.load<engine::Texture2D>(path); };
    r.atlas = [&world](std::string_view path) { return world.load<qzAtlas>(path); };
    return r;
}

std::optional<LoadedAtlas> parseAtlas(std::string_view text, std::string_view fileName,
                                      const AssetResolver& resolver) {
    const std::optional<Json> json = parseJson(text, fileName);
    if (!json)
        return std::nullopt;
    const Context ctx{fileName, resolver};
    try {
        LoadedAtlas loaded;
        loaded.atlas = std::make_unique<qzAtlas>();
        qzAtlas& a = *loaded.atlas;
        Fields f(*json, "");
        checkKind(f, kAtlasKind);
        std::string name;
        f.text("name", name);
        a.setName(name);
        f.integer("width", a.width, kNonNegative, kIntMax);
        f.integer("height", a.height, kNonNegative, kIntMax);
        if (const Json* infos = f.find("textureInfos")) {
            if (!infos->is_array())
                throw Malformed{"textureInfos", "expected an array of regions, got " + typeName(*infos)};
            std::set<std::string, std::less<>> names;
            for (std::size_t i = 0; i < infos->size(); ++i) {
                const std::string prefix = "textureInfos[" + std::to_string(i) + "]";
                auto info = std::make_unique<qzTextureInfo>();
                Fields rf((*infos)[i], prefix);
                readTextureInfo(rf, *info, ctx, false);
                if (!names.insert(info->name()).second)
                    throw Malformed{prefix + ".name", "a second region named \"" + info->name() + "\""};
                info->atlas = &a;
                a.textureInfos.emplace_back(info.get());
                loaded.textureInfos.push_back(std::move(info));
            }
        }
        if (const Json* fonts = f.find("bitmapFonts")) {
            if (!fonts->is_array())
                throw Malformed{"bitmapFonts", "expected an array of paths, got " + typeName(*fonts)};
            for (std::size_t i = 0; i < fonts->size(); ++i) {
                const std::string field = "bitmapFonts[" + std::to_string(i) + "]";
                const Json& v = (*fonts)[i];
                if (!v.is_string())
                    throw Malformed{field, "expected a path, got " + typeName(v)};
                const std::string path = v.get<std::string>();
                engine::Ref<qzBitmapFont> font;
                if (resolver.bitmapFont)
                    font = resolver.bitmapFont(path);
                if (!font)
                    ctx.unresolved(field, "bitmap font", path);
                else
                    a.bitmapFonts.push_back(font);
            }
        }
        if (auto path = f.reference("texture")) {
            engine::Texture2D* t = resolver.texture ? resolver.texture(*path) : nullptr;
            if (!t)
                ctx.unresolved("texture", "texture", *path);
            a.texture = t;
        }
        f.boolean("customBuildColor", a.customBuildColor);
        f.color("buildColor", a.buildColor);
        f.boolean("useContourBleed", a.useContourBleed);
        f.boolean("usePaddingBleed", a.usePaddingBleed);
        f.boolean("trimElements", a.trimElements);
        f.integer("trimThreshold_", a.trimThreshold_, 1, 255);
        f.boolean("readable", a.readable);
        f.color("bgColor", a.bgColor);
        f.boolean("showCheckerboard", a.showCheckerboard);
        f.enumeration("algorithm", a.algorithm);
        f.enumeration("sortBy", a.sortBy);
        f.enumeration("sortOrder", a.sortOrder);
        f.enumeration("paddingMode", a.paddingMode);
        f.integer("customPadding", a.customPadding, kNonNegative, kIntMax);
        f.boolean("allowRotate", a.allowRotate);
        f.color("elementBgColor", a.elementBgColor);
        f.color("elementSelectColor", a.elementSelectColor);
        f.number("scale_", a.scale_, 0.1f, 2.0f);
        f.boolean("needRebuild", a.needRebuild);
        f.boolean("needLayout", a.needLayout);
        f.finish();
        return loaded;
    } catch (const Malformed& m) {
        reportMalformed(fileName, m);
        return std::nullopt;
    } catch (const Json::exception& e) {
        engine::log::error(std::string(fileName) + ": cannot be read as an atlas (" + e.what() + ")");
        return std::nullopt;
    }
}

std::optional<LoadedAtlas> loadAtlasFile(const std::filesystem::path& file, const AssetResolver& resolver) {
    const std::optional<std::string> text = readText(file);
    return text ? parseAtlas(*text, file.string(), resolver) : std::nullopt;
}

std::unique_ptr<qzTextureInfo> parseTextureInfo(std::string_view text, std::string_view fileName,
                                                const AssetResolver& resolver) {
    const std::optional<Json> json = parseJson(text, fileName);
    if (!json)
        return nullptr;
    const Context ctx{fileName, resolver};
    try {
        auto info = std::make_unique<qzTextureInfo>();
        Fields f(*json, "");
        checkKind(f, kTextureInfoKind);
        readTextureInfo(f, *info, ctx, true);
        return info;
    } catch (const Malformed& m) {
        reportMalformed(fileName, m);
        return nullptr;
    } catch (const Json::exception& e) {
        engine::log::error(std::string(fileName) + ": cannot be read as a texture region (" + e.what() + ")");
        return nullptr;
    }
}

std::unique_ptr<qzTextureInfo> loadTextureInfoFile(const std::filesystem::path& file,
                                                   const AssetResolver& resolver) {
    const std::optional<std::string> text = readText(file);
    return text ? parseTextureInfo(*text, file.string(), resolver) : nullptr;
}

qzAtlas& addAtlasResources(engine::World& world, const std::string& path, LoadedAtlas loaded) {
    for (auto& info : loaded.textureInfos) {
        const std::string at = path + "/" + info->name();
        world.addResource(at, std::move(info));
    }
    return static_cast<qzAtlas&>(world.addResource(path, std::move(loaded.atlas)));
}

std::string atlasToJson(const qzAtlas& a, const AssetPaths& paths) {
    Json j;
    j["kind"] = kAtlasKind;
    j["name"] = a.name();
    j["width"] = a.width;
    j["height"] = a.height;
    j["textureInfos"] = Json::array();
    for (const auto& info : a.textureInfos)
        if (info)
            j["textureInfos"].push_back(textureInfoJson(*info, paths, false));
    j["bitmapFonts"] = Json::array();
    for (const auto& font : a.bitmapFonts) {
        if (!font)
            continue;
        if (paths.bitmapFont)
            j["bitmapFonts"].push_back(paths.bitmapFont(font));
        else
            engine::log::error("atlas " + a.name() +
                               ": a bitmap font is left out (no path for bitmap fonts)");
    }
    j["texture"] = texturePath(a.texture, paths);
    j["customBuildColor"] = a.customBuildColor;
    j["buildColor"] = colorJson(a.buildColor);
    j["useContourBleed"] = a.useContourBleed;
    j["usePaddingBleed"] = a.usePaddingBleed;
    j["trimElements"] = a.trimElements;
    j["trimThreshold_"] = a.trimThreshold_;
    j["readable"] = a.readable;
    j["bgColor"] = colorJson(a.bgColor);
    j["showCheckerboard"] = a.showCheckerboard;
    j["algorithm"] = enumJson(a.algorithm);
    j["sortBy"] = enumJson(a.sortBy);
    j["sortOrder"] = enumJson(a.sortOrder);
    j["paddingMode"] = enumJson(a.paddingMode);
    j["customPadding"] = a.customPadding;
    j["allowRotate"] = a.allowRotate;
    j["elementBgColor"] = colorJson(a.elementBgColor);
    j["elementSelectColor"] = colorJson(a.elementSelectColor);
    j["scale_"] = readable(a.scale_);
    j["needRebuild"] = a.needRebuild;
    j["needLayout"] = a.needLayout;
    return j.dump(2) + "\n";
}

std::string textureInfoToJson(const qzTextureInfo& info, const AssetPaths& paths) {
    return textureInfoJson(info, paths, true).dump(2) + "\n";
}

bool saveAtlasFile(const qzAtlas& atlas, const std::filesystem::path& file, const AssetPaths& paths) {
    return writeText(file, atlasToJson(atlas, paths));
}

bool saveTextureInfoFile(const qzTextureInfo& info, const std::filesystem::path& file,
                         const AssetPaths& paths) {
    return writeText(file, textureInfoToJson(info, paths));
}

} // namespace qz2D
