// AtlasSettings.cpp — reading atlas.json with nlohmann's parser; every key is checked, so a misspelt
// setting is an error rather than silently ignored.
#include "tools/atlasbuilder/AtlasSettings.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace tools {
namespace {

using Json = nlohmann::json;

// A field that is not as it should be: where, and what is wrong.
struct Bad {
    // `field` is the dotted path to the value, such as frames.hero.border[2]; parseAtlasSettings
    // puts it between the file name and `what` to build the error text.
    std::string field, what;
};

bool readBool(const Json& value, const std::string& field) {
    if (!value.is_boolean())
        throw Bad{field, "expected true or false, got " + std::string(value.type_name())};
    return value.get<bool>();
}

std::array<int, 4> readBorder(const Json& value, const std::string& field) {
    if (!value.is_array() || value.size() != 4)
        throw Bad{field, "expected [left, bottom, right, top]"};
    std::array<int, 4> border{};
    for (std::size_t i = 0; i < 4; ++i) {
        const Json& v = value[i];
        const std::string at = field + "[" + std::to_string(i) + "]";
        // A number written with a decimal point, even 3.0, is stored by the parser as floating
        // point and so is refused here.
        if (!v.is_number_integer())
            throw Bad{at, "expected a whole number of design pixels, got " + v.dump()};
        const auto n = v.get<long long>();
        // The value is tested as a long long, before the cast to int could cut it down. The upper
        // limit, a quarter of the int range, means that four borders added together still fit an
        // int: 4 × 536870911 = 2147483644.
        if (n < 0 || n > std::numeric_limits<int>::max() / 4)
            throw Bad{at, "out of range: " + std::to_string(n)};
        border[i] = int(n);
    }
    return border;
}

void expectObject(const Json& value, const std::string& field) {
    if (!value.is_object())
        throw Bad{field, "expected an object, got " + std::string(value.type_name())};
}

FrameSettings readFrame(const Json& value, const std::string& field) {
    expectObject(value, field);
    FrameSettings frame;
    // A key that is absent leaves the default that FrameSettings starts with.
    for (const auto& [key, v] : value.items()) {
        const std::string at = field + "." + key;
        if (key == "border")
            frame.border = readBorder(v, at);
        else if (key == "dice")
            frame.dice = readBool(v, at);
        else
            throw Bad{at, "not a frame setting (border, dice)"};
    }
    return frame;
}

} // namespace

FrameSettings AtlasSettings::frame(const std::string& name) const {
    // A name without an entry gives default FrameSettings. The top-level `dice` value is not mixed
    // in here.
    const auto found = frames.find(name);
    return found == frames.end() ? FrameSettings{} : found->second;
}

std::optional<AtlasSettings> parseAtlasSettings(const std::string& text, const std::string& fileName,
                                                std::string& error) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = fileName + ": not JSON (" + e.what() + ")";
        return std::nullopt;
    }
    // Syntax errors have been dealt with above, so this block turns a Bad thrown at any depth of
    // the readers into one error text. Settings read before the throw are discarded.
    try {
        expectObject(json, "the file");
        AtlasSettings settings;
        for (const auto& [key, v] : json.items()) {
            if (key == "dice") {
                settings.dice = readBool(v, key);
            } else if (key == "frames") {
                // Must come before items(), which also walks arrays, with the indices as keys: a
                // list would otherwise be taken for frames named 0, 1 and so on.
                expectObject(v, key);
                for (const auto& [frame, fv] : v.items())
                    settings.frames[frame] = readFrame(fv, "frames." + frame);
            } else {
                throw Bad{key, "not an atlas setting (frames, dice)"};
            }
        }
        return settings;
    } catch (const Bad& bad) {
        error = fileName + ": " + bad.field + ": " + bad.what;
        return std::nullopt;
    }
}

std::optional<AtlasSettings> readAtlasSettings(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // A missing file is not an error: it gives the default settings and leaves `error` alone. The
    // error_code overload keeps exists() from throwing.
    if (!std::filesystem::exists(file, ec))
        return AtlasSettings{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file leaves `text` empty, which the parser then reports as not JSON.
    text << in.rdbuf();
    return parseAtlasSettings(text.str(), file.string(), error);
}

} // namespace tools
