// BitmapFontFile.cpp — reading and writing bitmap fonts as JSON.
//
// The fields are read and written through render/detail/JsonFields.h: a malformed value throws
// Detail::Malformed, which every entry point catches and logs, so no exception leaves the loader.
#include "framework/text/BitmapFontFile.h"

#include "framework/render/detail/JsonFields.h"
#include "platform/engine/World.h"

namespace qz2D {
namespace {

using Detail::Fields;
using Detail::Json;

// bitmapFontToJson writes this value under "kind" and readFont checks it before it reads any other
// field, so both sides must keep using the one constant.
constexpr const char* kKind = "qzBitmapFont";

// The keys must match the ones charInfoJson writes. A field added to only one of the two is lost
// when a font is saved and loaded again.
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

// The writing side of these three keys is the kerning loop in bitmapFontToJson; change both
// together.
qzBitmapFont::KerningInfo readKerning(const Json& v, const std::string& prefix) {
    Fields f(v, prefix);
    qzBitmapFont::KerningInfo k;
    f.integer("first", k.first);
    f.integer("second", k.second);
    f.integer("amount", k.amount);
    f.finish();
    return k;
}

// Runs inside Detail::readDocument, because a malformed field throws out of here. The unique_ptr
// then destroys the half-filled font, so a caller gets a complete font or none.
std::unique_ptr<qzBitmapFont> readFont(const Json& json, std::string_view fileName,
                                       const AssetResolver& resolver) {
    auto font = std::make_unique<qzBitmapFont>();
    Fields f(json, "");
    Detail::checkKind(f, kKind);
    std::string name;
    f.text("name", name);
    font->setName(name);
    f.text("rawFontGUID", font->rawFontGUID);
    f.text("rawTextureGUID", font->rawTextureGUID);
    f.text("rawAtlasGUID", font->rawAtlasGUID);
    f.resolve("texture", fileName, "texture", resolver.texture, font->texture);
    // Glyphs are appended in the order of the file, and an id that occurs twice is kept twice;
    // nothing is sorted or merged here.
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

// Null comes back at either of two stages: the text is not JSON, or a field in it is malformed. No
// font file is opened here; fileName is only passed along, so text already in memory can be parsed
// under any label.
std::unique_ptr<qzBitmapFont> parseBitmapFont(std::string_view text, std::string_view fileName,
                                              const AssetResolver& resolver) {
    const std::optional<Json> json = Detail::parseJson(text, fileName);
    if (!json)
        return nullptr;
    return Detail::readDocument(fileName, "cannot be read as a bitmap font",
                                [&] { return readFont(*json, fileName, resolver); });
}

std::unique_ptr<qzBitmapFont> loadBitmapFontFile(const std::filesystem::path& file,
                                                 const AssetResolver& resolver) {
    const std::optional<std::string> text = Detail::readFile(file);
    return text ? parseBitmapFont(*text, file.string(), resolver) : nullptr;
}

std::string bitmapFontToJson(const qzBitmapFont& font, const AssetPaths& paths) {
    Json j;
    j["kind"] = kKind;
    j["name"] = font.name();
    j["rawFontGUID"] = font.rawFontGUID;
    j["rawTextureGUID"] = font.rawTextureGUID;
    j["rawAtlasGUID"] = font.rawAtlasGUID;
    // A texture that is unset or destroyed is written as null. Without a paths.texture function
    // the texture's own name stands in for its path, and the resolver used for loading has to
    // understand whichever string was written.
    if (const engine::Texture2D* t = font.texture.get())
        j["texture"] = paths.texture ? paths.texture(*t) : t->name();
    else
        j["texture"] = nullptr;
    // Starting from an explicit array makes a font without glyphs write [] instead of leaving the
    // key out; the kernings below do the same.
    j["charInfos"] = Json::array();
    for (const qzBitmapFont::CharInfo& c : font.charInfos)
        j["charInfos"].push_back(charInfoJson(c));
    j["kernings"] = Json::array();
    // The nested braces build an object, not an array: first 65, second 86, amount -2 becomes
    // {"first": 65, "second": 86, "amount": -2}, which readKerning takes back.
    for (const qzBitmapFont::KerningInfo& k : font.kernings)
        j["kernings"].push_back(Json{{"first", k.first}, {"second", k.second}, {"amount", k.amount}});
    j["baseLine"] = font.baseLine;
    j["lineHeight"] = font.lineHeight;
    j["size"] = font.size;
    return j.dump(2) + "\n";
}

bool saveBitmapFontFile(const qzBitmapFont& font, const std::filesystem::path& file,
                        const AssetPaths& paths) {
    return Detail::writeFile(file, bitmapFontToJson(font, paths));
}

AssetResolver assetResolverWithFonts(const engine::World& world) {
    AssetResolver r = AssetResolver::fromWorld(world);
    // The lambda holds the world by reference, so the returned resolver and its copies must not be
    // used after the world is gone.
    r.bitmapFont = [&world](std::string_view path) {
        return engine::Ref<qzBitmapFont>(world.load<qzBitmapFont>(path));
    };
    return r;
}

// Works on its own copy of the paths, so the caller's object keeps its bitmapFont function. A font
// reference that is none gives an empty string.
AssetPaths assetPathsWithFonts(AssetPaths paths) {
    paths.bitmapFont = [](const engine::Ref<qzBitmapFont>& font) {
        return font ? font->name() : std::string();
    };
    return paths;
}

} // namespace qz2D
