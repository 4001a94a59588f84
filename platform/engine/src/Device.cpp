/*
 * Answers questions about the running system: a platform's name, the user's language and whether a
 * URL may be opened. Device::languageName prefers its override, then takes a locale from the
 * environment and maps it to an English language name through a fixed table. Device::openUrl
 * passes a URL to the installed opener only after isOpenableUrl accepts it, which takes http and
 * https URLs with a host and no spaces or control characters; a refusal is logged and returns
 * false.
 */
#include "platform/engine/Device.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

struct LanguageCode {
    std::string_view code;
    std::string_view name;
};

// ISO 639-1 codes, plus the retired codes some systems still report (iw, in, ji).
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"bn", "Bengali"},    {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},
    {"et", "Estonian"},   {"eu", "Basque"},    {"fa", "Persian"},    {"fi", "Finnish"},
    {"fo", "Faroese"},    {"fr", "French"},    {"he", "Hebrew"},     {"hi", "Hindi"},
    {"hr", "Croatian"},   {"hu", "Hungarian"}, {"id", "Indonesian"}, {"in", "Indonesian"},
    {"is", "Icelandic"},  {"it", "Italian"},   {"iw", "Hebrew"},     {"ja", "Japanese"},
    {"ji", "Yiddish"},    {"ko", "Korean"},    {"lt", "Lithuanian"}, {"lv", "Latvian"},
    {"ms", "Malay"},      {"nb", "Norwegian"}, {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sr", "Serbian"},
    {"sv", "Swedish"},    {"sw", "Swahili"},   {"ta", "Tamil"},      {"th", "Thai"},
    {"tl", "Tagalog"},    {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"ur", "Urdu"},
    {"vi", "Vietnamese"}, {"yi", "Yiddish"},   {"zh", "Chinese"},
};

constexpr std::string_view kDefaultLanguage = "English";

// ASCII only, so the result does not depend on the process locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The size check comes first because this form of std::equal would read past the end of a shorter
// b.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// The cast keeps bytes from 0x80 up from being negative where char is signed, so UTF-8 bytes are
// not taken for controls.
bool isSpaceOrControl(char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

// True for an empty view, so hasHost accepts a colon with no port after it.
bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Host and optional port of an authority with any user part removed.
bool hasHost(std::string_view hostPort) {
    // A bracketed IPv6 address has colons of its own, so the port is looked for only after the
    // bracket: "[::1]:80" leaves ":80", while "[]" and an unclosed bracket fail.
    if (!hostPort.empty() && hostPort.front() == '[') {
        std::size_t close = hostPort.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        std::string_view rest = hostPort.substr(close + 1);
        return rest.empty() || (rest.front() == ':' && allDigits(rest.substr(1)));
    }
    std::size_t colon = hostPort.find(':');
    std::string_view host = hostPort.substr(0, colon);
    if (host.empty())
        return false;
    return colon == std::string_view::npos || allDigits(hostPort.substr(colon + 1));
}

// The view points into the environment's own storage, so use it before anything changes the
// environment. An unset variable and an empty one look the same.
std::string_view environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

} // namespace

std::string_view platformName(Platform platform) {
    switch (platform) {
    case Platform::Android:
        return "Android";
    case Platform::IPhone:
        return "IPhone";
    case Platform::WindowsEditor:
        return "WindowsEditor";
    case Platform::MacEditor:
        return "MacEditor";
    case Platform::Desktop:
        return "Desktop";
    case Platform::Other:
        return "Other";
    }
    return "Other";
}

bool isDesktopPlatform(Platform platform) {
    return platform == Platform::WindowsEditor || platform == Platform::MacEditor ||
           platform == Platform::Desktop;
}

std::string languageNameFromLocale(std::string_view locale) {
    // Cuts off territory, encoding and modifier: "pt_BR.UTF-8" gives "pt". Without a separator
    // find_first_of gives npos and the locale is taken whole.
    std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    for (const LanguageCode& entry : kLanguages) {
        if (equalsIgnoreCase(entry.code, code))
            return std::string(entry.name);
    }
    // "C", "POSIX", empty and codes we do not know.
    return std::string(kDefaultLanguage);
}

bool isOpenableUrl(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), isSpaceOrControl))
        return false;
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return false;
    std::string_view scheme = url.substr(0, schemeEnd);
    if (!equalsIgnoreCase(scheme, "http") && !equalsIgnoreCase(scheme, "https"))
        return false;
    std::string_view rest = url.substr(schemeEnd + 3);
    // The authority is cut out before the user part is sought, so an '@' in the path or query is
    // not mistaken for one; "user@host:80" leaves "host:80".
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority = authority.substr(at + 1);
    return hasHost(authority);
}

std::string Device::languageName() const {
    if (!languageOverride_.empty())
        return languageOverride_;
    // LC_ALL outranks LANG; set but empty counts as unset.
    std::string_view locale = environment("LC_ALL");
    if (locale.empty())
        locale = environment("LANG");
    return languageNameFromLocale(locale);
}

bool Device::openUrl(std::string_view url) {
    std::string text(url);
    if (!isOpenableUrl(url)) {
        log::warning("Refused to open " + text);
        return false;
    }
    if (!urlOpener_) {
        log::warning("No URL opener installed; not opening " + text);
        return false;
    }
    return urlOpener_(text);
}

} // namespace engine
