// AtlasSettings.h — the per-frame settings of an atlas folder, read from its optional atlas.json:
//
//   { "dice": false,
//     "frames": { "panel": { "border": [12, 12, 12, 12] }, "sky": { "dice": true } } }
//
// "border" is [left, bottom, right, top] in design pixels, whole and not negative; "dice" draws the frame
// as a diced sprite. A top-level "dice" is the default for every frame; a frame's own "dice" overrides it.
//
// Failures (a file that is not JSON, an unknown key, a value of the wrong type or range) give none and one
// error line naming the file and the field. A missing file gives the defaults.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tools {

struct FrameSettings {
    std::array<int, 4> border{0, 0, 0, 0}; // left, bottom, right, top; design pixels
    std::optional<bool> dice;              // none: the atlas's default
};

struct AtlasSettings {
    bool dice = false;                                        // default for frames that do not say
    std::map<std::string, FrameSettings, std::less<>> frames; // by frame name

    // The settings of one frame, the defaults when it has none.
    FrameSettings frame(const std::string& name) const;
    bool diced(const std::string& name) const { return frame(name).dice.value_or(dice); }
};

std::optional<AtlasSettings> readAtlasSettings(const std::filesystem::path& file, std::string& error);
std::optional<AtlasSettings> parseAtlasSettings(const std::string& text, const std::string& fileName,
                                                std::string& error);

} // namespace tools
