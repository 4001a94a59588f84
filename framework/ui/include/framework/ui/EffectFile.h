// EffectFile.h — control effect settings as data: the stored form of qzUIEffect's infos, in the
// framework's JSON asset format (render/AssetFile.h), so a designer can retune an effect without code.
//
//   { "kind": "qzUIEffect",
//     "scaleInfos": [ { "target": "", "duration": 0.15, "curveType": 34,
//                       "propInfos": [ { "type": "Hover", "val": [1.08, 1.08, 1] },
//                                      { "type": "Press", "val": [0.94, 0.94, 1] } ] } ],
//     "offsetInfos": [ { "target": "face", "normal": [0, 0], "propInfos": [ ... "val": [0, -2] ] } ],
//     "colorInfos": [ { "target": "face", "duration": 0.5, "customCurve": true,
//                       "curve": [ [0, 0, 0, 2], [1, 1, 0, 0] ],
//                       "propInfos": [ { "type": "Deactive", "val": [1, 1, 1, 0.4] } ] } ] }
//
// "target" is the path of an object below the effect's own object ("" for that object, "a/b" for child
// b of child a); offsets and colours animate the first sprite there. "curveType" is the easing curve's
// stored number (qzEase::Type, 0–43; its name is read too); "type" is Deactive 0, Press 1, Hover 2,
// Unchecked 3, by name or number. "curve" lists keys [time, value, inTangent, outTangent]. An info
// without "normal" takes the target's value when the effect is created. Colours are [r, g, b, a],
// scales [x, y, z], offsets [x, y].
//
// Failures: a file that cannot be read, is not JSON, or has an unknown key, a value of the wrong type or
// out of range is rejected with one error line naming the file and the field; nothing is returned.
#pragma once

#include "framework/ui/qzUIEffect.h"
#include "platform/engine/EngineObject.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace qz2D {

// A loaded settings file: the infos with their targets still as paths.
class qzUIEffectSettings : public engine::EngineObject {
public:
    template <class Info> struct Entry {
        std::string target; // path below the effect's object
        bool hasNormal = false;
        Info info; // target none until resolved
    };
    std::vector<Entry<EffectInfo_Scale>> scaleInfos;
    std::vector<Entry<EffectInfo_Offset>> offsetInfos;
    std::vector<Entry<EffectInfo_Color>> colorInfos;
};

inline constexpr std::string_view kEffectFolder = "effects";
inline constexpr std::string_view kEffectPathPrefix = "effect/";

// `fileName` names the source in error lines.
std::unique_ptr<qzUIEffectSettings> parseEffectSettings(std::string_view text, std::string_view fileName);
std::unique_ptr<qzUIEffectSettings> loadEffectFile(const std::filesystem::path& file);
// Each "<folder>/<sub>/<stem>.json" as the world resource "effect/<sub>/<stem>"; a missing folder or a
// file that does not load is logged and skipped. Returns how many registered.
int registerEffectFolder(engine::World& world, const std::filesystem::path& folder);

} // namespace qz2D
