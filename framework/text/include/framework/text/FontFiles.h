// FontFiles.h — where the system's font files are: the game's fonts come from the Debian packages
// fonts-dejavu-core (Latin, Cyrillic) and fonts-noto-cjk (Hangul, Kana, Kanji), found by file name.
//
// A lookup searches the known folders of the packages first, then every folder under the roots; a file
// that is not there gives an error that names the file, the roots searched and the package to install.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace qz2D {

// A font file of a package, and the face of it that serves a script.
struct WantedFontFile {
    std::string_view fileName; // e.g. "DejaVuSans.ttf"
    std::string_view family;   // the face's family name inside the file
    std::string_view package;  // the Debian package that installs it
};

inline constexpr WantedFontFile kLatinFontFile{"DejaVuSans.ttf", "DejaVu Sans", "fonts-dejavu-core"};
inline constexpr WantedFontFile kKoreanFontFile{"NotoSansCJK-Regular.ttc", "Noto Sans CJK KR",
                                                "fonts-noto-cjk"};
inline constexpr WantedFontFile kJapaneseFontFile{"NotoSansCJK-Regular.ttc", "Noto Sans CJK JP",
                                                  "fonts-noto-cjk"};

// Where the packages install fonts.
inline const std::filesystem::path kSystemFontRoot = "/usr/share/fonts";

struct FontFileLookup {
    std::filesystem::path path; // the file found; empty when missing
    std::string error;          // why not, naming the file; empty when found

    explicit operator bool() const { return !path.empty(); }
};

// Finds a regular file named exactly `fileName` under the roots (default: kSystemFontRoot). `package`,
// when given, is named in the error as the one to install.
FontFileLookup FindFontFile(std::string_view fileName, std::string_view package = {});
FontFileLookup FindFontFile(std::string_view fileName, std::string_view package,
                            std::span<const std::filesystem::path> roots);
inline FontFileLookup FindFontFile(const WantedFontFile& wanted) {
    return FindFontFile(wanted.fileName, wanted.package);
}

} // namespace qz2D
