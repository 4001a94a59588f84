// BitmapFontFile.cpp — reading and writing bitmap fonts as JSON.
//
// A malformed value is reported by throwing Malformed inside this file; every entry point catches it,
// logs it and returns nothing, so no exception leaves the loader.
#include "text/BitmapFontFile.h"

#include "engine/Log.h"
#include "engine/World.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace qz2D {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kKind = "qzBitmapFont";

struct Malformed {
    std::string field;   // path of the field, e.g. charInfos[3].xadvance
    std::string problem; // what is wrong with it
};

std::string typeName(const Json& v) {
    if (v.is_number_integer())
        return "an integer";
    if (v.is_number())
        return "a number";
    return std::string("a ") + v.type_name();
}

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
        auto it = object_.find(key);
        if (it == object_.end())
            return nullptr;
        read_.insert(key);
        return &*it;
    }
    void integer(const char* key, std::int32_t& out) {
        const Json* v = find(key);
        if (!v)
            return;
        constexpr long long lo = std::numeric_limits<std::int32_t>::min();
        constexpr long long hi = std::numeric_limits<std::int32_t>::max();
        if (!v->is_number_integer())
            throw Malformed{path(key), "expected an integer, got " + typeName(*v)};
        const bool fits = v->is_number_unsigned() ? v->get<unsigned long long>() <= (unsigned long long)hi
                                                  : (v->get<long long>() >= lo && v->get<long long>() <= hi);
        if (!fits)
            throw Malformed{path(key),
                            "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi)};
        out = std::int32_t(v->get<long long>());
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
    // A path or null; none also when the key is absent.
    std::optional<std::string> reference(const char* key) {
        const Json* v = find(key);
        if (!v || v->is_null())
            return std::nullopt;
        if (!v->is_string())
            throw Malformed{path(key), "expected a path or null, got " + typeName(*v)};
        return v->get<std::string>();
    }
    // Calls read(element, prefix) for each element of the array at `key`.
    template <class Read> void list(const char* key, const char* what, Read read) {
        const Json* v = find(key);
        if (!v)
            return;
        if (!v->is_array())
            throw Malformed{path(key), std::string("expected an array of ") + what + ", got " + typeName(*v)};
        for (std::size_t i = 0; i < v->size(); ++i)
            read((*v)[i], path(key) + "[" + std::to_string(i) + "]");
    }
    void finish() const {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!read_.count(it.key()))
                throw Malformed{path(it.key()), "unknown field"};
    }

private:
    const Json& object_;
    std::string prefix_;
    std::set<std::string, std::less<>> read_;
};

qzBitmapFont::CharInfo readCharInfo(const Json& v, const std::string& prefix) {
    Fields f(v, prefix);
    qzBitmapFont::CharInfo c;
    f.integer("id", c.id);
    f.integer("trim_x", c.trim_x);
    f.integer("trim_y", c.trim_y);
    f.integer("x", c.x);
    f.integer("y", c.y);
    f.integer("width", c.width);
    f.integer("height", c.height);
    f.integer("xoffset", c.xoffset);
    f.integer("yoffset", c.yoffset);
    f.integer("xadvance", c.xadvance);
    f.boolean("rotated", c.rotated);
    f.finish();
    return c;
}

qzBitmapFont::KerningInfo readKerning(const Json& v, const std::string& prefix) {
    Fields f(v, prefix);
    qzBitmapFont::KerningInfo k;
    f.integer("first", k.first);
    f.integer("second", k.second);
    f.integer("amount", k.amount);
    f.finish();
    return k;
}

std::unique_ptr<qzBitmapFont> readFont(const Json& json, std::string_view fileName,
                                       const AssetResolver& resolver) {
    auto font = std::make_unique<qzBitmapFont>();
    Fields f(json, "");
    std::string kind;
    if (!f.find("kind"))
        throw Malformed{"kind", std::string("missing; expected \"") + kKind + "\""};
    f.text("kind", kind);
    if (kind != kKind)
        throw Malformed{"kind", std::string("expected \"") + kKind + "\", got \"" + kind + "\""};
    std::string name;
    f.text("name", name);
    font->setName(name);
    f.text("rawFontGUID", font->rawFontGUID);
    f.text("rawTextureGUID", font->rawTextureGUID);
    f.text("rawAtlasGUID", font->rawAtlasGUID);
    if (auto path = f.reference("texture")) {
        engine::Texture2D* t = resolver.texture ? resolver.texture(*path) : nullptr;
        if (!t)
            engine::log::error(std::string(fileName) + ": field \"texture\": no texture at \"" + *path +
                               "\"");
        font->texture = t;
    }
    f.list("charInfos", "glyphs", [&](const Json& v, const std::string& prefix) {
        font->charInfos.push_back(readCharInfo(v, prefix));
    });
    f.list("kernings", "kerning pairs", [&](const Json& v, const std::string& prefix) {
        font->kernings.push_back(readKerning(v, prefix));
    });
    f.integer("baseLine", font->baseLine);
    f.integer("lineHeight", font->lineHeight);
    f.integer("size", font->size);
    f.finish();
    return font;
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

Json charInfoJson(const qzBitmapFont::CharInfo& c) {
    Json j;
    j["id"] = c.id;
    j["trim_x"] = c.trim_x;
    j["trim_y"] = c.trim_y;
    j["x"] = c.x;
    j["y"] = c.y;
    j["width"] = c.width;
    j["height"] = c.height;
    j["xoffset"] = c.xoffset;
    j["yoffset"] = c.yoffset;
    j["xadvance"] = c.xadvance;
    j["rotated"] = c.rotated;
    return j;
}

} // namespace

std::unique_ptr<qzBitmapFont> parseBitmapFont(std::string_view text, std::string_view fileName,
                                              const AssetResolver& resolver) {
    try {
        const Json json = Json::parse(text.begin(), text.end());
        return readFont(json, fileName, resolver);
    } catch (const Malformed& m) {
        engine::log::error(std::string(fileName) + ": field \"" + m.field + "\": " + m.problem);
    } catch (const Json::parse_error& e) {
        engine::log::error(std::string(fileName) + ": not valid JSON (" + e.what() + ")");
    } catch (const Json::exception& e) {
        engine::log::error(std::string(fileName) + ": cannot be read as a bitmap font (" + e.what() + ")");
    }
    return nullptr;
}

std::unique_ptr<qzBitmapFont> loadBitmapFontFile(const std::filesystem::path& file,
                                                 const AssetResolver& resolver) {
    const std::optional<std::string> text = readText(file);
    return text ? parseBitmapFont(*text, file.string(), resolver) : nullptr;
}

std::string bitmapFontToJson(const qzBitmapFont& font, const AssetPaths& paths) {
    Json j;
    j["kind"] = kKind;
    j["name"] = font.name();
    j["rawFontGUID"] = font.rawFontGUID;
    j["rawTextureGUID"] = font.rawTextureGUID;
    j["rawAtlasGUID"] = font.rawAtlasGUID;
    if (const engine::Texture2D* t = font.texture.get())
        j["texture"] = paths.texture ? paths.texture(*t) : t->name();
    else
        j["texture"] = nullptr;
    j["charInfos"] = Json::array();
    for (const qzBitmapFont::CharInfo& c : font.charInfos)
        j["charInfos"].push_back(charInfoJson(c));
    j["kernings"] = Json::array();
    for (const qzBitmapFont::KerningInfo& k : font.kernings)
        j["kernings"].push_back(Json{{"first", k.first}, {"second", k.second}, {"amount", k.amount}});
    j["baseLine"] = font.baseLine;
    j["lineHeight"] = font.lineHeight;
    j["size"] = font.size;
    return j.dump(2) + "\n";
}

bool saveBitmapFontFile(const qzBitmapFont& font, const std::filesystem::path& file,
                        const AssetPaths& paths) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bitmapFontToJson(font, paths);
    out.close();
    if (!out) {
        engine::log::error(file.string() + ": cannot be written");
        return false;
    }
    return true;
}

AssetResolver assetResolverWithFonts(const engine::World& world) {
    AssetResolver r = AssetResolver::fromWorld(world);
    r.bitmapFont = [&world](std::string_view path) {
        return engine::Ref<qzBitmapFont>(world.load<qzBitmapFont>(path));
    };
    return r;
}

AssetPaths assetPathsWithFonts(AssetPaths paths) {
    paths.bitmapFont = [](const engine::Ref<qzBitmapFont>& font) {
        return font ? font->name() : std::string();
    };
    return paths;
}

} // namespace qz2D
