// qzBitmapFont.h — a font baked ahead of time: the glyphs packed into one texture, each with its metrics,
// and the font's kerning pairs.
//
// A data asset (stored form: text/BitmapFontFile.h), loaded ahead of time and only read at run time. The
// texture is a reference, not owned: it reads as none once destroyed. Glyph rectangles are texels of
// `texture`, x to the right and y upward (row 0 is the bottom row).
//
// Lookups: GetCharInfo, GetKerning and glyphQuads build their tables on first use. The character table is
// rebuilt whenever it is missing or empty; otherwise a table stays as built, so after changing `charInfos` or
// `kernings` call RebuildCharInfoTable / RebuildKerningTable. Lookups allocate nothing once built and
// cost a few array reads (CodePointTable, KerningPairTable): text layout asks them for every character.
// Main thread only: the tables are built without a lock.
#pragma once

#include "framework/text/CodePointTable.h"
#include "framework/text/GlyphQuad.h"
#include "framework/text/KerningPairTable.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qz2D {

class qzBitmapFont : public engine::EngineObject {
public:
    // One glyph. A new entry has every int field −1.
    struct CharInfo {
        std::int32_t id = -1;     // the character's code
        std::int32_t trim_x = -1; // trim offsets of the packed glyph image, texels
        std::int32_t trim_y = -1;
        std::int32_t x = -1;     // left texel column of the stored glyph in the texture
        std::int32_t y = -1;     // bottom texel row of the stored glyph in the texture
        std::int32_t width = -1; // glyph size as displayed (before any turn), pixels
        std::int32_t height = -1;
        std::int32_t xoffset = -1;  // from the pen to the glyph's left edge, pixels
        std::int32_t yoffset = -1;  // from the line's top down to the glyph's top edge, pixels
        std::int32_t xadvance = -1; // pen advance, pixels
        bool rotated = false;       // stored a quarter turn counter-clockwise, as regions are

        // The glyph's own fields of `other` with the trim offsets 0 (a glyph taken over from another
        // packing). A plain C++ copy keeps every field.
        static CharInfo CopyGlyph(const CharInfo& other);

        // Stored extent along the texture's x and y: the displayed size, swapped when turned.
        int rotatedWidth() const { return rotated ? height : width; }
        int rotatedHeight() const { return rotated ? width : height; }
    };

    // A kerning pair. A new entry has all three −1.
    struct KerningInfo {
        std::int32_t first = -1;  // character code of the left character
        std::int32_t second = -1; // character code of the right character
        std::int32_t amount = -1; // pixels added between them
    };

    // The kerning table's key: a pair of code points.
    struct KerningTableKey {
        char32_t first = 0;
        char32_t second = 0;

        // Equal when both characters are equal; hash = (first << 21) | second (code points fit 21 bits).
        struct Comparer {
            bool operator()(const KerningTableKey& a, const KerningTableKey& b) const {
                return a.first == b.first && a.second == b.second;
            }
            std::size_t operator()(const KerningTableKey& k) const {
                return (std::size_t(k.first) << 21) | std::size_t(k.second);
            }
        };
    };

    using CharInfoTable = CodePointTable<CharInfo>;
    using KerningTable = KerningPairTable;
    using GlyphQuadTable = CodePointTable<GlyphQuad>;

    explicit qzBitmapFont(std::string name = {}) : EngineObject(std::move(name)) {}

    // Texture none, rawFontGUID empty, both lists empty, baseLine, lineHeight and size 0, both tables
    // dropped. rawTextureGUID and rawAtlasGUID are kept.
    void Reset();

    // Empties the character table (made with room for every glyph when missing) and files every glyph
    // under its id; of two glyphs with one id the later in the list wins.
    void RebuildCharInfoTable() const;
    // The glyph of `symbol`, none when the font lacks it. Rebuilds the table first when it is missing or
    // empty. The pointer stays valid until the table is rebuilt or the font destroyed.
    const CharInfo* GetCharInfo(int symbol) const { return glyphTable().find(symbol); }
    // The character table as a lookup finds it: rebuilt first when it is missing or empty. Valid until the
    // next rebuild or reset.
    const CharInfoTable& glyphTable() const {
        if (!charInfoTable || charInfoTable->empty())
            RebuildCharInfoTable();
        return *charInfoTable;
    }

    // Every glyph of the character table ready to be written (GlyphQuad.h), its texture coordinates from
    // the texture's texel size (zero without a texture). Made again when the character table has been
    // rebuilt or the texel size has changed since it was made. Valid until the next call that remakes it.
    const GlyphQuadTable& glyphQuads() const;

    // Empties the kerning table (made with room for every pair when missing) and files every pair's amount
    // under (first, second), each taken as a code point; of two equal pairs the later wins.
    void RebuildKerningTable() const;
    // The amount stored for the pair, else 0. Builds the table first when it is missing.
    int GetKerning(char32_t first, char32_t second) const { return kerningPairs().find(first, second); }
    // The kerning table as a lookup finds it: built first when it is missing.
    const KerningTable& kerningPairs() const {
        if (!kerningTable)
            RebuildKerningTable();
        return *kerningTable;
    }

    std::string rawFontGUID;                // source font description in the authoring project
    std::string rawTextureGUID;             // source glyph image in the authoring project
    std::string rawAtlasGUID;               // atlas that holds the glyphs, in the authoring project
    engine::Ref<engine::Texture2D> texture; // the texture holding the glyphs
    std::vector<CharInfo> charInfos;        // one entry per glyph
    std::vector<KerningInfo> kernings;
    int baseLine = 0;   // pixels from the line's top down to the base line (kept with the asset)
    int lineHeight = 0; // pixels from one base line to the next (kept with the asset)
    int size = 0;       // the font's size, pixels
    mutable std::optional<CharInfoTable> charInfoTable; // built on demand (see the banner)
    mutable std::optional<KerningTable> kerningTable;   // built on demand (see the banner)

private:
    mutable std::uint64_t charInfoTableBuilds_ = 0; // RebuildCharInfoTable calls, Reset included
    mutable std::optional<GlyphQuadTable> glyphQuads_;
    mutable std::uint64_t glyphQuadsBuild_ = 0; // the character table build they were made from
    mutable engine::Vec2 glyphQuadsTexel_{0, 0};
};

} // namespace qz2D
