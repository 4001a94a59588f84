/*
 * Checks how a device names the user's language, which web addresses it agrees to open, and the
 * state a game can set on it. The language cases change environment variables through EnvGuard,
 * and the address cases read log lines through LogCapture. Environment and log belong to the whole
 * process, so each guard must be alive while the device is asked and must go out of scope before
 * the next case. The address cases replace the opener with a lambda, so no browser is started.
 */
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Sets or unsets an environment variable for one test and puts the old value back.
class EnvGuard {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid afterwards. A null value removes the variable.
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // The optional keeps apart a variable that was unset and one that was set, so an unset one is
    // removed again and not left behind with some value.
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after another guard had changed
    // it.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

// Captures log lines for one scope. The buffer is cleared at both ends, so a check sees only lines
// logged while this object lives.
class LogCapture {
public:
    LogCapture() {
        log::setCapture(true);
        log::clearCaptured();
    }
    ~LogCapture() {
        log::clearCaptured();
        log::setCapture(false);
    }
};

TEST(Language, NamesTheLocalesLanguage) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // The language is the two letters before a separator or the end, in either case: "KO_kr",
    // "fr-CA" and "pl.UTF-8" all work. Three letters are not cut down to two, so "kor" gives
    // English and not Korean. "iw" is the older code for Hebrew.
    const Case cases[] = {
        {"ko_KR.UTF-8", "Korean"},
        {"ja_JP", "Japanese"},
        {"de_DE@euro", "German"},
        {"it", "Italian"},
        {"ru_RU.KOI8-R", "Russian"},
        {"es_ES.UTF-8", "Spanish"},
        {"en_US", "English"},
        {"fr_CA.UTF-8", "French"},
        {"pt_BR", "Portuguese"},
        {"zh_TW.UTF-8", "Chinese"},
        {"nl_NL", "Dutch"},
        {"sv_SE", "Swedish"},
        {"pl.UTF-8", "Polish"},
        {"tr_TR", "Turkish"},
        {"uk_UA", "Ukrainian"},
        {"vi_VN", "Vietnamese"},
        {"th_TH", "Thai"},
        {"nb_NO", "Norwegian"},
        {"KO_kr", "Korean"},
        {"fr-CA", "French"},
        {"iw_IL", "Hebrew"},
        // Not a language: English.
        {"C", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"xx_YY", "English"},
        {"k", "English"},
        {"kor", "English"},
        {"_KR", "English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(languageNameFromLocale(c.locale), c.name) << '"' << c.locale << '"';
}

TEST(Language, ReadsLcAllThenLang) {
    Device device;
    {
        // Each block has its own pair of guards, so both variables are back to their outer values
        // before the next block sets them.
        EnvGuard all("LC_ALL", "ja_JP.UTF-8");
        EnvGuard lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(device.languageName(), "Japanese");
    }
    {
        // LC_ALL is present here but names no language, so LANG decides.
        EnvGuard all("LC_ALL", "");
        EnvGuard lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(device.languageName(), "German");
    }
    {
        EnvGuard all("LC_ALL", nullptr);
        EnvGuard lang("LANG", "ko_KR.UTF-8");
        EXPECT_EQ(device.languageName(), "Korean");
    }
    {
        EnvGuard all("LC_ALL", nullptr);
        EnvGuard lang("LANG", nullptr);
        EXPECT_EQ(device.languageName(), "English");
    }
}

TEST(Language, TheOverrideWins) {
    EnvGuard all("LC_ALL", "fr_FR.UTF-8");
    Device device;
    device.setLanguageOverride("Korean");
    EXPECT_EQ(device.languageName(), "Korean");
    // This takes the override away, and the same device reads LC_ALL again.
    device.setLanguageOverride("");
    EXPECT_EQ(device.languageName(), "French");
}

TEST(OpenUrl, OpensOnlyAbsoluteWebAddresses) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/", true},
        {"HTTPS://example.com/a?b=c", true},
        {"HtTp://x", true},
        {"https://user@host:8080/p#f", true},
        {"http://[::1]:80/", true},
        {"https://example.com?q=1", true},
        {"javascript:", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"http://", false},
        {"https://", false},
        {" https://x", false},
        {"https://x ", false},
        {"https://exa mple.com", false},
        {"https://x/\n", false},
        {"https://x/\ta", false},
        {"\x7fhttp://x", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"http:/example.com", false},
        {"https:example.com", false},
        {"//example.com", false},
        {"httpx://example.com", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"http:///path", false},
        {"https://x:abc/", false},
        {"http://[]/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.url << '"');
        LogCapture capture;
        // Declared before the device, because the opener stored there keeps a reference to it.
        std::vector<std::string> opened;
        Device device;
        device.setUrlOpener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        // The free function and the device must agree, so a caller can test an address beforehand
        // and get the answer openUrl will act on.
        EXPECT_EQ(isOpenableUrl(c.url), c.opens);
        EXPECT_EQ(device.openUrl(c.url), c.opens);
        if (c.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{c.url}); // handed on unchanged
            EXPECT_TRUE(log::captured().empty());
        } else {
            // A refused address must not reach the opener at all; returning false would not be
            // enough.
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(log::wasCaptured(std::string("Refused to open ") + c.url));
        }
    }
}

TEST(OpenUrl, ReportsWhatTheOpenerSays) {
    LogCapture capture;
    Device device;
    // The address is acceptable, so the false can come only from the opener, whose result openUrl
    // passes on.
    device.setUrlOpener([](const std::string&) { return false; });
    EXPECT_FALSE(device.openUrl("https://example.com"));
}

TEST(OpenUrl, WithoutAnOpenerLogsAndOpensNothing) {
    LogCapture capture;
    Device device;
    EXPECT_FALSE(device.openUrl("https://example.com/help"));
    std::vector<LogLine> lines = log::captured();
    // Exactly one line is expected, so the warning about the absent opener is not doubled by a
    // second message.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_NE(lines[0].text.find("https://example.com/help"), std::string::npos);
    // The address itself is fine, and the log must not suggest that it was rejected.
    EXPECT_FALSE(log::wasCaptured("Refused to open https://example.com/help"));
}

TEST(Device, DefaultsAndSettableState) {
    Device device;
    EXPECT_EQ(device.modelName(), "Desktop");
    EXPECT_EQ(device.platform(), Platform::Desktop);
    EXPECT_EQ(device.platformName(), "Desktop");
    EXPECT_TRUE(device.isDesktop());
    EXPECT_TRUE(device.isPlaying());
    EXPECT_FALSE(device.screenSleepNever());
    EXPECT_FALSE(device.fullScreen());

    device.setModelName("SM-G991N");
    // The platform's name follows this setter, while the model name is separate state with its
    // own.
    device.setPlatform(Platform::Android);
    device.setScreenSleepNever(true);
    device.setFullScreen(true);
    EXPECT_EQ(device.modelName(), "SM-G991N");
    EXPECT_EQ(device.platform(), Platform::Android);
    EXPECT_EQ(device.platformName(), "Android");
    EXPECT_TRUE(device.screenSleepNever());
    EXPECT_TRUE(device.fullScreen());
}

TEST(Device, PlatformNamesAndWhichAreDesktops) {
    struct Case {
        Platform platform;
        const char* name;
        bool desktop;
    };
    // The two editors count as desktops, but Other does not: an unrecognised platform gets no
    // desktop behaviour.
    const Case cases[] = {
        {Platform::Android, "Android", false},
        {Platform::IPhone, "IPhone", false},
        {Platform::WindowsEditor, "WindowsEditor", true},
        {Platform::MacEditor, "MacEditor", true},
        {Platform::Desktop, "Desktop", true},
        {Platform::Other, "Other", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platformName(c.platform), c.name);
        EXPECT_EQ(isDesktopPlatform(c.platform), c.desktop) << c.name;
        Device device;
        device.setPlatform(c.platform);
        EXPECT_EQ(device.isDesktop(), c.desktop) << c.name;
    }
}

} // namespace
} // namespace engine
