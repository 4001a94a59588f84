// Device.h — what the game may ask about the machine it runs on: model, system language, platform; and the
// one way out of the program to the web (open an address in the browser).
//
// The language comes from the environment unless the program's --language option overrides it. Web
// addresses are checked here, before any opener sees them: only absolute http and https addresses pass.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Desktop is the desktop program (platform/desktop), whatever system it runs on.
enum class Platform { Android, IPhone, WindowsEditor, MacEditor, Desktop, Other };

// The enumerator's name: "Android", "IPhone", …, "Desktop", "Other".
std::string_view platformName(Platform platform);
// True for the platforms driven by a mouse: the two editors and the desktop program.
bool isDesktopPlatform(Platform platform);

// The English name of a locale's language: the part before '_', '.', '@' or '-' as an ISO 639-1 code,
// any case ("ko_KR.UTF-8" → "Korean"). Empty, "C", "POSIX" and unknown codes give "English".
std::string languageNameFromLocale(std::string_view locale);

// True for an absolute http:// or https:// address (scheme in any case) with a non-empty host and no
// whitespace or control characters anywhere.
bool isOpenableUrl(std::string_view url);

class Device {
public:
    using UrlOpener = std::function<bool(const std::string&)>;

    // The override when set, else the language of LC_ALL, else of LANG (an empty variable counts as unset).
    std::string languageName() const;
    // The program's --language option; an empty name goes back to the environment.
    void setLanguageOverride(std::string name) { languageOverride_ = std::move(name); }

    const std::string& modelName() const { return modelName_; }
    void setModelName(std::string name) { modelName_ = std::move(name); }

    Platform platform() const { return platform_; }
    std::string_view platformName() const { return engine::platformName(platform_); }
    void setPlatform(Platform platform) { platform_ = platform; }
    bool isDesktop() const { return isDesktopPlatform(platform_); }

    // True while the application plays: from the making of its world (creation hooks included, so also
    // before the first frame) until the world's quit has completed, after every OnApplicationQuit. There is
    // no edit mode: false means the program is shutting down.
    bool isPlaying() const { return playing_; }

    // Hands an openable address (see isOpenableUrl) to the opener and returns what it returns. Anything
    // else is refused with the warning "Refused to open <url>"; with no opener installed the address is
    // logged and nothing opens. Both return false.
    bool openUrl(std::string_view url);
    // The desktop installs one that starts the browser without a shell; tests install a recorder.
    void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

    // Plain state for the backend to apply: keep the screen awake, and run full screen.
    bool screenSleepNever() const { return screenSleepNever_; }
    void setScreenSleepNever(bool on) { screenSleepNever_ = on; }
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on) { fullScreen_ = on; }

private:
    friend class World; // ends the playing state when its quit completes

    std::string languageOverride_;
    std::string modelName_ = "Desktop";
#ifdef __ANDROID__
    Platform platform_ = Platform::Android;
#else
    Platform platform_ = Platform::Desktop;
#endif
    UrlOpener urlOpener_;
    bool screenSleepNever_ = false;
    bool fullScreen_ = false;
    bool playing_ = true;
};

} // namespace engine
