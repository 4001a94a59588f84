// AssetFile.cpp — reading and writing texture regions and atlases as JSON.
//
// The fields are read and written through render/detail/JsonFields.h: a malformed value throws
// Detail::Malformed, which every entry point catches and logs, so no exception leaves the loader.
#include "framework/render/AssetFile.h"

#include "framework/render/detail/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <array>
#include <limits>
#include <set>
#include <utility>

namespace qz2D {
namespace {

using Detail::EnumEntry;
using Detail::Fields;
using Detail::Json;
using Detail::Malformed;
using Detail::typeName;

// Turns atlases and texture regions into JSON text and back. Reading parses the text, wraps each
// JSON object in a Fields and fills a new object from it; readTextureInfo serves both a region
// inside an atlas and a region file of its own. Writing mirrors this through textureInfoJson, and
// both sides must use the same keys, because finish() rejects a key that the reader did not ask
// for. A parsed atlas stays owned by its LoadedAtlas until addAtlasResources hands the regions and
// the atlas to the world.
constexpr const char* kAtlasKind = "qzAtlas";
constexpr const char* kTextureInfoKind = "qzTextureInfo";

// Where the loader is: the file for error lines and the resolver for references.
struct Context {
    // Both members only borrow, so a Context must not outlive the file name and the resolver given
    // to the parse call.
    std::string_view file;
    const AssetResolver& resolver;
};

// Integers out of range name the value read, too.
constexpr Detail::RangeText kRangeText = Detail::RangeText::BoundsAndValue;

} // namespace

// The enumerations' stored names, by name only.
template <> struct Detail::EnumTable<qzAtlas::Algorithm> {
    // Each number must equal the enumerator's own value: reading casts the number to the
    // enumeration, and writing looks up int(e) here.
    static constexpr std::array<EnumEntry, 3> entries{{{"Basic", 0}, {"Tree", 1}, {"MaxRect", 2}}};
    static constexpr bool byNumber = false;
};
template <> struct Detail::EnumTable<qzAtlas::SortBy> {
    static constexpr std::array<EnumEntry, 5> entries{
        {{"UseBest", 0}, {"Width", 1}, {"Height", 2}, {"Area", 3}, {"Name", 4}}};
    // With false, a file must say "Area"; a bare 3 is refused. A value without an entry would be
    // written as a bare number and then not read back, so a new enumerator needs its entry here.
    static constexpr bool byNumber = false;
};
template <> struct Detail::EnumTable<qzAtlas::SortOrder> {
    static constexpr std::array<EnumEntry, 3> entries{{{"UseBest", 0}, {"Ascending", 1}, {"Descending", 2}}};
    static constexpr bool byNumber = false;
};
template <> struct Detail::EnumTable<qzAtlas::PaddingMode> {
    static constexpr std::array<EnumEntry, 3> entries{{{"None", 0}, {"Auto", 1}, {"Custom", 2}}};
    static constexpr bool byNumber = false;
};

namespace {

// A dice list must hold its two cell sizes and whole entries.
void checkDiceData(const std::vector<int>& dice, const std::string& field) {
    // An empty list is valid and means that the region has no dice.
    if (dice.empty())
        return;
    if (dice.size() < 2)
        throw Malformed{field, "a dice list starts with the cell width and height"};
    if (dice[0] <= 0 || dice[1] <= 0)
        throw Malformed{field, "the dice cell size must be positive"};
    // i stands on the first value of an entry and moves by that entry's length, so the loop header
    // has no step. For 16, 16, -1, -2, 5, 6 it goes from 2 to 3 to 6 and ends exactly at the size.
    for (std::size_t i = 2; i < dice.size();) {
        const int first = dice[i];
        // The first value decides the length, and 0 marks a value that starts no entry. The
        // lengths must stay in step with entryLength() in DiceEnumerator.cpp, which walks the same
        // lists.
        const std::size_t length = first >= 0 ? 6 : (first == -2 || first == -3) ? 3 : first == -1 ? 1 : 0;
        if (length == 0)
            throw Malformed{field + "[" + std::to_string(i) + "]",
                            "not a dice entry: " + std::to_string(first)};
        // For 16, 16, -2, 5 the entry at index 2 needs three values, and 2 + 3 is more than 4, so
        // the error names diceData[2].
        if (i + length > dice.size())
            throw Malformed{field + "[" + std::to_string(i) + "]", "the dice entry is cut short"};
        i += length;
    }
}

constexpr long long kNonNegative = 0;
constexpr long long kIntMax = std::numeric_limits<int>::max();

// Reads the fields of a region; `standalone` regions may name their atlas.
void readTextureInfo(Fields& f, qzTextureInfo& info, const Context& ctx, bool standalone) {
    // The name goes through a local because it is set with setName(). Unlike the other fields, an
    // absent key therefore sets an empty name instead of leaving the old one.
    std::string name;
    f.text("name", name);
    info.setName(name);
    f.text("rawTextureGUID", info.rawTextureGUID);
    f.text("rawAtlasGUID", info.rawAtlasGUID);
    // A texture that does not resolve is logged and stored as none; the region still loads.
    f.resolve("texture", ctx.file, "texture", ctx.resolver.texture, info.texture);
    f.boolean("rotated", info.rotated);
    f.boolean("trim", info.trim);
    f.integer("trimThreshold", info.trimThreshold, 0, 255);
    // From here on, sizes, positions and borders may be 0 but not negative: -1 gives "expected an
    // integer from 0 to 2147483647, got -1".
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
    // Inside an atlas the key is not asked for, so finish() reports it as unknown; parseAtlas sets
    // the pointer to the enclosing atlas itself.
    if (standalone)
        f.resolve("atlas", ctx.file, "atlas", ctx.resolver.atlas, info.atlas);
    if (const Json* dice = f.array("diceData", "integers")) {
        const std::string field = f.path("diceData");
        // The stored list replaces the old one instead of extending it. Without the key, diceData
        // stays as it was.
        info.diceData.clear();
        // The whole int range is let through here, since negative values are legal markers;
        // checkDiceData judges them afterwards.
        for (std::size_t i = 0; i < dice->size(); ++i)
            info.diceData.push_back(f.toInt((*dice)[i], field + "[" + std::to_string(i) + "]",
                                            std::numeric_limits<int>::min(), kIntMax));
        checkDiceData(info.diceData, field);
    }
    // Must come after the last read, because a key not asked for by now counts as unknown.
    f.finish();
}

// ---------------------------------------------------------------- writing

Json texturePath(const engine::Ref<engine::Texture2D>& t, const AssetPaths& paths) {
    // null is what Fields::reference() reads back as no texture.
    if (!t)
        return nullptr;
    // Without a path function the texture's name is written, so the resolver used for reading has
    // to accept that name as a path.
    return paths.texture ? paths.texture(*t) : t->name();
}

Json textureInfoJson(const qzTextureInfo& info, const AssetPaths& paths, bool standalone) {
    Json j;
    // "kind" and "atlas" appear only in a region file. In an atlas's region either key would be
    // rejected as unknown when the file is read again.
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
    j["center"] = Detail::vec2Json(info.center);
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
    // An empty vector is written as [], which checkDiceData accepts.
    j["diceData"] = info.diceData;
    return j;
}

} // namespace

AssetResolver AssetResolver::fromWorld(const engine::World& world) {
    AssetResolver r;
    // The functions capture the world by reference, so it must outlive the resolver. No bitmapFont
    // function is set here; while that one is empty, parseAtlas logs each font path as unresolved.
    r.texture = [&world](std::string_view path) { return world.load<engine::Texture2D>(path); };
    r.atlas = [&world](std::string_view path) { return world.load<qzAtlas>(path); };
    return r;
}

std::optional<LoadedAtlas> parseAtlas(std::string_view text, std::string_view fileName,
                                      const AssetResolver& resolver) {
    const std::optional<Json> json = Detail::parseJson(text, fileName);
    if (!json)
        return std::nullopt;
    const Context ctx{fileName, resolver};
    // The return type is spelled out because readDocument value-initializes it on failure. Deduced
    // as LoadedAtlas, a failed read would give a present result without an atlas instead of
    // nullopt.
    return Detail::readDocument(fileName, "cannot be read as an atlas", [&]() -> std::optional<LoadedAtlas> {
        LoadedAtlas loaded;
        // The atlas lives on the heap, so the pointers that the regions keep to it stay valid when
        // loaded is moved.
        loaded.atlas = std::make_unique<qzAtlas>();
        qzAtlas& a = *loaded.atlas;
        Fields f(*json, "", kRangeText);
        // Checked before the other fields, so a file of another kind is reported as such and not
        // by its first unknown field.
        Detail::checkKind(f, kAtlasKind);
        std::string name;
        f.text("name", name);
        a.setName(name);
        f.integer("width", a.width, kNonNegative, kIntMax);
        f.integer("height", a.height, kNonNegative, kIntMax);
        // Region names must be unique, because addAtlasResources builds each region's resource
        // path from its name. Two regions without a name clash as well: the second fails at
        // textureInfos[1].name.
        std::set<std::string, std::less<>> names;
        f.list("textureInfos", "regions", [&](const Json& v, const std::string& prefix) {
            auto info = std::make_unique<qzTextureInfo>();
            // Each region gets its own Fields, so its unread keys are found separately and errors
            // carry the region's index.
            Fields rf(v, prefix, kRangeText);
            readTextureInfo(rf, *info, ctx, false);
            if (!names.insert(info->name()).second)
                throw Malformed{prefix + ".name", "a second region named \"" + info->name() + "\""};
            info->atlas = &a;
            // The atlas refers to the region while loaded owns it. The pointer has to be taken
            // before the move, which leaves info empty.
            a.textureInfos.emplace_back(info.get());
            loaded.textureInfos.push_back(std::move(info));
        });
        f.list("bitmapFonts", "paths", [&](const Json& v, const std::string& field) {
            if (!v.is_string())
                throw Malformed{field, "expected a path, got " + typeName(v)};
            const std::string path = v.get<std::string>();
            engine::Ref<qzBitmapFont> font;
            if (resolver.bitmapFont)
                font = resolver.bitmapFont(path);
            // A font that does not resolve is left out of the list, not stored as an empty
            // reference.
            if (!font)
                Fields::unresolved(fileName, field, "bitmap font", path);
            else
                a.bitmapFonts.push_back(font);
        });
        f.resolve("texture", fileName, "texture", resolver.texture, a.texture);
        f.boolean("customBuildColor", a.customBuildColor);
        f.color("buildColor", a.buildColor);
        f.boolean("useContourBleed", a.useContourBleed);
        f.boolean("usePaddingBleed", a.usePaddingBleed);
        f.boolean("trimElements", a.trimElements);
        // Starts at 1, whereas a region's own trimThreshold may be 0.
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
        // Both bounds are included. A stored 0.1 is rounded to float before the comparison, so it
        // equals 0.1f and passes.
        f.number("scale_", a.scale_, 0.1f, 2.0f);
        f.boolean("needRebuild", a.needRebuild);
        f.boolean("needLayout", a.needLayout);
        f.finish();
        return loaded;
    });
}

std::optional<LoadedAtlas> loadAtlasFile(const std::filesystem::path& file, const AssetResolver& resolver) {
    const std::optional<std::string> text = Detail::readFile(file);
    // The temporary from file.string() lasts until parseAtlas returns, which is as long as the
    // view of it is used.
    return text ? parseAtlas(*text, file.string(), resolver) : std::nullopt;
}

std::unique_ptr<qzTextureInfo> parseTextureInfo(std::string_view text, std::string_view fileName,
                                                const AssetResolver& resolver) {
    const std::optional<Json> json = Detail::parseJson(text, fileName);
    if (!json)
        return nullptr;
    const Context ctx{fileName, resolver};
    // Here the deduced type is a unique_ptr, so a failed read gives a null pointer.
    return Detail::readDocument(fileName, "cannot be read as a texture region", [&] {
        auto info = std::make_unique<qzTextureInfo>();
        Fields f(*json, "", kRangeText);
        Detail::checkKind(f, kTextureInfoKind);
        readTextureInfo(f, *info, ctx, true);
        return info;
    });
}

std::unique_ptr<qzTextureInfo> loadTextureInfoFile(const std::filesystem::path& file,
                                                   const AssetResolver& resolver) {
    const std::optional<std::string> text = Detail::readFile(file);
    return text ? parseTextureInfo(*text, file.string(), resolver) : nullptr;
}

qzAtlas& addAtlasResources(engine::World& world, const std::string& path, LoadedAtlas loaded) {
    for (auto& info : loaded.textureInfos) {
        // The path is built first, since the next call moves the region away. A region "button" of
        // the atlas "ui/main" is added as "ui/main/button".
        const std::string at = path + "/" + info->name();
        world.addResource(at, std::move(info));
    }
    // The atlas goes in after its regions. The cast relies on addResource returning the resource
    // just added.
    return static_cast<qzAtlas&>(world.addResource(path, std::move(loaded.atlas)));
}

std::string atlasToJson(const qzAtlas& a, const AssetPaths& paths) {
    Json j;
    j["kind"] = kAtlasKind;
    j["name"] = a.name();
    j["width"] = a.width;
    j["height"] = a.height;
    // Created up front, so an atlas without regions writes [] and not null, which the reader would
    // refuse as no array.
    j["textureInfos"] = Json::array();
    for (const auto& info : a.textureInfos)
        if (info)
            j["textureInfos"].push_back(textureInfoJson(*info, paths, false));
    j["bitmapFonts"] = Json::array();
    for (const auto& font : a.bitmapFonts) {
        if (!font)
            continue;
        // Fonts have no fallback to a name: without a path function each one is logged and
        // skipped, and the rest of the atlas is still written.
        if (paths.bitmapFont)
            j["bitmapFonts"].push_back(paths.bitmapFont(font));
        else
            engine::log::error("atlas " + a.name() +
                               ": a bitmap font is left out (no path for bitmap fonts)");
    }
    j["texture"] = texturePath(a.texture, paths);
    j["customBuildColor"] = a.customBuildColor;
    j["buildColor"] = Detail::colorJson(a.buildColor);
    j["useContourBleed"] = a.useContourBleed;
    j["usePaddingBleed"] = a.usePaddingBleed;
    j["trimElements"] = a.trimElements;
    j["trimThreshold_"] = a.trimThreshold_;
    j["readable"] = a.readable;
    j["bgColor"] = Detail::colorJson(a.bgColor);
    j["showCheckerboard"] = a.showCheckerboard;
    j["algorithm"] = Detail::enumJson(a.algorithm);
    j["sortBy"] = Detail::enumJson(a.sortBy);
    j["sortOrder"] = Detail::enumJson(a.sortOrder);
    j["paddingMode"] = Detail::enumJson(a.paddingMode);
    j["customPadding"] = a.customPadding;
    j["allowRotate"] = a.allowRotate;
    j["elementBgColor"] = Detail::colorJson(a.elementBgColor);
    j["elementSelectColor"] = Detail::colorJson(a.elementSelectColor);
    j["scale_"] = Detail::readable(a.scale_);
    j["needRebuild"] = a.needRebuild;
    j["needLayout"] = a.needLayout;
    return j.dump(2) + "\n";
}

std::string textureInfoToJson(const qzTextureInfo& info, const AssetPaths& paths) {
    return textureInfoJson(info, paths, true).dump(2) + "\n";
}

bool saveAtlasFile(const qzAtlas& atlas, const std::filesystem::path& file, const AssetPaths& paths) {
    // The text is complete before writeFile is called, so the file is not touched while it is
    // being built.
    return Detail::writeFile(file, atlasToJson(atlas, paths));
}

bool saveTextureInfoFile(const qzTextureInfo& info, const std::filesystem::path& file,
                         const AssetPaths& paths) {
    return Detail::writeFile(file, textureInfoToJson(info, paths));
}

} // namespace qz2D
