// qzAtlas.h — a packed texture with the list of its regions, its bitmap fonts and the settings with which
// it was packed.
//
// A data asset, loaded ahead of time (render/AssetFile.h) and only read at run time. Regions, fonts and the
// texture are references, not owned: each reads as none once destroyed. The packing settings are kept so
// that the packing step can rebuild the atlas the same way.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qz2D {

class qzBitmapFont; // the text framework's bitmap font; an atlas only refers to it
class qzTextureInfo;

class qzAtlas : public engine::EngineObject {
public:
    enum class Algorithm : std::int32_t { Basic = 0, Tree = 1, MaxRect = 2 };
    enum class SortBy : std::int32_t { UseBest = 0, Width = 1, Height = 2, Area = 3, Name = 4 };
    enum class SortOrder : std::int32_t { UseBest = 0, Ascending = 1, Descending = 2 };
    enum class PaddingMode : std::int32_t { None = 0, Auto = 1, Custom = 2 };

    explicit qzAtlas(std::string name = {}) : EngineObject(std::move(name)) {}

    // The alpha threshold for trimming, kept within 1…255.
    int trimThreshold() const { return trimThreshold_; }
    void trimThreshold(int value);
    // The packing scale: a new value is clamped to 0.1…2 and quantised to hundredths (halves to the even
    // hundredth); setting the current value again does nothing.
    float scale() const { return scale_; }
    void scale(float value);
    // Texels between packed elements: 0 for None, customPadding for Custom, and for Auto 2 with padding
    // bleed, else 1.
    int actualPadding() const;

    // The first live region whose name is exactly `name` (case-sensitive); none when no region bears it.
    qzTextureInfo* GetTextureInfoByName(std::string_view name) const;

    int width = 512; // atlas texture size, texels
    int height = 512;
    std::vector<engine::Ref<qzTextureInfo>> textureInfos;
    std::vector<engine::Ref<qzBitmapFont>> bitmapFonts;
    engine::Ref<engine::Texture2D> texture;
    bool customBuildColor = false;
    engine::Color buildColor{1, 1, 1, 0}; // colour of the empty texels when customBuildColor
    bool useContourBleed = true;
    bool usePaddingBleed = true;
    bool trimElements = true;
    int trimThreshold_ = 1; // see trimThreshold()
    bool readable = false;
    engine::Color bgColor = engine::Color::white();
    bool showCheckerboard = true;
    Algorithm algorithm = Algorithm::MaxRect;
    SortBy sortBy = SortBy::UseBest;
    SortOrder sortOrder = SortOrder::UseBest;
    PaddingMode paddingMode = PaddingMode::Auto;
    int customPadding = 1; // texels, for PaddingMode::Custom
    bool allowRotate = true;
    engine::Color elementBgColor{1, 1, 1, 0};
    engine::Color elementSelectColor{0, 0, 1, 1};
    float scale_ = 1; // see scale()
    bool needRebuild = false;
    bool needLayout = false;
};

} // namespace qz2D
