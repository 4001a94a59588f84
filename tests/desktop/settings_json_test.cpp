// `zelvaran settings`: what engine::Settings stored comes out as one JSON object with its types kept.
#include "platform/desktop/SettingsJson.h"
#include "platform/engine/Settings.h"
#include "platform/engine/testkit/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <variant>

namespace {

namespace fs = std::filesystem;

using engine::testkit::TempDir;

// One table drives both the writes and the checks, so a new row is stored and verified without
// further code.
struct Stored {
    std::string key;
    engine::Settings::Value value;
};

TEST(SettingsJson, PrintsEveryStoredValueWithItsType) {
    // Keys must differ, since duplicates would merge into one member and break the size check.
    // 2.0f is the delicate row: printed as a bare 2 it would parse as an integer.
    const Stored values[] = {
        {"BestScore", 1250},      {"Coins", -3},   {"Volume", 0.25f},
        {"Speed", 0.1f},          {"Whole", 2.0f}, {"Nickname", std::string("zel \"quoted\" 한글")},
        {"Empty", std::string()},
    };
    TempDir dir;
    {
        // The handle lives only in this block, so printSettings has to get the values through the
        // folder.
        auto settings = engine::Settings::open(desktop::settingsFile(dir.path()));
        for (const Stored& s : values)
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // Branches that don't fit T are discarded at compile time. The last one takes
                    // whatever is neither int nor float.
                    if constexpr (std::is_same_v<T, int>)
                        settings->setInt(s.key, v);
                    else if constexpr (std::is_same_v<T, float>)
                        settings->setFloat(s.key, v);
                    else
                        settings->setString(s.key, v);
                },
                s.value);
        ASSERT_TRUE(settings->flush());
    }
    std::ostringstream out, err;
    ASSERT_EQ(desktop::printSettings(dir.path(), out, err), 0) << err.str();
    nlohmann::json json = nlohmann::json::parse(out.str());
    ASSERT_TRUE(json.is_object());
    // Catches extra members, which the loop over the table would never look at.
    EXPECT_EQ(json.size(), std::size(values));
    for (const Stored& s : values) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(json.contains(s.key));
        const nlohmann::json& got = json[s.key];
        if (auto* i = std::get_if<int>(&s.value)) {
            EXPECT_TRUE(got.is_number_integer());
            EXPECT_EQ(got.get<int>(), *i);
        } else if (auto* f = std::get_if<float>(&s.value)) {
            EXPECT_TRUE(got.is_number_float());
            // The text 0.1 parses to a double that is not equal to 0.1f, but narrowing it gives
            // the same float back, so an exact comparison works.
            EXPECT_EQ(float(got.get<double>()), *f);
        } else {
            EXPECT_EQ(got.get<std::string>(), std::get<std::string>(s.value));
        }
    }
}

TEST(SettingsJson, BytesThatAreNotUtf8PrintAsReplacementCharacters) {
    TempDir dir;
    {
        auto settings = engine::Settings::open(desktop::settingsFile(dir.path()));
        // After E0 the byte 80 is not a permitted continuation, so the two are replaced
        // separately. F0 9F 98 is a valid start cut short and becomes one replacement.
        settings->setString("Nickname", "a\xE0\x80z\xF0\x9F\x98");
        settings->setString("Bad\xFFKey", "ok");
        ASSERT_TRUE(settings->flush());
    }
    std::ostringstream out, err;
    ASSERT_EQ(desktop::printSettings(dir.path(), out, err), 0) << err.str();
    // The parser rejects invalid UTF-8, so a raw byte let through would already fail here.
    nlohmann::json json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json["Nickname"].get<std::string>(), "a\uFFFD\uFFFDz\uFFFD") << out.str();
    EXPECT_EQ(json["Bad\uFFFDKey"].get<std::string>(), "ok") << out.str();
}

TEST(SettingsJson, FloatsPrintWithTheirShortestDigits) {
    auto settings = engine::Settings::inMemory();
    settings->setFloat("Speed", 0.1f);
    std::string text = desktop::settingsToJson(*settings);
    EXPECT_NE(text.find("0.1"), std::string::npos) << text;
    // Widened to double, 0.1f would print as 0.10000000149011612, which passes the check above but
    // not this one.
    EXPECT_EQ(text.find("0.100000"), std::string::npos) << text;
}

TEST(SettingsJson, AFolderWithoutSettingsPrintsAnEmptyObjectAndStaysEmpty) {
    TempDir dir;
    std::ostringstream out, err;
    EXPECT_EQ(desktop::printSettings(dir.path() / "never-made", out, err), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json::object());
    EXPECT_FALSE(fs::exists(dir.path() / "never-made"));
}

TEST(SettingsJson, AFileThatIsNoDatabaseFails) {
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // printSettings runs.
    std::ofstream(desktop::settingsFile(dir.path())) << "this is not a database, just some words";
    std::ostringstream out, err;
    EXPECT_NE(desktop::printSettings(dir.path(), out, err), 0);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("settings.db"), std::string::npos);
}

} // namespace
