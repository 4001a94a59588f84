/*
 * Prints a settings database as indented JSON. printSettings gets the path from settingsFile,
 * opens the database and writes what settingsToJson builds to out. Each failure it detects sends a
 * message to err and returns 1 before anything reaches out.
 */
#include "platform/desktop/SettingsJson.h"

#include "platform/engine/Utf8.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>
#include <type_traits>
#include <variant>

namespace desktop {

namespace {

// The double with the float's shortest decimal form, so 0.1f prints as 0.1, not 0.10000000149011612.
double shortestDouble(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    // The plain widening stays as the result if to_chars fails.
    double out = value;
    if (ec == std::errc())
        std::from_chars(text, end, out);
    return out;
}

} // namespace

std::filesystem::path settingsFile(const std::filesystem::path& dataDir) {
    return dataDir / "settings.db";
}

std::string settingsToJson(const engine::Settings& settings) {
    nlohmann::json object = nlohmann::json::object();
    for (const std::string& key : settings.keys()) {
        auto value = settings.find(key);
        if (!value)
            continue;
        // Keys that become equal once sanitized share one member, and the later in keys() order
        // wins.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Texts and keys go in well formed, by the one replacement policy of Utf8.h.
                const std::string name = engine::utf8::sanitize(key);
                if constexpr (std::is_same_v<T, float>)
                    object[name] = shortestDouble(v);
                else if constexpr (std::is_same_v<T, std::string>)
                    object[name] = engine::utf8::sanitize(v);
                else
                    object[name] = v;
            },
            *value);
    }
    // Non-ASCII text stays as UTF-8; replace substitutes U+FFFD for a bad byte where the default
    // handler would throw.
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

int printSettings(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    std::filesystem::path file = settingsFile(dataDir);
    std::error_code ec;
    // exists returns false both for an absent file and for a failed check, but only the failure
    // sets ec. Absence counts as empty settings.
    if (!std::filesystem::exists(file, ec)) {
        if (ec) {
            err << "zelvaran: cannot read " << file.string() << ": " << ec.message() << "\n";
            return 1;
        }
        out << "{}\n";
        return 0;
    }
    std::unique_ptr<engine::Settings> settings = engine::Settings::open(file);
    if (!settings->persistent()) {
        err << "zelvaran: " << file.string() << " is no settings database\n";
        return 1;
    }
    out << settingsToJson(*settings) << "\n";
    return 0;
}

} // namespace desktop
