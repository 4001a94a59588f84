// DrawList2D.h — textured, tinted quads in pixels of the drawable with (0, 0) at the top left and y down,
// built without any GL call; the GL renderer turns a list into draw calls. The immediate-mode GUI and the
// retained UI each fill one.
//
// Invariants: commands tile the index list in order, and two neighbours never share a texture (a new
// command starts only when the texture really changes). Clearing keeps the capacity, so a list rebuilt
// every frame allocates nothing once warm.
#pragma once

#include "platform/engine/EngineObject.h"
#include "platform/engine/Font.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct Vertex2D {
    Vec2 position; // pixels, origin top left, y down
    Vec2 uv;       // texture fractions, origin bottom left
    Color32 color; // tint
};

// A run of indices drawn with one texture.
struct DrawCommand2D {
    Ref<const Texture2D> texture; // reads none once destroyed: the run is skipped
    bool white = false;           // drawn in plain white times the vertex colour; texture unused
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// The overlap of two rectangles; false (out untouched) when they do not overlap.
bool intersect(const Rect& a, const Rect& b, Rect& out);

class DrawList2D {
public:
    // Texture coordinates of a quad's corners: top left, top right, bottom right, bottom left.
    using CornerUvs = std::array<Vec2, 4>;

    void clear();
    // A quad over `pixels` showing `uv` of the texture upright (textures store rows bottom up, so the
    // quad's top shows uv.yMax()). No texture draws plain white times the colour. `clip`, when given, cuts
    // the quad and its texture coordinates; a quad outside it adds nothing.
    void addQuad(const Rect& pixels, const Rect& uv, Color32 color, const Texture2D* texture,
                 const Rect* clip = nullptr);
    // The same with each corner's texture coordinates given (glyphs stored turned in their texture).
    void addQuad(const Rect& pixels, const CornerUvs& uvs, Color32 color, const Texture2D* texture,
                 const Rect* clip = nullptr);
    // The glyphs of one line of a dynamic font at a pixel size, one per code point, the pen starting at
    // `pen` on the baseline; x is stretched by `stretch`. Glyphs must have been requested at that size:
    // missing ones are left out. 16-bit lines read surrogate pairs as one code point (Utf8.h).
    void addTextLine(const Font& font, std::u32string_view line, int size, Vec2 pen, float stretch,
                     Color32 color, const Rect* clip = nullptr);
    void addTextLine(const Font& font, std::u16string_view line, int size, Vec2 pen, float stretch,
                     Color32 color, const Rect* clip = nullptr);

    std::span<const Vertex2D> vertices() const { return vertices_; }
    std::span<const std::uint32_t> indices() const { return indices_; }
    std::span<const DrawCommand2D> commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }

private:
    template <class Line>
    void addGlyphs(const Font& font, Line line, int size, Vec2 pen, float stretch, Color32 color,
                   const Rect* clip);

    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawCommand2D> commands_;
};

// Width in pixels of one line of a dynamic font at a pixel size, with kerning; x stretched by `stretch`.
// Glyphs must have been requested at that size; control characters take no room.
float textLineWidth(const Font& font, std::u32string_view line, int size, float stretch = 1);
float textLineWidth(const Font& font, std::u16string_view line, int size, float stretch = 1);

} // namespace engine
