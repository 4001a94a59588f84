// qzTextureInfo.h — one rectangular picture inside a texture (a texture region): usually an element packed
// into an atlas, possibly trimmed of its transparent margin, stored a quarter turn counter-clockwise,
// carrying nine-slice borders, or cut into dice cells of which only the non-empty ones are stored.
//
// A data asset: its object name is the element's name. Loaded ahead of time (render/AssetFile.h) and only
// read at run time. Coordinates are texels of `texture`, x to the right and y upward (row 0 is the bottom
// row). The texture and the atlas are references, not owned: they read as none once destroyed.
#pragma once

#include "framework/render/DiceEnumerator.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace qz2D {

class qzAtlas;

class qzTextureInfo : public engine::EngineObject {
public:
    explicit qzTextureInfo(std::string name = {}) : EngineObject(std::move(name)) {}

    // A region covering the whole texture, named after it: size and raw size = the texture's, centre at
    // (width / 2, 0), unturned, untrimmed, in no atlas. A none texture gives the 1 × 1 default region.
    static std::unique_ptr<qzTextureInfo> Create(engine::Texture2D* texture);

    // Stored extent along the texture's x and y: the displayed size, swapped when turned.
    int rotatedWidth() const { return rotated ? height : width; }
    int rotatedHeight() const { return rotated ? width : height; }
    bool hasBorder() const {
        return borderLeft != 0 || borderRight != 0 || borderTop != 0 || borderBottom != 0;
    }
    // The dice cell size; 0 when the region has no dice list.
    int diceUnitWidth() const { return diceData.empty() ? 0 : diceData[0]; }
    int diceUnitHeight() const { return diceData.size() < 2 ? 0 : diceData[1]; }
    // Diced when the list is non-empty and a cell is smaller than the picture on some axis; a region whose
    // cell covers the whole picture draws as one quad.
    bool isDiced() const {
        if (diceData.empty())
            return false;
        const int w = diceUnitWidth(), h = diceUnitHeight();
        return (0 < w && w < width) || (0 < h && h < height);
    }
    // A reader over diceData; valid while this region lives and its dice list stays unchanged.
    Detail::DiceEnumerator dices() const { return Detail::DiceEnumerator(diceData); }

    std::string rawTextureGUID;             // source image in the authoring project
    std::string rawAtlasGUID;               // atlas asset in the authoring project
    engine::Ref<engine::Texture2D> texture; // the texture that holds the region
    bool rotated = false;                   // stored turned: image +x along texture +y, image +y along −x
    bool trim = false;                      // the transparent margin was cut off when packing
    int trimThreshold = 1;                  // alpha 0…255 at or above which a pixel counted as opaque
    int trim_x = 0;                         // left edge of the trimmed picture in the untrimmed image, texels
    int trim_y = 0;   // bottom edge of the trimmed picture in the untrimmed image, texels
    int rawWidth = 1; // untrimmed image size, texels
    int rawHeight = 1;
    int x = 0;     // left texel column of the stored region in `texture`
    int y = 0;     // bottom texel row of the stored region in `texture`
    int width = 1; // trimmed picture as displayed (before any turn), texels
    int height = 1;
    engine::Vec2 center{0, 0}; // Hotspot pivot: x from the left edge, y downward from the top edge, texels
    int borderLeft = 0;        // nine-slice borders, texels inward from each edge of the trimmed picture
    int borderRight = 0;
    int borderTop = 0;
    int borderBottom = 0;
    engine::Ref<qzAtlas> atlas; // the atlas the region belongs to, if any
    std::vector<int> diceData;  // the dice list (see DiceEnumerator.h); empty when not diced
};

} // namespace qz2D
