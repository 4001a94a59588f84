// LayoutFile.h — the stored form of layout documents and style sheets, in the framework's JSON asset
// format (render/AssetFile.h): keys are the field names, every key but "kind" may be left out and then
// takes its default, enumerations are their names (or stored numbers), references a path or null.
//
//   { "kind": "qzUIStyleSheet", "styles": { "title": { "fontSize": 40, "horizontalAlign": "Center" } } }
//   { "kind": "qzUILayoutInfo", "resolutionIdx": 0, "width": 640, "height": 960,
//     "styleSheets": [ "layout/common" ], "styles": { "note": { "wrap": "PreWrap" } },
//     "root": { "name": "Page", "id": "page", "class": "page", "style": { "paddingTop": 12 },
//               "contentType": "Text", "text": "…", "image": null, "children": [ … ] } }
//
// Style values: a size is a number (the record's length), "N%" (a percentage), a type name ("Auto",
// "Inherit", "None", "Push") or { "type": …, "val": … }; a colour is [r, g, b, a] (0…1), "#RRGGBB" or
// "#RRGGBBAA", or "Inherit"; an image is a path (a region, or a texture for "Texture2D" content) or
// { "type": …, "val": path }; a font is a path (a bitmap font or a dynamic font resource) or "Inherit".
// An element's "class" names a style of the document's "styles" or of its style sheets (later sheets and
// the document's own styles win); its "style" keys are applied over it.
//
// Failures: a file that cannot be read, is not JSON, has an unknown key, a value of the wrong type or out
// of range, or an unknown class is rejected with one error line naming the file and the property; nothing
// is returned. A reference that does not resolve logs an error naming the file and the property and stays
// none; the rest loads.
#pragma once

#include "framework/layout/qzUILayoutInfo.h"
#include "framework/layout/qzUIStyle.h"
#include "platform/engine/EngineObject.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace qz2D {

// Named styles shared by documents.
class qzUIStyleSheet : public engine::EngineObject {
public:
    explicit qzUIStyleSheet(std::string name = {}) : EngineObject(std::move(name)) {}
    std::map<std::string, qzUIStyle, std::less<>> styles;
};

// Turns paths into loaded assets; a missing function, or one answering none, leaves the reference none.
struct LayoutResolver {
    std::function<engine::EngineObject*(std::string_view path)> object;

    // Through the world's resources (the world must outlive the resolver).
    static LayoutResolver fromWorld(const engine::World& world);
};

// `fileName` names the source in error lines. A document is applied (laid out) once as it loads.
std::unique_ptr<qzUIStyleSheet> parseStyleSheet(std::string_view text, std::string_view fileName,
                                                const LayoutResolver& resolver);
std::unique_ptr<qzUILayoutInfo> parseLayout(std::string_view text, std::string_view fileName,
                                            const LayoutResolver& resolver);

// The folder of the built assets that holds layout files, and the resource path prefix they get.
inline constexpr std::string_view kLayoutFolder = "layout";
inline constexpr std::string_view kLayoutPathPrefix = "layout/";

// Every "<folder>/<sub>/<stem>.json" as the resource "layout/<sub>/<stem>": style sheets first (so
// documents find them), then documents, each in name order. Images and fonts resolve through the world's
// resources, so atlases and fonts must be registered first. A missing folder or a file that does not
// load is logged and skipped. Answers how many files registered.
int registerLayoutFolder(engine::World& world, const std::filesystem::path& folder);

} // namespace qz2D
