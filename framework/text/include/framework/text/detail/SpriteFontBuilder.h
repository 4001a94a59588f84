// SpriteFontBuilder.h — the glyph geometry of both text sprites: the text laid out in lines (wrapping with
// qzTextUtility::CalcTextLine), one quad per character, each line aligned in the block, the block anchored,
// offset and sheared, put in world or local space, and coloured with a vertical two-colour gradient.
//
// Block. The first line's top lies at −a with a = (lineHeight − fontSize) / 2; each line moves the next
// one down by lineHeight, and by a more when it ended with a line break or by wrapping. The block's height
// (written into the sprite's height) is the sum of these steps; its width is the widest line. Lines are
// aligned within the block, then the anchor places the block: its column at the block's left edge, centre
// or right edge, its row at the block's top, middle or bottom (Hotspot and unknown anchors as MidCenter).
//
// Slots. Each laid-out character takes the next four vertex slots from vbIndex, corners bottom-left,
// top-left, top-right, bottom-right; quad q has the six index slots from ibIndex + 6q (0, 1, 2, 2, 3, 0
// from its first vertex). A line break and a character the font lacks get a quad of four zero vertices
// (moved with the block); white space dropped at a wrap takes no slots. Slots past the laid-out text, up
// to the sprite's vertexCount, take the position of the sprite's first vertex.
//
// Contracts: the caller has sized the lists; the builder writes by position and never grows them. Slots
// that would fall outside a list are not written (an error line says so). Texture coordinates are written
// only under the sprite's UV or Text bit. Laying out asks the font for the text's characters first, which
// may rebuild a dynamic font's texture and run the sprites' rebuild handlers. The lines are taken and
// written in one walk over the text, each glyph read once from the font's ready quads (GlyphQuad.h); a
// baked font makes those at the first layout after its glyphs or texture change, and nothing else
// allocates.
#pragma once

#include "framework/render/qzUpdateFlags.h"
#include "framework/text/qzISpriteFont.h"
#include "framework/util/qzList.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Types.h"

#include <string_view>
#include <vector>

namespace qz2D {
class qzFont;
}

namespace qz2D::Detail {

class SpriteFontBuilder {
public:
    using Vertices = qzList<engine::Vec3>;
    using UVs = qzList<engine::Vec2>;
    using Colors = qzList<engine::Color32>;
    using Indices = qzList<int>;

    // The horizontal span of a line's drawn glyphs (quads of positive width), in the line's own frame
    // (pen from 0, before alignment); 0 to 0 for a line that draws none.
    struct LineExtent {
        float left = 0;
        float right = 0;
        float width() const { return right - left; }
    };

    // Four vertices and six indices per character (code point: a surrogate pair is one).
    static void GetVertexAndIndexCount(std::u16string_view text, int& vertexCount, int& indexCount);

    // Rewrites what the sprite's bits name in its slots: the layout under Vertex or Text (Text adds Vertex,
    // UV and Color), the indices under Index (when a list is given), the gradient under Color (when a list
    // is given; the colours' alpha multiplied by `alpha`, all transparent black when alpha ≤ 0). Answers
    // the sprite's bits and clears them.
    static qzUpdateFlags UpdateBuffers(qzISpriteFont& sprite, engine::Space space, float alpha,
                                       Vertices& vertices, UVs& uvs, Colors* colors32, Indices* indices,
                                       int vbIndex, int ibIndex);

    // Lays the whole text out in `space` (world: through the sprite's cached world matrix, z = 0) from
    // vbIndex, writing texture coordinates when `uvs` is given. Sets the sprite's height to the block's.
    static void BuildText(qzISpriteFont& sprite, engine::Space space, Vertices& vertices, int vbIndex,
                          UVs* uvs);
    // The lines in the text's own frame (before block offset and shear); answers the vertices written and
    // the widest line.
    static int BuildTextInLocalSpace(qzISpriteFont& sprite, Vertices& vertices, int vbIndex, UVs* uvs,
                                     float& maxWidth, std::vector<LineExtent>* lines = nullptr);
    // One line from its top at `top`, the pen starting at 0; advances vbIndex by 4 per character and
    // answers the line's width (the last drawn glyph's width plus its pen position). `extent`, when given,
    // receives the span of the quads written.
    static float BuildLine(std::u16string_view text, const qzISpriteFont& sprite, Vertices& vertices,
                           UVs* uvs, int& vbIndex, float top, LineExtent* extent = nullptr);

    // The span of each laid-out line's drawn glyphs, in text pixels (before the object's scale), from the
    // very layout the sprite draws with; `lines` is emptied first and holds one entry per line. Lays out
    // into a scratch list, so it answers for the current text at once, before any update. Nothing when
    // the font is not valid. Allocates only while `lines` or the scratch grows.
    static void MeasureLines(qzISpriteFont& sprite, std::vector<LineExtent>& lines);
    // One glyph quad at pen x on the line whose top is y; false (zero quad, width and advance −1) for a
    // character the font lacks.
    static bool BuildChar(const qzFont& font, char32_t ch, float x, float y, float& charWidth, float& advance,
                          Vertices& vertices, UVs* uvs, int vbIndex);

    // The sprite's glyph positions in `space`, laid out into vertexCount scratch slots (no texture
    // coordinates); for vertex queries, not per-frame paths.
    static std::vector<engine::Vec3> GetVertices(qzISpriteFont& sprite, engine::Space space);
};

} // namespace qz2D::Detail
