// EffectFile.cpp — reading effect settings files and registering a folder of them.
#include "framework/ui/EffectFile.h"

#include "framework/render/detail/JsonFields.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <system_error>

namespace qz2D {

using Detail::EnumEntry;
using Detail::Fields;
using Detail::Json;
using Detail::Malformed;

// Reads UI effect settings from JSON and puts a whole folder of them into a world as named
// resources. registerEffectFolder passes each file to loadEffectFile, which hands its text to
// parseEffectSettings; there one template, readInfo, fills the scale, offset and color lists
// alike. The lowest readers check shape and element types and throw Malformed with the path of the
// offending field, so an error deep in a list can be located. A file that yields no settings is
// skipped and the others are still registered. The enum tables give the names accepted for curves
// and event types.
template <> struct Detail::EnumTable<qzEase::Type> {
    // The count is written by hand: an initializer too many fails to compile, but one too few
    // silently leaves an empty last entry, so change both together.
    static constexpr std::array<EnumEntry, 44> entries{{
        {"Linear", 0},        {"QuadIn", 1},     {"QuadOut", 2},     {"QuadInOut", 3},
        {"QuadOutIn", 4},     {"CubicIn", 5},    {"CubicOut", 6},    {"CubicInOut", 7},
        {"CubicOutIn", 8},    {"QuartIn", 9},    {"QuartOut", 10},   {"QuartInOut", 11},
        {"QuartOutIn", 12},   {"QuintIn", 13},   {"QuintOut", 14},   {"QuintInOut", 15},
        {"QuintOutIn", 16},   {"SineIn", 17},    {"SineOut", 18},    {"SineInOut", 19},
        {"SineOutIn", 20},    {"ExpoIn", 21},    {"ExpoOut", 22},    {"ExpoInOut", 23},
        {"ExpoOutIn", 24},    {"CircIn", 25},    {"CircOut", 26},    {"CircInOut", 27},
        {"CircOutIn", 28},    {"ElasticIn", 29}, {"ElasticOut", 30}, {"ElasticInOut", 31},
        {"ElasticOutIn", 32}, {"BackIn", 33},    {"BackOut", 34},    {"BackInOut", 35},
        {"BackOutIn", 36},    {"BounceIn", 37},  {"BounceOut", 38},  {"BounceInOut", 39},
        {"BounceOutIn", 40},  {"Smooth", 41},    {"Fade", 42},       {"Spring", 43},
    }};
    static constexpr bool byNumber = true;
};
// Like the table above, this must be declared before any code that makes the compiler instantiate
// EnumTable for the type, so keep both ahead of the readers.
template <> struct Detail::EnumTable<EffectEventType> {
    static constexpr std::array<EnumEntry, 4> entries{
        {{"Deactive", 0}, {"Press", 1}, {"Hover", 2}, {"Unchecked", 3}}};
    static constexpr bool byNumber = true;
};

namespace {

constexpr const char* kKind = "qzUIEffect";

// `n` numbers at `field`.
template <std::size_t N> std::array<float, N> numbers(const Json& v, const std::string& field) {
    // Tested before the length because size() also counts the members of an object, so
    // {"x":1,"y":2,"z":3} would otherwise pass as three numbers.
    if (!v.is_array())
        throw Malformed{field, "expected " + std::to_string(N) + " numbers, got " + Detail::typeName(v)};
    if (v.size() != N)
        throw Malformed{field, "expected " + std::to_string(N) + " numbers, got " + std::to_string(v.size())};
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        // The index is added to the path: a string in third place of "normal" is reported at
        // "normal[2]". Integers and fractions both count as numbers, so 1 and 1.0 read alike.
        if (!v[i].is_number())
            throw Malformed{field + "[" + std::to_string(i) + "]",
                            "expected a number, got " + Detail::typeName(v[i])};
        out[i] = v[i].get<float>();
    }
    return out;
}

// The unnamed last parameter carries no data. It selects the overload by type, since C++ cannot
// overload on the return type alone; readInfo passes Value{} for it.
engine::Vec3 readValue(const Json& v, const std::string& field, engine::Vec3) {
    const auto n = numbers<3>(v, field);
    return {n[0], n[1], n[2]};
}
engine::Vec2 readValue(const Json& v, const std::string& field, engine::Vec2) {
    const auto n = numbers<2>(v, field);
    return {n[0], n[1]};
}
// Alpha is not optional: [1, 0, 0] is rejected with "expected 4 numbers, got 3".
engine::Color readValue(const Json& v, const std::string& field, engine::Color) {
    const auto n = numbers<4>(v, field);
    return {n[0], n[1], n[2], n[3]};
}

// Works for any Info that names a ValueType and a PropInfo; ValueType decides through readValue
// how many numbers "normal" and each "val" need.
template <class Info> qzUIEffectSettings::Entry<Info> readInfo(const Json& v, const std::string& path) {
    using Value = typename Info::ValueType;
    qzUIEffectSettings::Entry<Info> entry;
    Info& info = entry.info;
    Fields f(v, path);
    f.text("target", entry.target);
    f.numberFrom("duration", info.duration, 0);
    f.enumeration("curveType", info.curveType);
    f.boolean("customCurve", info.customCurve);
    // Keys are added in file order whether or not customCurve is set. Each must hold exactly four
    // numbers, handed to Keyframe in the order written.
    f.list("curve", "keys", [&](const Json& key, const std::string& at) {
        const auto k = numbers<4>(key, at);
        info.curve.addKey(engine::Keyframe{k[0], k[1], k[2], k[3]});
    });
    // hasNormal keeps a normal that was written apart from one left out, which the value alone
    // could not show if the file happened to give the default.
    if (const Json* n = f.find("normal")) {
        info.normal = readValue(*n, f.path("normal"), Value{});
        entry.hasNormal = true;
    }
    f.list("propInfos", "prop infos", [&](const Json& p, const std::string& at) {
        Fields pf(p, at);
        typename Info::PropInfo prop;
        pf.enumeration("type", prop.type);
        // Without "val" the prop keeps the value it was constructed with, and unlike "normal"
        // nothing records the absence.
        if (const Json* val = pf.find("val"))
            prop.val = readValue(*val, pf.path("val"), Value{});
        pf.finish();
        info.propInfos.push_back(prop);
    });
    f.finish();
    return entry;
}

} // namespace

// The work runs in a lambda inside readDocument. An exception from the JSON parser or a reader
// destroys the partly filled settings on its way out, so a caller never receives half a file.
std::unique_ptr<qzUIEffectSettings> parseEffectSettings(std::string_view text, std::string_view fileName) {
    return Detail::readDocument(fileName, "not valid effect settings", [&] {
        const Json json = Json::parse(text.begin(), text.end());
        auto settings = std::make_unique<qzUIEffectSettings>();
        Fields f(json, "");
        Detail::checkKind(f, kKind);
        f.list("scaleInfos", "infos", [&](const Json& v, const std::string& at) {
            settings->scaleInfos.push_back(readInfo<EffectInfo_Scale>(v, at));
        });
        f.list("offsetInfos", "infos", [&](const Json& v, const std::string& at) {
            settings->offsetInfos.push_back(readInfo<EffectInfo_Offset>(v, at));
        });
        f.list("colorInfos", "infos", [&](const Json& v, const std::string& at) {
            settings->colorInfos.push_back(readInfo<EffectInfo_Color>(v, at));
        });
        f.finish();
        return settings;
    });
}

// Returns null when the file cannot be read; otherwise the result is that of parseEffectSettings,
// with the file's path passed as its name.
std::unique_ptr<qzUIEffectSettings> loadEffectFile(const std::filesystem::path& file) {
    const std::optional<std::string> text = Detail::readFile(file);
    if (!text)
        return nullptr;
    return parseEffectSettings(*text, file.string());
}

int registerEffectFolder(engine::World& world, const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code overload does not throw, so a missing folder and one whose status cannot be
    // read both end here with 0.
    if (!std::filesystem::is_directory(folder, ec)) {
        engine::log::error("effects: no effect folder " + folder.string());
        return 0;
    }
    const std::vector<std::filesystem::path> files = engine::files::filesIn(folder, ".json", true, ec);
    // Logged without returning: the files listed in spite of the error are still registered, so
    // the count can be above 0 after a failure.
    if (ec)
        engine::log::error("effects: cannot read " + folder.string() + ": " + ec.message());
    int registered = 0;
    for (const std::filesystem::path& file : files) {
        std::unique_ptr<qzUIEffectSettings> settings = loadEffectFile(file);
        if (!settings)
            continue; // the loader logged why
        // The resource name comes from the place below the folder: for folder "fx",
        // "fx/menu/pop.json" becomes "menu/pop" behind the prefix. Only the last extension goes,
        // so "a.b.json" gives "a.b", and generic_string writes forward slashes on every platform.
        std::filesystem::path relative = file.lexically_relative(folder);
        relative.replace_extension();
        const std::string path = std::string(kEffectPathPrefix) + relative.generic_string();
        // Must come before addResource, because the move leaves settings null.
        settings->setName(path);
        world.addResource(path, std::move(settings));
        ++registered;
    }
    return registered;
}

} // namespace qz2D
